/*
 * Turns the chosen models of a fluid file into members of a JSON document: equations of state,
 * ancillary equations and transport properties. Each model is described by an EntryList whose
 * order is the order in which the values are read; a ModelReader takes the coefficient lines of
 * the model's block and puts the numbers into its own store, and outputContentInJSONFormat writes
 * the entries out. The entries point into that store, into local variables and into the model
 * records, so they have to be written while all of these still exist.
 * FLDCompatibleEquationsOfState comes before FLDWriteEquationsOfState, which takes its result.
 */
#include "refprop/fld/FLDSections.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <set>

namespace Vedur {

namespace {

const char* const kFunction = "parseFLD";
// Number of doubles one ModelReader can hold. The real and critical parts of an equation of state
// share one store, so together they have to fit in it.
constexpr size_t kStoreSize = 1000;
// Size of the character buffers behind the text entries. EntryList::text passes it on as the
// capacity, so a buffer given to text() must have at least this size.
constexpr size_t kCodeSize = 256;

enum class Problem { StoreFull, IdealPartMissing, CriticalPartUnsupported };

// The messages about one model, with its code and the medium name.
void report(const FLDModelSet& set, Problem problem, const char* code) {
    // The callbacks may be null; the message function is then called with a null instance name as
    // well.
    const char* instance = set.callbacks ? set.callbacks->instanceName : nullptr;
    const char* medium = set.upperMediumName.c_str();
    switch (problem) {
        case Problem::StoreFull:
            terrInstanceClassID_c(set.callbacks, 1, instance, kFunction, -2,
                                  "The coefficients of the model \"%s\" for \"%s\" exceed the capacity of the "
                                  "reader\n",
                                  code, medium);
            break;
        case Problem::IdealPartMissing:
            terrInstanceClassID_c(set.callbacks, 1, instance, kFunction, -2,
                                  "The ideal part of the equation of state \"%s\" for \"%s\" is missing\n", code,
                                  medium);
            break;
        case Problem::CriticalPartUnsupported:
            terrInstanceClassID_c(set.callbacks, 1, instance, kFunction, -2,
                                  "The critical part of the equation of state \"%s\" for \"%s\" is not supported",
                                  code, medium);
            break;
    }
}

// An entry list whose table links are given by position and set once the
// list is complete (the entries must not move after that).
class EntryList {
public:
    // Returns a position and not a pointer, because a later emplace_back can move all entries to
    // new memory. A null target means that the place of the value is not yet known; reading sets
    // it.
    size_t add(void* target, FLDEntryType type, const char* key, bool read, size_t capacity = 0) {
        entries_.emplace_back(target, type, "", key, read, capacity);
        return entries_.size() - 1;
    }
    size_t number(const char* key, FLDEntryType type = FLDEntryDouble, bool read = true) {
        return add(nullptr, type, key, read);
    }
    size_t text(char* buffer, const char* key, FLDEntryType type = FLDEntryString) {
        return add(buffer, type, key, true, kCodeSize);
    }
    // A table of rows counted by entry count (none: fixed rows), grouped with entry group.
    size_t table(long count, long group, std::vector<std::string> columns, bool read = true,
                 std::vector<CoefficientType> types = {}) {
        // The entry itself cannot be linked here, since the addresses of its count and group
        // entries are not final until the list is complete. The two positions are kept in links_
        // for finish().
        const size_t t = add(nullptr, FLDEntryTable, "Dummy", read);
        entries_[t].columnNames = std::move(columns);
        entries_[t].columnTypes = std::move(types);
        links_.push_back({t, count, group});
        return t;
    }
    // Turns the stored positions into pointers; a negative position leaves that pointer as it was
    // constructed. Calling it again without an add in between sets the same pointers, which the
    // callers use to get the list a second time for writing.
    std::vector<FLDEntryPointer>& finish() {
        for (const Link& l : links_) {
            if (l.count >= 0) entries_[l.table].countEntry = &entries_[static_cast<size_t>(l.count)];
            if (l.group >= 0) entries_[l.table].linkedEntry = &entries_[static_cast<size_t>(l.group)];
        }
        return entries_;
    }
    FLDEntryPointer& operator[](size_t i) { return entries_[i]; }
    const FLDEntryPointer& operator[](size_t i) const { return entries_[i]; }

private:
    struct Link {
        size_t table;
        long count, group;
    };
    std::vector<FLDEntryPointer> entries_;
    std::vector<Link> links_;
};

// Numbers lie in the store as doubles even when the entry has an integer type, so counts are
// fetched through here too. An entry without a target gives the value of missing.
double valueOf(const FLDEntryPointer& e, double missing = 0.0) {
    return e.target ? *static_cast<const double*>(e.target) : missing;
}

// FillVectorWithGeneralModelHeader wants a list iterator, while the model set holds plain
// pointers. The search compares addresses, not codes, so it finds exactly this record; a pointer
// from outside the list gives end().
std::list<PropertyModelInfo>::iterator recordOf(const FLDModelSet& set, const PropertyModelInfo* model) {
    for (auto it = set.records->begin(); it != set.records->end(); ++it)
        if (&*it == model) return it;
    return set.records->end();
}

// The model must be an element of set.records, as the iterator is passed on without a test for
// end(). The entries returned point into that record. A null baseModel makes the record's own code
// the base model.
std::vector<FLDEntryPointer> headerOf(const FLDModelSet& set, const PropertyModelInfo* model, const char* baseModel) {
    std::vector<FLDEntryPointer> header;
    auto it = recordOf(set, model);
    FillVectorWithGeneralModelHeader(header, it, true, baseModel);
    return header;
}

// Reads one model's coefficient lines: the lines of its block after its
// header, from *at on when given (a part that continues the previous one).
class ModelReader {
public:
    ModelReader(const FLDModelSet& set, const PropertyModelInfo& model) : set_(set), model_(model) {
        const auto block = set.blockByCode->find(model.modelCode);
        // Without a block for the code, both iterators stay on the empty member list, so that a
        // read finds no lines.
        if (block == set.blockByCode->end()) return;
        FLDLines& lines = *block->second;
        line_ = lines.begin();
        end_ = lines.end();
        // lastHeaderLine is a position counted from 0, so one line more than its value is skipped:
        // with 7, positions 0 to 7 are passed and reading begins at position 8. With -1 nothing is
        // skipped. The end test stops the loop in a block that is too short.
        for (long p = 0; p <= model.lastHeaderLine && line_ != end_; ++p) ++line_;
    }
    // Fills the entries with a fresh store (fresh false: the store and line
    // position continue). False, reported, when they do not fit the store.
    bool read(std::vector<FLDEntryPointer>& entries, bool fresh = true) {
        if (fresh) {
            // A fresh read starts again at the front of the store and so overwrites the values of
            // an earlier entry list. A list that is still needed, such as the real part while the
            // critical part is read, requires fresh to be false.
            std::fill(store_.begin(), store_.end(), 0.0);
            next_ = 0;
        }
        if (readCoefficients(entries, line_, end_, store_.data(), next_, store_.size())) return true;
        report(set_, Problem::StoreFull, model_.modelCode);
        return false;
    }

private:
    const FLDModelSet& set_;
    const PropertyModelInfo& model_;
    // Has to be declared before line_ and end_: members are initialised in the order of
    // declaration, and both iterators are taken from this list.
    FLDLines empty_;
    FLDLines::iterator line_ = empty_.begin(), end_ = empty_.end();
    // Never resized after construction, so that pointers into it stay valid for as long as the
    // reader exists.
    std::vector<double> store_ = std::vector<double>(kStoreSize, 0.0);
    size_t next_ = 0;
};

const std::vector<std::string> kCriticalColumns = {"n",       "t", "d", "XA", "XB", "Alpha", "Beta",
                                                   "Gamma",   "Epsilon", "D", "B",  "a",     "Eta"};
// Has to equal the number of names in kCriticalColumns, as it is the step from one row to the
// next. The row tests below use positions in that list: 1 is t, 2 is d, 3 is XA, 4 is XB, and 9 to
// 11 are D, B and a.
constexpr size_t kCriticalWidth = 13;

bool isGaussian(const double* row) { return row[4] == 2 && row[9] == 0 && row[10] == 0 && row[11] == 0; }
bool isNonAnalytic(const double* row) { return row[1] == 0 && row[2] == 1 && row[4] == 2; }

// The object of one equation of state, or an empty text when it is dropped.
std::string equationOfState(const FLDModelSet& set, PropertyModelInfo& eos) {
    // The object is built as a text of its own, so an equation that fails halfway leaves nothing
    // in the caller's document. The ideal part is looked up by the name in the model pointer; both
    // a missing key and a null record count as missing.
    const auto idealEntry = set.idealGasModels->find(eos.modelPointer);
    if (idealEntry == set.idealGasModels->end() || !idealEntry->second) {
        report(set, Problem::IdealPartMissing, eos.modelCode);
        return std::string();
    }
    PropertyModelInfo& ideal = *idealEntry->second;
    const bool cpp = std::strstr(ideal.modelCode, "CP") != nullptr;
    const char* baseModel = cpp ? "CPP" : "PH0";

    // Ideal part.
    std::vector<FLDEntryPointer> idealHeader = headerOf(set, &ideal, baseModel);
    EntryList idealList;
    // Both ideal forms share one list. The last argument switches off the reading of entries that
    // do not belong to the form at hand, which keeps the positions of the counts the same in both.
    idealList.number("CPP_ReducingParameterForTemperature", FLDEntryDouble, cpp);
    idealList.number("CPP_ReducingParameterForCP0", FLDEntryDouble, cpp);
    const size_t npoly = idealList.number("NPOLY", FLDEntryInteger, cpp);
    const size_t nlog = idealList.number("NLOG", FLDEntryTrailingInteger, !cpp);
    idealList.number("NTAU", FLDEntryTrailingInteger, !cpp);
    idealList.number("NEXP", FLDEntryTrailingInteger);
    const size_t ncosh = idealList.number("NCOSH", FLDEntryTrailingInteger);
    const size_t nsinh = idealList.number("NSINH", FLDEntryTrailingInteger);
    for (int k = 0; k < 3; ++k) idealList.number("", FLDEntryTrailingDouble);
    const size_t group = cpp ? npoly : nlog;
    idealList[group].arrayStart = cpp ? 3 : 1;
    // Relies on the counts from NPOLY to NSINH lying next to each other, at positions 2 to 7. The
    // CPP form starts at 2 and skips 3 and 4, which gives four tables (NPOLY, NEXP, NCOSH, NSINH);
    // the PH0 form starts at 3 and gives five.
    for (size_t count = cpp ? npoly : nlog; count <= nsinh; ++count) {
        if (cpp && count > npoly && count < npoly + 3) continue;  // NLOG and NTAU: none in this form
        // The hyperbolic tables have five columns instead of two. In the PH0 form these are NCOSH
        // and NSINH, in the CPP form NSINH alone.
        const bool hyperbolic = cpp ? count == nsinh : count >= ncosh;
        idealList.table(static_cast<long>(count), static_cast<long>(group),
                        hyperbolic ? std::vector<std::string>{"a", "n", "b", "c", "d"}
                                   : std::vector<std::string>{"a", "n"});
    }
    std::vector<FLDEntryPointer>& idealEntries = idealList.finish();
    ModelReader idealReader(set, ideal);
    if (!idealReader.read(idealEntries)) return std::string();
    // A CPP form with NCOSH or NSINH terms is dropped here without a message, and the equation of
    // state with it.
    if (cpp && (valueOf(idealList[ncosh]) > 0 || valueOf(idealList[nsinh]) > 0)) return std::string();

    rapidjson::GenericStringBuffer<rapidjson::UTF8<>> buffer;
    FLDWriter writer(buffer);
    writer.StartObject();
    writer.Key("IdealPart");
    writer.StartObject();
    outputContentInJSONFormat(writer, idealHeader, 0);
    outputContentInJSONFormat(writer, idealEntries, 0);
    writer.EndObject();

    // Real part.
    writer.Key("RealPart");
    writer.StartObject();
    outputContentInJSONFormat(writer, headerOf(set, &eos, nullptr), 0);
    // Targets of the N1 and N2 entries below, which are not read from the file. They are given
    // their values after the read and before the output, and are doubles like the numbers in the
    // store.
    double polynomialTerms = 0, normalTerms = 0;
    EntryList real;
    for (const char* key : {"MolarMass", "TripleTemperature", "TriplePressure", "TripleDensity", "NormalBoilingPoint",
                            "AcentricFactor", "CriticalTemperature", "CriticalPressure", "CriticalDensity",
                            "ReducingParameterForTemperature", "ReducingParameterForDensity", "GasConstant"})
        real.number(key);
    // Six unnamed numbers follow the named ones. The first is the number of rows of the term table
    // and the third the number of critical rows; the other four are read so that the table starts
    // at the right place.
    const size_t termCount = real.number("");
    real.number("");
    const size_t criticalCount = real.number("");
    for (int k = 0; k < 3; ++k) real.number("");
    real.add(&polynomialTerms, FLDEntryInteger, "N1", false);
    real.add(&normalTerms, FLDEntryInteger, "N2", false);
    const size_t terms = real.table(static_cast<long>(termCount), static_cast<long>(termCount), {"a", "t", "d", "e"},
                                    true, {CoefficientDouble, CoefficientDouble, CoefficientInteger, CoefficientInteger});
    std::vector<FLDEntryPointer>& realEntries = real.finish();
    ModelReader reader(set, eos);
    if (!reader.read(realEntries)) return std::string();
    // N1 and N2 are the last rows of their groups, not the lengths of the groups: N2 is the total
    // number of terms.
    normalTerms = valueOf(real[termCount]);
    // N1 is the last row whose fourth column, e, is 0. With e = 0, 0, 0, 1, 1, 2 the loop leaves
    // N1 = 3, and N2 is 6. The loop runs on after the first other value, so a later row with e = 0
    // would raise N1 further.
    const FLDEntryPointer& rows = real[terms];
    for (int r = 0; r < rows.rowCount && rows.target; ++r)
        if (static_cast<const double*>(rows.target)[4 * r + 3] == 0) polynomialTerms = r + 1;
    outputContentInJSONFormat(writer, realEntries, 0);
    writer.EndObject();

    // Critical part: continues where the real part stopped.
    writer.Key("CriticalPart");
    writer.StartObject();
    // First holds the row count from the file, because the first table takes its number of rows
    // from entry 0 during the read. Afterwards it is replaced by the number of Gaussian rows.
    double gaussianTerms = valueOf(real[criticalCount]);
    double criticalTerms = gaussianTerms;
    EntryList critical;
    critical.add(&gaussianTerms, FLDEntryInteger, "N1", false);
    critical.add(&criticalTerms, FLDEntryInteger, "N2", false);
    const std::vector<CoefficientType> criticalTypes = {
        CoefficientDouble, CoefficientDouble, CoefficientInteger, CoefficientDouble, CoefficientDouble,
        CoefficientDouble, CoefficientDouble, CoefficientDouble,  CoefficientDouble, CoefficientInteger,
        CoefficientDouble, CoefficientDouble, CoefficientDouble};
    const size_t first = critical.table(0, 0, kCriticalColumns, true, criticalTypes);
    // Not read and without a count entry. It is later pointed at the rows behind the Gaussian ones
    // inside the first table's memory.
    const size_t second = critical.table(-1, 0, kCriticalColumns, false);
    std::vector<FLDEntryPointer>& criticalEntries = critical.finish();
    // Has to follow the read of the real part on the same reader, since the critical rows come
    // after the real terms. With fresh false the real part's values are kept as well.
    if (!reader.read(criticalEntries, false)) return std::string();
    FLDEntryPointer& gaussian = critical[first];
    // The further steps use the number of rows that were really read, which is 0 when the table
    // received no memory.
    const int read = gaussian.target ? std::max(gaussian.rowCount, 0) : 0;
    if (gaussian.target) criticalTerms = read;
    if (read > 0) {
        // Gaussian rows first, then the non-analytic ones.
        const double* block = static_cast<const double*>(gaussian.target);
        // Length of the unbroken run of Gaussian rows at the start. For three Gaussian rows
        // followed by two non-analytic ones, g stays 3, N1 is 3 and N2 is 5.
        int g = 0;
        bool afterGaussian = false;
        for (int r = 0; r < read; ++r) {
            const double* row = block + kCriticalWidth * static_cast<size_t>(r);
            // Some rows can pass both tests, so the Gaussian one comes first: a row with t = 0, d
            // = 1, XA = XB = 2 and D = B = a = 0 still belongs to the Gaussian run if that run has
            // not ended.
            const bool gaussianRow = row[3] == 2 && isGaussian(row);
            if (gaussianRow && !afterGaussian) {
                g = r + 1;
                continue;
            }
            // From the first other row on, each row has to pass the non-analytic test. A Gaussian
            // row behind it with, say, t = 1 therefore drops the whole equation, as two tables can
            // only describe two connected groups.
            afterGaussian = true;
            if (row[3] != 2 || !isNonAnalytic(row)) {
                report(set, Problem::CriticalPartUnsupported, eos.modelCode);
                return std::string();
            }
        }
        gaussianTerms = g;
        // Splits the block without copying. With g = 3 the second table starts 39 doubles (3 rows
        // of 13) after the first.
        critical[second].target = const_cast<double*>(block) + kCriticalWidth * static_cast<size_t>(g);
    } else {
        gaussianTerms = 0;
    }
    // The first table was read with all rows; cutting its row count to the Gaussian ones keeps the
    // remaining rows from being written twice.
    gaussian.rowCount = static_cast<int>(gaussianTerms);
    critical[second].rowCount = read - static_cast<int>(gaussianTerms);
    outputContentInJSONFormat(writer, criticalEntries, 0);
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Density, pressure, melting and sublimation forms of an ancillary model.
enum class AncillaryForm { Density, Pressure, Melting, Sublimation };

void writeAncillary(FLDWriter& writer, const FLDModelSet& set, const char* member, PropertyModelInfo* model,
                    AncillaryForm form) {
    // A model that was not chosen leaves no member behind.
    if (!model) return;
    std::vector<FLDEntryPointer> header = headerOf(set, model, nullptr);
    const bool line = form == AncillaryForm::Melting || form == AncillaryForm::Sublimation;
    EntryList list;
    list.number("ReducingParameterForTemperature");
    list.number("ReducingParameterForPressure", FLDEntryDouble, form != AncillaryForm::Density);
    list.number("ReducingParameterForDensity", FLDEntryDouble, form == AncillaryForm::Density);
    // N1, N2 and N3 have to stay next to each other, because the tables below find their counts as
    // n1 + k. The density and pressure forms read N1 alone and have one table, the melting and
    // sublimation forms have three.
    const size_t n1 = list.number("N1", FLDEntryInteger);
    list.number("N2", FLDEntryInteger, line);
    list.number("N3", FLDEntryInteger, line);
    const int trailing = form == AncillaryForm::Melting ? 3 : form == AncillaryForm::Sublimation ? 4 : 5;
    for (int k = 0; k < trailing; ++k) list.number("", FLDEntryTrailingDouble);
    for (size_t k = 0; k < (line ? 3u : 1u); ++k) list.table(static_cast<long>(n1 + k), static_cast<long>(n1), {"a", "p"});
    std::vector<FLDEntryPointer>& entries = list.finish();
    ModelReader reader(set, *model);
    // Leaves before the key is written, so a model that does not fit the store cannot leave a key
    // without a value.
    if (!reader.read(entries)) return;
    writer.Key(member);
    writer.StartObject();
    outputContentInJSONFormat(writer, header, 0);
    outputContentInJSONFormat(writer, entries, 0);
    writer.EndObject();
}

// Writes header and coefficients into one object. The entries still point into the reader's store,
// so the reader must be in scope at the call.
void writeModel(FLDWriter& writer, const char* member, const std::vector<FLDEntryPointer>& header,
                const std::vector<FLDEntryPointer>& entries) {
    writer.Key(member);
    writer.StartObject();
    outputContentInJSONFormat(writer, header, 0);
    outputContentInJSONFormat(writer, entries, 0);
    writer.EndObject();
}

// The code has to match in full, while the section name only has to contain "AUX".
bool hasAuxiliary(const FLDModelSet& set, const char* code) {
    for (const PropertyModelInfo& r : *set.records)
        if (std::strstr(r.sectionName, "AUX") && std::strcmp(r.modelCode, code) == 0) return true;
    return false;
}

}  // namespace

std::map<std::string, PropertyModelInfo*> FLDCompatibleEquationsOfState(const FLDModelSet& set) {
    // An equation of state is accepted when its code is in this set and its model pointer contains
    // "CP" or "PH". The result shares the records with the model set, and as a map it is ordered
    // by code and not by position in the file.
    static const std::set<std::string> helmholtz = {"FEQ", "FES", "FEK", "FE1", "FE2", "FE3", "FE4"};
    std::map<std::string, PropertyModelInfo*> compatible;
    for (const auto& m : *set.eosModels)
        if (helmholtz.count(m.first) &&
            (std::strstr(m.second->modelPointer, "CP") || std::strstr(m.second->modelPointer, "PH")))
            compatible.insert(m);
    return compatible;
}

std::vector<std::string> FLDWriteEquationsOfState(FLDWriter& writer, const FLDModelSet& set,
                                                  const std::map<std::string, PropertyModelInfo*>& compatible) {
    std::vector<std::string> written;
    for (const auto& m : compatible) {
        // An empty text means that the equation was dropped. Key and value are written together
        // after this test, and the code goes into the returned list, which therefore names exactly
        // the equations present in the document.
        const std::string object = equationOfState(set, *m.second);
        if (object.empty()) continue;
        writer.Key(m.first.c_str(), static_cast<rapidjson::SizeType>(m.first.size()));
        // RawValue inserts the text as it is, so it has to be one complete JSON object.
        writer.RawValue(object.c_str(), object.size(), rapidjson::kObjectType);
        written.push_back(m.first);
    }
    return written;
}

// Models whose pointer is null and those that do not fit the store are skipped, so any of the six
// members can be absent.
void FLDWriteAncillaries(FLDWriter& writer, const FLDModelSet& set) {
    writeAncillary(writer, set, "BubbleDensity", set.liquidDensity, AncillaryForm::Density);
    writeAncillary(writer, set, "DewDensity", set.vapourDensity, AncillaryForm::Density);
    writeAncillary(writer, set, "VaporPressure", set.vapourPressure, AncillaryForm::Pressure);
    writeAncillary(writer, set, "LiquidPressure", set.liquidPressure, AncillaryForm::Pressure);
    writeAncillary(writer, set, "MeltingPressure", set.meltingLine, AncillaryForm::Melting);
    writeAncillary(writer, set, "SublimationPressure", set.sublimationLine, AncillaryForm::Sublimation);
}

// Returns false in one case, a viscosity model whose critical enhancement has an auxiliary model.
// The members written up to then stay in the document and the later ones are not written. A model
// that does not fit the store is merely left out and does not change the result.
bool FLDWriteTransportProperties(FLDWriter& writer, const FLDModelSet& set) {
    // Surface tension.
    if (PropertyModelInfo* m = set.surfaceTension) {
        EntryList list;
        const size_t n = list.number("N1", FLDEntryInteger);
        list.number("ReducingParameterForTemperature");
        list.table(static_cast<long>(n), static_cast<long>(n), {"a", "p"});
        ModelReader reader(set, *m);
        if (reader.read(list.finish()))
            writeModel(writer, "SurfaceTension", headerOf(set, m, nullptr), list.finish());
    }

    // Viscosity with its collision integral.
    PropertyModelInfo* vs1 =
        set.viscosity && std::strstr(set.viscosity->modelCode, "VS1") ? set.viscosity : nullptr;
    // Start as empty texts, so that the comparisons further down are well defined even if the read
    // stops before it reaches them.
    char ecm[kCodeSize] = {}, viscosityEnhancement[kCodeSize] = {};
    if (vs1) {
        EntryList list;
        // The entries follow the order of the values in the block, which is why counts, parameters
        // and tables alternate. Moving one would make all entries behind it take the wrong values.
        const size_t dilute = list.number("N_dilute", FLDEntryInteger);
        list.text(ecm, "ECM");
        for (const char* key : {"LJ_sigma", "LJ_epskappa", "DiluteReducingParameterForTemperature",
                                "DiluteReducingParameterForViscosity"})
            list.number(key);
        list.table(static_cast<long>(dilute), static_cast<long>(dilute), {"c_d", "e_d"});
        const size_t initial = list.number("N_initialDensityDependence", FLDEntryInteger);
        list.number("InitialDensityReducingParameterForTemperature", FLDEntryConditionalDouble);
        list.number("InitialDensityReducingParameterForViscosity", FLDEntryConditionalDouble);
        list.table(static_cast<long>(initial), static_cast<long>(initial), {"c_dd", "e_dd"});
        // The first four residual counts lie at residual to residual + 3, in the same order as the
        // four tables below; for example, residual + 3 is N_res_denomRationalPoly and belongs to
        // the "_rpd" columns.
        const size_t residual = list.number("N_res_closepacked", FLDEntryInteger);
        for (const char* key : {"N_res_simplepoly", "N_res_numRationalPoly", "N_res_denomRationalPoly",
                                "N_res_numRationalExp", "N_res_denomRationalExp"})
            list.number(key, FLDEntryInteger);
        for (const char* key : {"BackgroundReducingParameterForTemperature", "BackgroundReducingParameterForDensity",
                                "BackgroundReducingParameterForViscosity"})
            list.number(key);
        list.table(static_cast<long>(residual), static_cast<long>(residual), {"c_cp", "et_cp", "ed_cp", "ed0_cp"});
        list.table(static_cast<long>(residual + 1), static_cast<long>(residual + 1),
                   {"c_sp", "et_sp", "ed_sp", "ed0_sp", "eexp_sp"});
        list.table(static_cast<long>(residual + 2), static_cast<long>(residual + 2),
                   {"c_rpn", "et_rpn", "ed_rpn", "ed0_rpn", "eexp_rpn"});
        list.table(static_cast<long>(residual + 3), static_cast<long>(residual + 3),
                   {"c_rpd", "et_rpd", "ed_rpd", "ed0_rpd", "eexp_rpd"});
        list.text(viscosityEnhancement, "CriticalEnhancement");
        std::vector<FLDEntryPointer>& entries = list.finish();
        // Ties the two reducing parameters behind the initial-density count to that count.
        // finish() links tables only, so this is done by hand, and after finish(), when the
        // entries no longer move.
        entries[initial + 1].linkedEntry = &entries[initial];
        entries[initial + 2].linkedEntry = &entries[initial];
        ModelReader reader(set, *vs1);
        const bool read = reader.read(entries);

        // The collision integral is the first auxiliary model whose code equals the ECM text. The
        // search ends at that record even when it is not a CI1 model.
        PropertyModelInfo* ci1 = nullptr;
        for (PropertyModelInfo& r : *set.records)
            if (std::strstr(r.sectionName, "AUX") && std::strcmp(r.modelCode, ecm) == 0) {
                if (std::strstr(r.modelCode, "CI1")) ci1 = &r;
                break;
            }
        // With "NUL" the viscosity is written although no cross section goes with it; any other
        // text except "CI1" leaves the viscosity out.
        if (read && (std::strcmp(ecm, "CI1") == 0 || std::strcmp(ecm, "NUL") == 0))
            writeModel(writer, "Viscosity", headerOf(set, vs1, nullptr), entries);
        if (ci1) {
            EntryList cross;
            const size_t n = cross.number("N", FLDEntryInteger);
            cross.table(static_cast<long>(n), static_cast<long>(n), {"c", "p"});
            ModelReader crossReader(set, *ci1);
            if (crossReader.read(cross.finish()))
                writeModel(writer, "ViscosityReducedCrossSection", headerOf(set, ci1, nullptr), cross.finish());
        }
        // A code for which the file has no auxiliary model passes as "no enhancement"; one that
        // does have such a model ends the function here, before conductivity, its enhancement and
        // corresponding states.
        if (viscosityEnhancement[0] && hasAuxiliary(set, viscosityEnhancement)) {
            terrInstanceClassID_c(set.callbacks, 1, set.callbacks ? set.callbacks->instanceName : nullptr, kFunction,
                                  -2, "Critical enhancement viscosity model is not supported\n");
            return false;
        }
    }

    // Thermal conductivity.
    if (PropertyModelInfo* tc1 =
            set.conductivity && std::strstr(set.conductivity->modelCode, "TC1") ? set.conductivity : nullptr) {
        char enhancement[kCodeSize] = {};
        EntryList list;
        // The denominator count directly follows the numerator count, here and in the background
        // part, so numerator + 1 and background + 1 address it.
        const size_t numerator = list.number("N_diluteNumerator", FLDEntryInteger);
        list.number("N_diluteDenominator", FLDEntryInteger);
        list.number("DiluteReducingParameterForTemperature");
        list.number("DiluteReducingParameterForThermalConductivity");
        list.table(static_cast<long>(numerator), static_cast<long>(numerator), {"c_dn", "e_dn"});
        list.table(static_cast<long>(numerator + 1), static_cast<long>(numerator + 1), {"c_dd", "e_dd"});
        const size_t background = list.number("N_backgroundNumerator", FLDEntryInteger);
        list.number("N_backgroundDenominator", FLDEntryInteger);
        list.number("BackgroundReducingParameterForTemperature");
        list.number("BackgroundReducingParameterForDensity");
        list.number("BackgroundReducingParameterForThermalConductivity");
        list.table(static_cast<long>(background), static_cast<long>(background), {"c_bn", "et_bn", "ed_bn", "eexp_bn"});
        list.table(static_cast<long>(background + 1), static_cast<long>(background + 1),
                   {"c_bd", "et_bd", "ed_bd", "eexp_bd"});
        list.text(enhancement, "CriticalEnhancement");
        std::vector<FLDEntryPointer>& entries = list.finish();
        ModelReader reader(set, *tc1);
        // The read has to come first in the condition, because it fills the enhancement text. The
        // conductivity is written only if that text contains "TK3" or "NH3".
        if (reader.read(entries) && (std::strstr(enhancement, "TK3") || std::strstr(enhancement, "NH3")))
            writeModel(writer, "ThermalConductivity", headerOf(set, tc1, nullptr), entries);
    }

    // Critical enhancement of the thermal conductivity.
    if (PropertyModelInfo* tk3 = set.criticalEnhancement) {
        EntryList list;
        list.number("N", FLDEntryInteger);
        // Three numbers without a key stand between N and the named parameters; they are read to
        // keep the following values in step.
        for (int k = 0; k < 3; ++k) list.number("");
        for (const char* key : {"ReducingParameterForTemperature", "ReducingParameterForDensity",
                                "ReducingParameterForThermalConductivity", "gnu", "gamma", "r0", "z", "c", "xi0",
                                "gam0", "qdinvers", "crit_T_ref"})
            list.number(key);
        ModelReader reader(set, *tk3);
        if (reader.read(list.finish()))
            writeModel(writer, "CriticalEnhancement", headerOf(set, tk3, nullptr), list.finish());
    }

    // Extended corresponding states.
    if (PropertyModelInfo* ecs = set.correspondingStates) {
        char eosModel[kCodeSize] = {}, mediumName[kCodeSize] = {}, etaModel[kCodeSize] = {}, tcxModel[kCodeSize] = {},
             enhancement[kCodeSize] = {};
        EntryList list;
        list.text(eosModel, "eosModel");
        // Not read from the block but cut out of the eosModel text below. It is listed here so
        // that it has its place right after eosModel in the output.
        list.add(mediumName, FLDEntryString, "mediumName", false, kCodeSize);
        list.text(etaModel, "etaModel", FLDEntryCode);
        list.text(tcxModel, "tcxModel", FLDEntryCode);
        list.number("LJ_flag", FLDEntryInteger);
        list.number("LJ_sigma");
        list.number("LJ_epskappa");
        // Adds one polynomial group: its count, two unnamed trailing numbers and the table sized
        // by that count. The three calls below have to keep the order of the groups in the block.
        const auto group = [&list](const char* count, std::vector<std::string> columns) {
            const size_t n = list.number(count, FLDEntryInteger);
            list.number("", FLDEntryTrailingDouble);
            list.number("", FLDEntryTrailingDouble);
            list.table(static_cast<long>(n), static_cast<long>(n), std::move(columns));
        };
        group("N_fint", {"c_fint", "e_fint"});
        group("N_psi", {"c_psi", "e_Tr_psi", "e_dr_psi"});
        group("N_chi", {"c_chi", "e_Tr_chi", "e_dr_chi"});
        list.text(enhancement, "CriticalEnhancement");
        std::vector<FLDEntryPointer>& entries = list.finish();
        ModelReader reader(set, *ecs);
        if (reader.read(entries)) {
            // "code file.ext": the code, and the reference fluid's name.
            if (char* blank = std::strchr(eosModel, ' ')) {
                *blank = '\0';
                // Cutting the text at the first blank changes the buffer behind the eosModel
                // entry, so "FEQ propane.fld" is written as eosModel "FEQ" and mediumName
                // "PROPANE". Without a blank the text stays whole, and without a dot after it
                // mediumName stays empty.
                const char* rest = blank + 1;
                if (const char* dot = std::strchr(rest, '.')) {
                    size_t k = 0;
                    // Stops at 255 characters to leave room for the closing zero. The cast to
                    // unsigned char is needed because toupper is undefined for negative character
                    // values.
                    for (const char* c = rest; c < dot && k + 1 < kCodeSize; ++c, ++k)
                        mediumName[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
                    mediumName[k] = '\0';
                }
            }
            // Has to come after the splitting above, since the entries point at the buffers it
            // changes.
            writeModel(writer, "ExtendedCorrespondingStates", headerOf(set, ecs, nullptr), entries);
        }
    }
    return true;
}

}  // namespace Vedur
