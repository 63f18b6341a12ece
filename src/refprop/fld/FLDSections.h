// The model objects of the JSON fluid description built by the fluid-file
// parser: equations of state (ideal, real and critical part), ancillary
// equations and transport models.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "refprop/fld/FLDParser.h"

namespace Vedur {

// What the parser found in one fluid file, for the writers of the model
// objects. Selected models are null when the file has none of their kind.
struct FLDModelSet {
    std::list<PropertyModelInfo>* records = nullptr;
    std::map<std::string, FLDLines*>* blockByCode = nullptr;
    std::map<std::string, PropertyModelInfo*>* eosModels = nullptr;
    std::map<std::string, PropertyModelInfo*>* idealGasModels = nullptr;
    PropertyModelInfo* conductivity = nullptr;
    PropertyModelInfo* viscosity = nullptr;
    PropertyModelInfo* correspondingStates = nullptr;  // TRN ECS
    PropertyModelInfo* criticalEnhancement = nullptr;  // AUX TK3
    PropertyModelInfo* liquidDensity = nullptr;
    PropertyModelInfo* vapourDensity = nullptr;
    PropertyModelInfo* vapourPressure = nullptr;
    PropertyModelInfo* liquidPressure = nullptr;
    PropertyModelInfo* meltingLine = nullptr;
    PropertyModelInfo* sublimationLine = nullptr;
    PropertyModelInfo* surfaceTension = nullptr;
    std::string upperMediumName;  // for messages
    const CallbackFunctions* callbacks = nullptr;
};

// The equations of state the Helmholtz fluids can evaluate: Helmholtz codes
// whose model pointer names a heat-capacity ("CP") or Helmholtz ("PH") ideal
// part, by ascending code.
std::map<std::string, PropertyModelInfo*> FLDCompatibleEquationsOfState(const FLDModelSet& set);

// Writes one member per compatible equation of state that can be converted
// into the object open in the writer; returns the codes written, in order.
std::vector<std::string> FLDWriteEquationsOfState(FLDWriter& writer, const FLDModelSet& set,
                                                  const std::map<std::string, PropertyModelInfo*>& compatible);

// Writes the ancillary equations into the object open in the writer.
void FLDWriteAncillaries(FLDWriter& writer, const FLDModelSet& set);

// Writes the transport models into the object open in the writer; false when
// the file holds a model the description cannot express and the document
// must not be made (reported).
bool FLDWriteTransportProperties(FLDWriter& writer, const FLDModelSet& set);

}  // namespace Vedur
