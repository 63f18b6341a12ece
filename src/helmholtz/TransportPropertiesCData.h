// Transport model of a Helmholtz fluid chosen from its coefficient records:
// "VS1" viscosity, "TC1" conductivity with a "TK3" or "NH3" critical
// enhancement, or the extended corresponding-states model with a reference
// fluid of the database.
#pragma once

#include <string>

#include "framework/Messages.h"
#include "helmholtz/BaseTransportProperties.h"

namespace Vedur {
namespace Helmholtz {
namespace TransportProperties {

class TransportPropertiesCData : public BaseTransportProperties {
public:
    // Chooses the models of the fluid of equationOfState (not owned) and, for
    // the ECS model, builds the reference fluid. Messages go to callbacks
    // (null: the global sinks).
    TransportPropertiesCData(HelmholtzEquationOfState* equationOfState, const CallbackFunctions* callbacks);
    ~TransportPropertiesCData() override;

    // True when the model choice needs the ECS model (before any reference
    // fluid is built or refused).
    bool needsReferenceFluid() const { return needsReferenceFluid_; }

private:
    // A reference fluid's own transport object: its models are chosen, but it
    // never builds a reference fluid of its own.
    struct AsReference {};
    TransportPropertiesCData(HelmholtzEquationOfState* equationOfState, const CallbackFunctions* callbacks,
                             AsReference);

    void chooseModels(const CallbackFunctions* callbacks);
    void buildReferenceFluid(const CallbackFunctions* callbacks);
    void dropExtendedCorrespondingStates();

    bool needsReferenceFluid_ = false;
};

}  // namespace TransportProperties
}  // namespace Helmholtz
}  // namespace Vedur
