// The part of the split-table media (linear and bicubic) that does not
// depend on how a table is interpolated: the default record and its
// critical data, the option parsing of a creating or loading medium word,
// the refusal of density-temperature inputs, the reports made outside the
// registry lock, and the source medium of a table generation. Set is the
// medium's table set (a SplitTableSet).
#pragma once

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "framework/FluidSolver.h"
#include "interpolation/SplitTableSet.h"
#include "interpolation/TableGridOptions.h"
#include "interpolation/TableMediumShared.h"

namespace Vedur {


// The source medium of a table generation: an external object of the
// library, created and destroyed with lock_solvermap released (both take
// that lock), and the fatal report that ends a generation, made after the
// source is released.
class SplitTableSource {
public:
    SplitTableSource(const SplitTableSource&) = delete;
    SplitTableSource& operator=(const SplitTableSource&) = delete;
    ~SplitTableSource() { release(); }
    void release();
    // Why the generation failed (empty while it has not).
    const std::string& failure() const { return failure_; }

protected:
    // Reports go through record under the function name generationName.
    SplitTableSource(const RefrigerantProperties* record, const char* generationName)
        : record_(record), generationName_(generationName) {}
    // Creates the source medium name (flags and instance text as the
    // external object interface takes them); false when it cannot be made.
    bool create(const std::string& name, int flags, const char* instanceText);
    // Releases the source, reports the formatted text at level 2 and
    // answers false.
    bool fatal(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The saturation states at p; with checked, counted as a failure when
    // the source gives none.
    SourceSaturation saturation(double p, bool checked = true);
    // Ends a generation in which the source failed (failures not empty) with
    // its report; false then.
    bool refusesFailedSource(double pHigh);

    void* object = nullptr;
    double pcSource = 0;
    SourceFailures failures;

private:
    const RefrigerantProperties* record_;
    const char* generationName_;
    std::string failure_;
};

template <class Set>
class SplitTableSolver : public FluidSolver, public Set {
public:
    ~SplitTableSolver() override;

    void prepareProperties(RefrigerantProperties* props) override;

    // The reported critical point (the critical row's, or the source's when
    // the range ends below its critical pressure); -1 without tables
    // (pc_xi: 0). No surface tension at the critical point.
    double dc_xi(const double* xi, RefrigerantProperties* props) override;
    double hc_xi(const double* xi, RefrigerantProperties* props) override;
    double pc_xi(const double* xi, RefrigerantProperties* props) override;
    double sc_xi(const double* xi, RefrigerantProperties* props) override;
    double Tc_xi(const double* xi, RefrigerantProperties* props) override;
    double cpc_xi(const double* xi, RefrigerantProperties* props) override;
    double betac_xi(const double* xi, RefrigerantProperties* props) override;
    double kappac_xi(const double* xi, RefrigerantProperties* props) override;
    double lambdac_xi(const double* xi, RefrigerantProperties* props) override;
    double etac_xi(const double* xi, RefrigerantProperties* props) override;
    double sigmac_xi(const double* xi, RefrigerantProperties* props) override;

    // Stores d and T and reports once per record that these inputs are not
    // taken.
    void compute1PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* props) override;
    // (T, h) and (T, s): the pressure among the table's own (see
    // tableStateAtTemperature).
    void compute1PProperties_Thxi(double T, double h, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_Tsxi(double T, double s, const double* xi, RefrigerantProperties* props) override;
    // The saturation step of a (T, h) or (T, s) state decides its phase
    // only: a temperature beyond the table's saturation lines leaves them -1
    // (the state is then one of the one-phase states, refused with a message
    // where the table has none), its probe reports to a log line.
    // A saturation state at a density the table refused keeps -1 in both
    // saturated densities too (the step writes the density given into the
    // saturated state it found).
    void setSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* props) override;
    void setVLE_Thxi(double T, double h, const double* xi, RefrigerantProperties* props) override;
    void setVLE_Tsxi(double T, double s, const double* xi, RefrigerantProperties* props) override;
    // The source is a pure fluid: a (p, T) state has one phase. One whose
    // T lies between the two sides' saturation temperatures (which differ
    // by the table's error) is the one-phase state of the side of their
    // mean, not a mixture.
    void compute2PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* props) override {
        props->isTwoPhase = false;
        compute1PProperties_pTxi(p, T, xi, props);
    }

