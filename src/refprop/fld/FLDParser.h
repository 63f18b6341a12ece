// Parser of REFPROP fluid files (.FLD pure fluids, .PPF pseudo-pure fluids).
//
// File layout: blocks of non-empty lines separated by empty lines. The first
// block is the header (short name, CAS number, full name, chemical formula,
// synonym, molar mass [g/mol], triple point, normal boiling point, critical
// temperature [K], pressure [kPa] and density [mol/L], acentric factor, dipole
// moment, default reference state, an optional "!tref" line of four numbers,
// one dropped line, then optional lines recognised by their comments "!UN",
// "!fa", "!he" [kJ/mol], "!GW", "!OD", "!RC", "!Sa"). Every later block up to
// one that begins with "@END" is a model: a section line ("#EOS", "#AUX",
// "#TCX", "#ETA", "#TRN", "#STN", "#PS", "#PL", "#DL", "#DV", "#MLT",
// "#SBL"), a model line (three-character code, two characters, name), an
// information section up to the first line beginning with '!' (literature
// lines '?' up to the second line holding a backslash, then the precision
// comment), four limit lines (T_min, T_max [K], p_max [kPa], rho_max [mol/L];
// 0 means not given) and, for an equation of state, a line whose comment
// holds "!pointer" naming the ideal-gas model.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "framework/Messages.h"
#include "framework/VLEFluidInfoStruct.h"
#include "refprop/fld/FLDEntry.h"

namespace Vedur {

// One model block of a fluid file.
struct PropertyModelInfo {
    char sectionName[255];       // section tag without its first character ("EOS", "AUX", ...)
    char modelCode[255];         // first three characters of the model line
    char modelName[255];         // the model line from its sixth character on
    char literature[7096];       // from the information section
    char precisionComment[7096];
    double temperatureMin;       // K; -1 when not given
    double temperatureMax;       // K
    double pressureMax;          // kPa
    double densityMax;           // mol/L
    char modelPointer[7];        // ideal-gas model of an equation of state; empty when none
    int32_t lastHeaderLine;      // position in the block of the last header line; -1 when none
};

// Appends the nine entries of a model object's general header (ModelName,
// LiteratureReference, BaseModel (only withBaseModel: baseModel when given,
// else the record's code), PrecisionComment, the four limits and the unwritten
// model pointer marked "!pointer"), pointing into the model record.
void FillVectorWithGeneralModelHeader(std::vector<FLDEntryPointer>& entries,
                                      std::list<PropertyModelInfo>::iterator& model, bool withBaseModel,
                                      const char* baseModel);
// The same entries without values (written as "" and -1.0); BaseModel points
// at baseModel when it is given.
void FillVectorWithEmptyGeneralModelHeader(std::vector<FLDEntryPointer>& entries, bool withBaseModel,
                                           const char* baseModel);

// Reads directory/fileName (filePath instead, when it is given, e.g. the file
// a REFPROP installation keeps under another case) and fills the information record: identification
// data of the header in SI units (molar mass kg/mol, critical pressure Pa,
// critical density kg/m3, heating value J/kg), the descriptions and blocks of
// the models chosen by the model codes in models (keys "EOS", "TCX", "ETA",
// "DL", "DV", "STN", "PS", "MLT", "SBL"; a missing key chooses the last model
// of its section for EOS, TCX and ETA and none for the others) and the lists
// of equation-of-state, conductivity and viscosity models when a file has
// several. A file that cannot be opened reads as an empty file. When json is
// not null it receives the JSON fluid description (header, "EOS",
// "SelectedEOS", "Ancillaries", "TransportProperties"), numbers in the units
// of the file; it keeps its content when no document can be made. Messages
// go to the callbacks (level 1, "parseFLD").
void parseFLD(std::string fileName, std::map<std::string, std::string> models, VLEFluidInfoStruct& info,
              std::string* json, std::string mediumName, std::string directory, const CallbackFunctions* callbacks,
              const std::string& filePath = std::string());

// The text that the parse writes as "fluidName": mediumName, or fileName
// without its extension when mediumName is empty, without blanks.
std::string FLDFluidName(const std::string& fileName, const std::string& mediumName);

// The model record of one block, and whether the block header used a line.
bool FLDParseBlockHeader(const FLDLines& block, PropertyModelInfo& model);

}  // namespace Vedur
