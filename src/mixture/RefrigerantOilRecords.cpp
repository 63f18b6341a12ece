/*
 * Builds and releases the state and work records of the two refrigerant-oil solvers. A Cavestri
 * state is a group of three records, a main one that links two scratch ones, and the group is
 * created and released as a unit.
 */
#include "mixture/RefrigerantOilRecords.h"

#include <memory>
#include <new>

namespace Vedur {

namespace {
constexpr int kComponents = 2;  // oil and refrigerant
// A negative count would become a huge size in the cast, so it gives an empty vector instead.
size_t countOf(int n) { return n > 0 ? static_cast<size_t>(n) : 0; }
}  // namespace

RefrigerantOilProperties::RefrigerantOilProperties(int uniqueID, FluidSolver* solver, int ncIn)
    : RefrigerantProperties(uniqueID, solver, kComponents) {
    nc = ncIn;
}

RefOilProperties::RefOilProperties(int uniqueID, FluidSolver* solver, int ncIn)
    : RefrigerantProperties(uniqueID, solver, kComponents),
      spinodalT(kSpinodalPoints, kUnset),
      spinodalRho(kSpinodalPoints, kUnset),
      spinodalRho2(kSpinodalPoints, kUnset),
      spinodalP(kSpinodalPoints, kUnset),
      spinodalFit(3, kUnset) {
    nc = ncIn;
}

RefOilProperties::~RefOilProperties() = default;

RefrigerantProperties* createCavestriRecord(int uniqueID, FluidSolver* solver, int nc) {
    std::unique_ptr<RefOilProperties> main(new (std::nothrow) RefOilProperties(uniqueID, solver, nc));
    std::unique_ptr<RefOilProperties> pressureStep(new (std::nothrow) RefOilProperties(uniqueID, solver, nc));
    std::unique_ptr<RefOilProperties> temperatureStep(new (std::nothrow) RefOilProperties(uniqueID, solver, nc));
    // The smart pointers still own all three records here, so when one allocation has failed the
    // others are freed on return.
    if (!main || !pressureStep || !temperatureStep) return nullptr;
    pressureStep->setComputeTransportProperties(false);
    temperatureStep->setComputeTransportProperties(false);
    main->auxRecord1 = pressureStep.release();
    main->auxRecord2 = temperatureStep.release();
    return main.release();
}

void destroyCavestriRecord(RefrigerantProperties* record) {
    if (!record) return;
    // The records were made as RefOilProperties: release them as such.
    delete static_cast<RefOilProperties*>(record->auxRecord1);
    delete static_cast<RefOilProperties*>(record->auxRecord2);
    // The main record goes last, because the pointers to the two scratch records are read from it.
    delete static_cast<RefOilProperties*>(record);
}

OilSolverUserData::OilSolverUserData(int count) : n(count), xi(countOf(count), 0.0) {}

CavestriSolverUserData::CavestriSolverUserData(int count) : n(count), xi(countOf(count), 0.0) {}

}  // namespace Vedur