    // Name of the saturation step by temperature or by pressure in messages.
    const char* saturationFunction(bool temperature) const {
        return temperature ? saturationFunctionT_.c_str() : saturationFunctionP_.c_str();
    }

protected:
    // className names the medium in its reports ("<className>::...").
    SplitTableSolver(const char* className, std::string mediumWord, std::string libraryWord, std::string optionText,
                     int nc);
    // The default record is made by the medium's own constructor and
    // released by its destructor: a call of the virtual ConstructProperties
    // from this class's constructor would not reach the medium's record type.
    void makeDefaultRecord(const CallbackFunctions* callbacks);
    void releaseDefaultRecord();

    // What the option text of a creating or loading medium word holds; the
    // ranges stay NaN where the text lacks them.
    struct TableOptions {
        bool parsed = false;
        double pLow = NAN, pHigh = NAN, hLow = NAN, hHigh = NAN;
        int nP = 0, nH = 0, nSat = 0, sph = 0;
        std::string fileName, sourceName;
    };
    // A refused option text is noted as the reason of a failed construction.
    TableOptions parseTableOptions(const CallbackFunctions* callbacks);
    // The grid options of a creating word read strictly (TableGridOptions.h):
    // true after a level-2 report of what they lack, noted as the reason.
    bool refusesGridOptions(const CallbackFunctions* callbacks, TableKind kind);
    // Stores the ranges of P= and H= with their step counts and answers true;
    // refuses at level 2 (answering false) when either is missing ("... are
    // needed to create <tableWords>.") or empty.
    bool takeCreationRanges(const TableOptions& o, const CallbackFunctions* callbacks, const char* tableWords);
    // Molar mass and critical data of the default record from the tables.
    void copyCriticalDataToDefaultRecord();
    // A report through the default record (fatal or not) with lock_solvermap
    // released around it.
    void reportFile(bool fatal, const char* function, const std::string& message) const;
    // The existing file a loading medium word's FILENAME value names, or
    // empty after noting why there is none.
    std::string loadPath(const std::string& fileName, const char* word);
    // Opens a table file for reading, or reports "File <path> not found!"
    // (fatal or not), notes it and answers null.
    // The check of a generated table: states sampled in every cell of both
    // sides (two pressures per row interval, two column coordinates per
    // column, within the enthalpy range) as tableGridFault takes them; true,
    // after the fatal report of function naming the cell and a finer grid,
    // when a cell does not represent the source (the caller then drops the
    // tables).
    bool refusesGeneratedGrid(const char* function);
    FILE* openTableFile(const std::string& path, bool fatal, const char* function);
    // Notes and reports (at level 1, or fatal) that path holds no valid
    // tables: "File <path> does not contain <what>! File was not loaded!".
    void refuseTableFile(const std::string& path, bool fatal, const char* function, const char* what);
    // Writes a table file through a temporary file that replaces path only
    // when write succeeded; otherwise reports "<what> <path>" at level 1.
    void writeTableFile(const std::string& path, const char* function, const char* what,
                        const std::function<bool(FILE*)>& write) const;

    // The first steps of a registry test: one component of library
    // "INTERPOLATION" whose medium word contains createWord (accepted) or
    // loadWord (a file test follows); anything else is refused.
    enum class RegistryWord { other, create, load };
    static RegistryWord registryWord(const std::vector<std::string>& library, const std::vector<std::string>& medium,
                                     int n, const char* createWord, const char* loadWord);
    // An accepted registry test: one component, composition not fixed.
    static bool acceptOneComponent(int& ncOut, int& fixedComposition);
    // Level-2 report of a registry test that did not find a table file.
    static void reportMissingFile(const CallbackFunctions* callbacks, const char* className, const std::string& path);

    // A reported critical value: -1 without tables.
    double reported(double value) const;

    const char* const className_;

    // A pressure a saturation getter refuses: reported through r as a
    // message of <className>::<getter>; true.
    bool refusedGetterPressure(double p, const RefrigerantProperties* r, const char* getter) const;

private:
    std::string dTFunction_, saturationFunctionP_, saturationFunctionT_;
};

}  // namespace Vedur
