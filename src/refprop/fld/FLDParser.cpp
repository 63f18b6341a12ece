/*
 * Turns a fluid file into the information record and, on request, into a JSON document. The header
 * block is read through a list of entries; every later block is reduced to a PropertyModelInfo
 * record by FLDParseBlockHeader. parseFLD then picks models by section name and code, copies their
 * texts and limits into the record, and hands the rest to the section writers in a FLDModelSet.
 * Blocks and records sit in std::list because the maps and the set hold pointers to them. The
 * information record is converted to SI units last, after the document has been written.
 */
#include "refprop/fld/FLDParser.h"

#include "refprop/fld/FLDSections.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

namespace Vedur {

namespace {

const char* const kFunction = "parseFLD";
constexpr size_t kStoreSize = 1000;
constexpr size_t kScratchSize = 7096;

// Appends text to a field, one blank after text already there; cut at the
// field's capacity.
template <size_t N>
void appendText(char (&field)[N], const std::string& text) {
    std::string joined = field;
    if (!joined.empty()) joined += ' ';
    joined += text;
    copyInfoText(field, joined.c_str());
}

// A text shorter than the prefix compares as different, so it gives false without a length test.
bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool blankValue(const std::string& value) { return value.find_first_not_of(" \t") == std::string::npos; }

// Reads the next line of the file without its line end (and a carriage
// return before it); false at the end of the file.
bool nextLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    // The file is opened in binary mode, so carriage returns arrive here. If one stayed, a line
    // holding nothing else would not count as empty and the block would not end there.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// The next block: empty lines before it are passed over; it ends at an empty
// line or the end of the file. Empty when the file ends first.
FLDLines readBlock(std::istream& in) {
    FLDLines block;
    std::string line;
    while (nextLine(in, line)) {
        // Only a line without any character separates blocks; one that holds blanks belongs to the
        // block. No block therefore contains an empty line, which takeInfoLine depends on.
        if (line.empty()) {
            if (block.empty()) continue;
            break;
        }
        block.push_back(line);
    }
    return block;
}

void reportUnknownModel(const CallbackFunctions* callbacks, const char* code) {
    terrInstanceClassID_c(callbacks, 1, callbacks ? callbacks->instanceName : nullptr, kFunction, -2,
                          "Unknown model %s\n", code);
}

// Looked up with the full three-character code, so a code that merely resembles a listed one finds
// nothing, and parseFLD reports it as unknown.
const std::map<std::string, std::string>& modelDescriptions() {
    static const std::string helmholtz = "Helmholtz free energy model (fundamental equation of state)";
    static const std::map<std::string, std::string> descriptions = {
        {"FEQ", helmholtz},
        {"FES", helmholtz},
        {"FEK", helmholtz},
        {"FE1", helmholtz},
        {"FE2", helmholtz},
        {"FE3", helmholtz},
        {"FE4", helmholtz},
        {"PRT", "Translated Peng-Robinson equation (cubic equation of state)"},
        {"BWR", "Modified Benedict-Webb-Rubin equation of state"},
        {"ECS", "Extended corresponding states model"},
    };
    return descriptions;
}

// The codes of a model map in ascending order joined by ", " when there are
// two or more, else empty.
std::string codeList(const std::map<std::string, PropertyModelInfo*>& models) {
    // A single model offers no choice, so nothing is listed. FEQ and FE1 give "FE1, FEQ", because
    // the map sorts by character and '1' comes before 'Q'.
    if (models.size() < 2) return std::string();
    std::string list;
    for (const auto& m : models) list += (list.empty() ? "" : ", ") + m.first;
    return list;
}

bool contains(const char* text, const std::string& part) { return std::strstr(text, part.c_str()) != nullptr; }

void takeEOSBlock(VLEFluidEOSBlock& block, const PropertyModelInfo& m) {
    copyInfoText(block.ModelName, m.modelName);
    copyInfoText(block.LiteratureReference, m.literature);
    copyInfoText(block.PrecisionComment, m.precisionComment);
    block.TemperatureMin = m.temperatureMin;
    block.TemperatureMax = m.temperatureMax;
    block.PressureMax = m.pressureMax;
    block.DensityMax = m.densityMax;
}

void takeTransportBlock(VLEFluidTransportBlock& block, const PropertyModelInfo& m) {
    copyInfoText(block.ModelName, m.modelName);
    copyInfoText(block.LiteratureReference, m.literature);
    copyInfoText(block.PrecisionComment, m.precisionComment);
    block.Limits[0] = m.temperatureMin;
    block.Limits[1] = m.temperatureMax;
    block.Limits[2] = m.pressureMax;
    block.Limits[3] = m.densityMax;
}

void takeIdealGasBlock(VLEFluidModelBlock& block, const PropertyModelInfo& m) {
    copyInfoText(block.ModelName, m.modelName);
    copyInfoText(block.LiteratureReference, m.literature);
    copyInfoText(block.PrecisionComment, m.precisionComment);
    block.TemperatureMin = m.temperatureMin;
    block.TemperatureMax = m.temperatureMax;
}

// One line of an information section: the literature until two earlier lines
// held a backslash, then the precision comment.
void takeInfoLine(PropertyModelInfo& m, const std::string& line, int& backslashes) {
    // Heading, separator and end lines add no text, but the count below still looks at them: a
    // "?\" line adds nothing to either text and yet can be the one that switches to the precision
    // comment.
    const bool contributes = !startsWith(line, "?LITERATURE REFERENCE") && line != "?\\" && !startsWith(line, "!end");
    if (contributes) {
        // The first character is the line's mark and is dropped. substr(1) would throw for an
        // empty line, so lines must hold at least one character.
        const std::string text = line.substr(1);
        if (backslashes < 2)
            appendText(m.literature, text);
        else
            appendText(m.precisionComment, text);
    }
    // Counted after the text was placed, so a text line that holds the second backslash itself
    // still goes to the literature.
    if (line.find('\\') != std::string::npos) ++backslashes;
}

}  // namespace

// ---------------------------------------------------------------------------

void FillVectorWithGeneralModelHeader(std::vector<FLDEntryPointer>& entries,
                                      std::list<PropertyModelInfo>::iterator& model, bool withBaseModel,
                                      const char* baseModel) {
    // The entries point straight into the record, which must outlive them. If they are passed to
    // readCoefficients, texts are overwritten in the record, whereas number entries are redirected
    // to the store and the record's limits stay unchanged.
    PropertyModelInfo& m = *model;
    entries.emplace_back(m.modelName, FLDEntryString, "", "ModelName", true, sizeof m.modelName);
    entries.emplace_back(m.literature, FLDEntryString, "", "LiteratureReference", true, sizeof m.literature);
    if (withBaseModel) {
        // A given base model is not copied, so its text must live as long as the entries. With
        // null the model's own code is written in its place.
        if (baseModel)
            entries.emplace_back(const_cast<char*>(baseModel), FLDEntryString, "", "BaseModel", true,
                                 std::strlen(baseModel) + 1);
        else
            entries.emplace_back(m.modelCode, FLDEntryString, "", "BaseModel", true, sizeof m.modelCode);
    }
    entries.emplace_back(m.precisionComment, FLDEntryString, "", "PrecisionComment", true, sizeof m.precisionComment);
    entries.emplace_back(&m.temperatureMin, FLDEntryDouble, "", "TemperatureMin", true);
    entries.emplace_back(&m.temperatureMax, FLDEntryDouble, "", "TemperatureMax", true);
    entries.emplace_back(&m.pressureMax, FLDEntryDouble, "", "PressureMax", true);
    entries.emplace_back(&m.densityMax, FLDEntryDouble, "", "DensityMax", true);
    // The empty key keeps this entry out of the JSON text; it exists only to take the pointer line
    // when the entries are read.
    entries.emplace_back(m.modelPointer, FLDEntryCode, "!pointer", "", true, sizeof m.modelPointer);
}

void FillVectorWithEmptyGeneralModelHeader(std::vector<FLDEntryPointer>& entries, bool withBaseModel,
                                           const char* baseModel) {
    // Has the same members in the same order as the filled header. The null targets make the
    // writer put "" for texts and -1.0 for limits, so a document keeps its shape when there is no
    // model.
    entries.emplace_back(nullptr, FLDEntryString, "", "ModelName", true);
    entries.emplace_back(nullptr, FLDEntryString, "", "LiteratureReference", true);
    if (withBaseModel)
        entries.emplace_back(const_cast<char*>(baseModel), FLDEntryString, "", "BaseModel", true,
                             baseModel ? std::strlen(baseModel) + 1 : 0);
    entries.emplace_back(nullptr, FLDEntryString, "", "PrecisionComment", true);
    entries.emplace_back(nullptr, FLDEntryDouble, "", "TemperatureMin", true);
    entries.emplace_back(nullptr, FLDEntryDouble, "", "TemperatureMax", true);
    entries.emplace_back(nullptr, FLDEntryDouble, "", "PressureMax", true);
    entries.emplace_back(nullptr, FLDEntryDouble, "", "DensityMax", true);
    entries.emplace_back(nullptr, FLDEntryCode, "!pointer", "", true);
}

// Without a medium name the last four characters of the file name are dropped as its extension,
// and then all blanks go: "N BUTANE.FLD" becomes "NBUTANE". A file name of four characters or
// fewer gives an empty name.
std::string FLDFluidName(const std::string& fileName, const std::string& mediumName) {
    std::string name = mediumName.empty() ? fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0)
                                          : mediumName;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

// Runs through fixed states, each of which takes one line with a value: section, model with its
// information section, four limits, pointer. Lines without a value do not advance the state.
// lastHeaderLine ends as the index of the last line used, and the result is false only if no line
// held a value.
bool FLDParseBlockHeader(const FLDLines& block, PropertyModelInfo& m) {
    // Empties all texts at once. This works only while PropertyModelInfo consists of plain data; a
    // member such as std::string would be destroyed by it.
    std::memset(&m, 0, sizeof m);
    m.temperatureMin = m.temperatureMax = m.pressureMax = m.densityMax = -1;
    m.lastHeaderLine = -1;
    // The order must follow the order of the lines in a block, and TMIN to DMAX must also match
    // the limits array, which is indexed by current - TMIN.
    enum { SECTION, MODEL, TMIN, TMAX, PMAX, DMAX, POINTER };
    double* const limits[] = {&m.temperatureMin, &m.temperatureMax, &m.pressureMax, &m.densityMax};
    const std::vector<std::string> lines(block.begin(), block.end());
    int current = SECTION;
    std::string comment, value;
    for (size_t p = 0; p < lines.size(); ++p) {
        FLDSplitLine(lines[p], comment, value);
        // The pointer line is optional. Any line here without the marker, even one without a
        // value, ends the header and leaves lastHeaderLine on the last line taken.
        if (current == POINTER && comment.find("!pointer") == std::string::npos) break;
        if (blankValue(value)) continue;
        if (current == SECTION) {
            // The value is not blank here, so it has a first character to drop: "#EOS" is stored
            // as "EOS".
            copyInfoText(m.sectionName, value.substr(1).c_str());
        } else if (current == MODEL) {
            copyInfoText(m.modelCode, value.substr(0, 3).c_str());
            // The name starts at the sixth character: "FEQ  Helmholtz" gives the code "FEQ" and
            // the name "Helmholtz". A value of five characters or fewer has no name.
            copyInfoText(m.modelName, value.size() > 5 ? value.c_str() + 5 : "");
            m.literature[0] = m.precisionComment[0] = '\0';
            // The information section: up to and including the first line
            // that begins with '!'.
            int backslashes = 0;
            // The raw lines are used, not their value parts, since a '!' at the start ends the
            // section. If no such line comes, the section takes the rest of the block and the
            // limits stay at -1.
            while (p + 1 < lines.size()) {
                ++p;
                takeInfoLine(m, lines[p], backslashes);
                if (startsWith(lines[p], "!")) break;
            }
        } else if (current == POINTER) {
            copyInfoText(m.modelPointer, value.c_str());
            m.lastHeaderLine = static_cast<int32_t>(p);
            break;
        } else {
            double limit = 0;
            // A limit of 0 is stored as -1, the same mark as a limit that was never read, so later
            // code needs to test for one value only. An unreadable value also leaves -1.
            if (std::sscanf(value.c_str(), "%lf", &limit) == 1) *limits[current - TMIN] = limit == 0 ? -1 : limit;
        }
        m.lastHeaderLine = static_cast<int32_t>(p);
        ++current;
    }
    return m.lastHeaderLine >= 0;
}

// Fills info in any case and builds the document only if json is given. models is a copy because
// operator[] below adds an empty text for each missing key.
void parseFLD(std::string fileName, std::map<std::string, std::string> models, VLEFluidInfoStruct& info,
              std::string* json, std::string mediumName, std::string directory,
              const CallbackFunctions* callbacks, const std::string& filePath) {
    // 1. and 2.: the fluid's name and the fixed texts.
    const std::string fluidName = FLDFluidName(fileName, mediumName);
    copyInfoText(info.ModelName, "Vedur Interface to Refprop 9.11");
    copyInfoText(info.LiteratureReference,
                 "Lemmon, E.W., Huber, M.L., McLinden, M.O.: NIST Standard Reference Database 23: Reference Fluid "
                 "Thermodynamic and Transport Properties - REFPROP, Version 9.0, National Institute of Standards "
                 "and Technology, Standard Reference Data Program, Gaithersburg, 2010.");

    // 3. The header block.
    std::vector<char> fluidNameText(fluidName.begin(), fluidName.end());
    fluidNameText.push_back('\0');
    // Still empty while the file is read; the name is filled in just before the document is
    // written. The entry holds the address of the buffer, so the writer sees the later text.
    char refpropName[256] = {};
    std::unique_ptr<char[]> scratch(new char[kScratchSize]());
    std::vector<FLDEntryPointer> header;
    header.reserve(25);
    const auto text = [&header](const char* key, char* field, size_t size, const char* marker = "") {
        header.emplace_back(field, FLDEntryString, marker, key, true, size);
    };
    const auto number = [&header](const char* key, const char* marker = "") {
        header.emplace_back(nullptr, FLDEntryDouble, marker, key, true);
    };
    // Not read from the file, so the reader passes over the first two entries, but the writer puts
    // them at the head of the document. The name is held in a vector because an entry needs a
    // writable, terminated buffer.
    header.emplace_back(fluidNameText.data(), FLDEntryString, "", "fluidName", false, fluidNameText.size());
    header.emplace_back(refpropName, FLDEntryString, "", "RefpropName", false, sizeof refpropName);
    text("ShortName", info.ShortName, sizeof info.ShortName);
    text("CASnumber", info.CASnumber, sizeof info.CASnumber);
    text("Fullname", info.Fullname, sizeof info.Fullname);
    text("ChemicalFormula", info.ChemicalFormula, sizeof info.ChemicalFormula);
    text("Synonym", info.Synonym, sizeof info.Synonym);
    // Remembered because the numbers are fetched by position after reading. Adding or moving
    // entries between here and the table shifts the offsets used below.
    const size_t firstNumber = header.size();
    for (const char* key : {"MolarMass", "TripleTemperature", "NormalBoilingPoint", "CriticalTemperatureCalc",
                            "CriticalPressureCalc", "CriticalDensityCalc", "AcentricFactor", "DipoleMoment"})
        number(key);
    header.emplace_back(info.DefaultReferenceState, FLDEntryCode, "", "DefaultReferenceState", true,
                        sizeof info.DefaultReferenceState);
    // The key only has to be non-empty for the table to be written. With arrayStart -1 its four
    // values become members of their own, named after the columns.
    header.emplace_back(nullptr, FLDEntryTable, "!tref", "Dummy", true);
    header.back().rowCount = 1;
    header.back().columnNames = {"T_reference", "p_reference", "h_reference", "s_reference"};
    header.back().arrayStart = -1;
    // Takes one line that is not needed, so that it is not matched against the entries below. It
    // has no marker and therefore accepts any line with a value; having no key, it is never
    // written.
    header.emplace_back(scratch.get(), FLDEntryString, "", "", true, kScratchSize);
    text("UNNumber", info.UNNumber, sizeof info.UNNumber, "!UN");
    text("Family", info.Family, sizeof info.Family, "!fa");
    const size_t heatingValue = header.size();
    number("HeatingValue", "!he");
    number("GWP", "!GW");
    number("ODP", "!OD");
    number("RCL", "!RC");
    text("SafetyGroup", info.SafetyGroup, sizeof info.SafetyGroup, "!Sa");
    // Eight numbers and the reference state code precede the table, hence the offset 9. The entry
    // points into the vector, so nothing may be appended that makes it reallocate from here on.
    header[firstNumber + 9].linkedEntry = &header[firstNumber + 9];  // the reference-state table

    // A given path replaces directory and name. If the file cannot be opened, the stream tests
    // false in both reading loops, and there are neither header lines nor blocks.
    std::ifstream file(filePath.empty() ? directory + "/" + fileName : filePath, std::ios::binary);
    FLDLines headerLines;
    {
        // The header ends at the first empty line. Unlike in readBlock, an empty line at the very
        // start is not passed over but gives an empty header.
        std::string line;
        while (file && nextLine(file, line) && !line.empty()) headerLines.push_back(line);
    }
    // Zero-filled, so an unreadable header number counts as 0.0. The header entries point into
    // this vector until the document is written, so its size must not change.
    std::vector<double> store(kStoreSize, 0.0);
    size_t next = 0;
    FLDLines::iterator at = headerLines.begin();
    readCoefficients(header, at, headerLines.end(), store.data(), next, store.size());
    double* const numbers[] = {&info.MolarMass,
                               &info.TripleTemperature,
                               &info.NormalBoilingPoint,
                               &info.CriticalTemperatureCalc,
                               &info.CriticalPressureCalc,
                               &info.CriticalDensityCalc,
                               &info.AcentricFactor,
                               &info.DipoleMoment};
    // An entry that received no number has a null target, and the field in info then keeps the
    // value the caller passed in.
    for (size_t k = 0; k < 8; ++k)
        if (header[firstNumber + k].target) *numbers[k] = *static_cast<const double*>(header[firstNumber + k].target);
    double* const marked[] = {&info.HeatingValue, &info.GWP, &info.ODP, &info.RCL};
    for (size_t k = 0; k < 4; ++k)
        if (header[heatingValue + k].target) *marked[k] = *static_cast<const double*>(header[heatingValue + k].target);

    // 4. and 5.: the model blocks and their headers.
    std::list<FLDLines> blocks;
    std::list<PropertyModelInfo> records;
    std::map<std::string, FLDLines*> blockByCode;
    while (file) {
        FLDLines block = readBlock(file);
        // An empty block means the end of the file; a block whose first line holds "@END" ends the
        // models, and nothing after it is read.
        if (block.empty() || block.front().find("@END") != std::string::npos) break;
        blocks.push_back(std::move(block));
        PropertyModelInfo record;
        if (!FLDParseBlockHeader(blocks.back(), record)) continue;
        records.push_back(record);
        // Keyed by code alone, so when two blocks share a code the later one is found here,
        // although both have a record.
        blockByCode[record.modelCode] = &blocks.back();
    }

    // 6. The choice of models.
    std::map<std::string, PropertyModelInfo*> eosModels, conductivityModels, viscosityModels;
    PropertyModelInfo* selectedConductivity = nullptr;
    PropertyModelInfo* selectedViscosity = nullptr;
    PropertyModelInfo* selectedECS = nullptr;
    PropertyModelInfo* selectedEOS = nullptr;
    FLDModelSet set;
    std::string idealGasPointer;
    for (PropertyModelInfo& r : records) {
        const std::string code = r.modelCode;
        if (contains(r.sectionName, "EOS")) {
            eosModels[code] = &r;
            // A part of the code is enough: the choice "FE" accepts FEQ as well as FE1. A missing
            // choice is an empty text and is found in every code. Where several records match, the
            // last one in the file wins.
            if (code.find(models["EOS"]) != std::string::npos) {
                selectedEOS = &r;
                takeEOSBlock(info.EquationOfState, r);
                // Kept for step 7, where it decides whether the ideal-gas block is filled or
                // cleared.
                idealGasPointer = r.modelPointer;
                const auto description = modelDescriptions().find(code);
                if (description != modelDescriptions().end())
                    copyInfoText(info.Description, description->second.c_str());
                else
                    reportUnknownModel(callbacks, code.c_str());
            }
        }
        if (contains(r.sectionName, "TCX")) {
            conductivityModels[code] = &r;
            if (code.find(models["TCX"]) != std::string::npos) selectedConductivity = &r;
        }
        if (contains(r.sectionName, "ETA")) {
            viscosityModels[code] = &r;
            if (code.find(models["ETA"]) != std::string::npos) selectedViscosity = &r;
        }
        // Held apart from the two transport choices because it serves both of them, as the
        // fallback when no own viscosity or conductivity model was selected.
        if (contains(r.sectionName, "TRN") && code == "ECS") selectedECS = &r;
        if (contains(r.sectionName, "AUX") && code == "TK3") set.criticalEnhancement = &r;
        const std::pair<const char*, PropertyModelInfo**> ancillaries[] = {
            {"DL", &set.liquidDensity}, {"DV", &set.vapourDensity}, {"STN", &set.surfaceTension},
            {"MLT", &set.meltingLine},  {"SBL", &set.sublimationLine}, {"PS", &set.vapourPressure}};
        // Ancillary models need the exact code, unlike the equation of state and transport models
        // above, where a part of it is enough.
        for (const auto& a : ancillaries)
            if (contains(r.sectionName, a.first) && code == models[a.first]) *a.second = &r;
        if (contains(r.sectionName, "PL")) set.liquidPressure = &r;
    }
    if (PropertyModelInfo* v = selectedViscosity ? selectedViscosity : selectedECS)
        takeTransportBlock(info.Viscosity, *v);
    if (PropertyModelInfo* c = selectedConductivity ? selectedConductivity : selectedECS)
        takeTransportBlock(info.ThermalConductivity, *c);

    // 7. The ideal-gas model.
    // The ideal-gas models of the file are known whatever the selected
    // equation of state points to: every equation of state of the document
    // finds its own.
    std::map<std::string, PropertyModelInfo*> idealGasModels;
    for (PropertyModelInfo& r : records)
        if (contains(r.sectionName, "AUX") && (contains(r.modelCode, "PH") || contains(r.modelCode, "CP")))
            idealGasModels[r.modelCode] = &r;
    // A PH0 model is preferred, whatever code the pointer names; the model named by the pointer is
    // used only if the file has no PH0. An empty pointer means no ideal-gas model, so texts are
    // cleared and limits set to -1.
    if (!idealGasPointer.empty()) {
        bool helmholtzForm = false;
        for (PropertyModelInfo& r : records) {
            if (!contains(r.sectionName, "AUX")) continue;
            if (contains(r.modelCode, "PH0")) {
                takeIdealGasBlock(info.IdealGasHeatCapacity, r);
                helmholtzForm = true;
            }
        }
        if (!helmholtzForm)
            for (const PropertyModelInfo& r : records)
                if (contains(r.sectionName, "AUX") && contains(r.modelCode, idealGasPointer))
                    takeIdealGasBlock(info.IdealGasHeatCapacity, r);
    } else {
        info.IdealGasHeatCapacity.ModelName[0] = '\0';
        info.IdealGasHeatCapacity.LiteratureReference[0] = '\0';
        info.IdealGasHeatCapacity.PrecisionComment[0] = '\0';
        info.IdealGasHeatCapacity.TemperatureMin = info.IdealGasHeatCapacity.TemperatureMax = -1;
    }

    // 8. The JSON document.
    if (json) {
        // The set only borrows these local containers and the records in them, so it must not be
        // kept beyond this call.
        set.records = &records;
        set.blockByCode = &blockByCode;
        set.eosModels = &eosModels;
        set.idealGasModels = &idealGasModels;
        set.conductivity = selectedConductivity;
        set.viscosity = selectedViscosity;
        set.correspondingStates = selectedECS;
        set.upperMediumName = fluidName;
        // The cast matters for names with bytes above 0x7F: toupper is undefined for a negative
        // char.
        for (char& c : set.upperMediumName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        set.callbacks = callbacks;
        const std::map<std::string, PropertyModelInfo*> compatible = FLDCompatibleEquationsOfState(set);
        const auto noneCompatible = [callbacks] {
            terrInstanceClassID_c(callbacks, 1, callbacks ? callbacks->instanceName : nullptr, kFunction, -2,
                                  "There is no compatible equation of state\n");
        };
        if (compatible.empty()) {
            noneCompatible();
        } else {
            copyInfoText(refpropName, fileName.c_str());
            rapidjson::GenericStringBuffer<rapidjson::UTF8<>> buffer;
            FLDWriter writer(buffer);
            writer.StartObject();
            // The numbers come from the store and are thus written in the units of the file; the
            // conversion in step 9 changes only the fields of info.
            outputContentInJSONFormat(writer, header, 0);
            if (fileName.find(".PPF") != std::string::npos) {
                writer.Key("PseudoPureFluid");
                writer.Bool(true);
            }
            writer.Key("EOS");
            writer.StartObject();
            const std::vector<std::string> written = FLDWriteEquationsOfState(writer, set, compatible);
            writer.EndObject();
            // Compatible equations may still be dropped while they are written, so the result is
            // tested again. The unfinished document is then given up together with its buffer.
            if (written.empty()) {  // every one dropped
                noneCompatible();
                return;
            }
            writer.Key("SelectedEOS");
            // Without a selected equation of state the first one written is named, which is why
            // the test for an empty list has to come before.
            const std::string selected = selectedEOS ? selectedEOS->modelCode : written.front();
            writer.String(selected.c_str(), static_cast<rapidjson::SizeType>(selected.size()));
            writer.Key("Ancillaries");
            writer.StartObject();
            FLDWriteAncillaries(writer, set);
            writer.EndObject();
            writer.Key("TransportProperties");
            writer.StartObject();
            if (!FLDWriteTransportProperties(writer, set)) return;
            writer.EndObject();
            writer.EndObject();
            // Assigned only when the document is complete, so every path that gives up earlier
            // leaves the caller's string unchanged.
            json->assign(buffer.GetString(), buffer.GetSize());
        }
    }

    // 9. SI units in the information record, and the model lists.
    if (info.CriticalPressureCalc > 0) info.CriticalPressureCalc *= 1000;
    // The order of these steps matters: the density needs the molar mass as read, the heating
    // value needs it after the division. With molar mass 16 and density 10 the density becomes 160
    // and the molar mass 0.016; a heating value of 890 then becomes 1000 / 0.016 * 890 = 55625000.
    if (info.CriticalDensityCalc > 0) info.CriticalDensityCalc *= info.MolarMass;
    if (info.MolarMass > 0) info.MolarMass /= 1000;
    if (info.HeatingValue > 0 && info.MolarMass > 0) info.HeatingValue = 1000 / info.MolarMass * info.HeatingValue;
    // The lists hold every model found in the file, not just the selected ones, and are empty when
    // there are fewer than two to choose from.
    copyInfoText(info.EOSVariants, codeList(eosModels).c_str());
    copyInfoText(info.ThermalConductivity.ModelType, codeList(conductivityModels).c_str());
    copyInfoText(info.Viscosity.ModelType, codeList(viscosityModels).c_str());
}

}  // namespace Vedur
