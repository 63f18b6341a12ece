// SplitTableSolver: default record, critical data, option parsing and the
// reports shared by the linear and the bicubic table media; the source
// medium of their table generation.
#include "interpolation/SplitTableSolver.h"

#include <cstdarg>

#include "framework/FileReplace.h"
#include "framework/Globals.h"
#include "framework/MatrixFile.h"
#include "framework/OptionParser.h"
#include "framework/SolverMap.h"
#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/TableFileReader.h"
#include "interpolation/TableMediumShared.h"
#include "numerics/Spline1D.h"
#include "zelmo/vle.h"

namespace Vedur {

void SplitTableSet::derivePressureAxis() { splitTablePressureAxis(*this); }

// Fits cubic splines of pressure and surface tension over the saturation temperature.
// saturationPressureAt, sideByTemperatureCurve and surfaceTensionAt evaluate them, so this has to
// run after the three sample arrays are filled and again whenever they change. The temperatures
// must ascend strictly, because the spline divides by their differences.
void SplitTableSet::buildTemperatureCurves() {
    const int n = static_cast<int>(saturationTemperature.size());
    // Both arrays get the length of the samples even when there are too few to fit. The readers
    // repeat the test for two samples before they use a curve, so the zeros left here are not
    // evaluated.
    pressureOverTemperature_2.assign(saturationTemperature.size(), 0.0);
    sigmaOverTemperature_2.assign(saturationTemperature.size(), 0.0);
    if (n < 2) return;
    // End slopes of 1e30 ask the spline routine for natural ends, with a second derivative of zero
    // at the first and the last sample.
    NR_spline(saturationTemperature.data(), pressureOverTemperature.data(), n, 1e30, 1e30,
              pressureOverTemperature_2.data());
    NR_spline(saturationTemperature.data(), sigmaOverTemperature.data(), n, 1e30, 1e30,
              sigmaOverTemperature_2.data());
}

// Prepares the bubble and dew enthalpies over pressure that saturationEnthalpy evaluates. Lines
// already present are kept and only their second derivatives are computed; otherwise the row data
// supply them, so rowPressure, both enthalpy origins and criticalRow must be set before the call.
void SplitTableSet::buildSaturationLines() {
    // Those of a file without them run through the rows up to the critical
    // row.
    if (saturationPressure.empty() && criticalRow > 0 && static_cast<int>(rowPressure.size()) > criticalRow) {
        // Copies the rows from 0 up to and including the critical row: criticalRow = 3 gives four
        // samples. Only the length of rowPressure is tested above, so both origin arrays must
        // reach the critical row as well.
        const auto upToCritical = [&](const std::vector<double>& rows) {
            return std::vector<double>(rows.begin(), rows.begin() + criticalRow + 1);
        };
        saturationPressure = upToCritical(rowPressure);
        saturationBubble = upToCritical(leftEnthalpyOrigin);
        saturationDew = upToCritical(rightEnthalpyOrigin);
    }
    const int samples = static_cast<int>(saturationPressure.size());
    saturationBubble_2.assign(saturationPressure.size(), 0.0);
    saturationDew_2.assign(saturationPressure.size(), 0.0);
    // A single sample gives no interval to fit; its second derivative stays zero and
    // saturationEnthalpy then answers from the critical row.
    if (samples >= 2) {
        NR_spline(saturationPressure.data(), saturationBubble.data(), samples, 1e30, 1e30, saturationBubble_2.data());
        NR_spline(saturationPressure.data(), saturationDew.data(), samples, 1e30, 1e30, saturationDew_2.data());
    }
}

// Bubble or dew enthalpy at p, from the spline prepared by buildSaturationLines. Without row
// origins the answer is -1. Outside the sampled pressures the nearest end value is held instead of
// extrapolated.
double SplitTableSet::saturationEnthalpy(bool dew, double p) const {
    const std::vector<double>& origin = dew ? rightEnthalpyOrigin : leftEnthalpyOrigin;
    if (origin.empty()) return -1;
    const size_t n = saturationPressure.size();
    // Written as a negated comparison so that a NaN pressure also ends here. From the critical
    // pressure upwards each side answers with its own origin at the critical row.
    if (!(p < pCrit) || n < 2) return origin[static_cast<size_t>(criticalRow)];
    const std::vector<double>& h = dew ? saturationDew : saturationBubble;
    const double* x = saturationPressure.data();
    // The spline routine would continue the cubic of its end interval beyond the samples, so
    // pressures at or outside either end are answered before it is called.
    if (!(p > x[0])) return h.front();
    if (!(p < x[n - 1])) return h.back();
    double value;
    NR_splint(x, h.data(), (dew ? saturationDew_2 : saturationBubble_2).data(), static_cast<int>(n), p, &value);
    return value;
}


// Saturation pressure at T, from the fitted temperature curve if there is one, otherwise by a
// search through the first column of the left temperature table. The search expects that column to
// ascend with the row. With neither source the answer is -1.
double SplitTableSet::saturationPressureAt(double T, int highestRow) const {
    const int n = static_cast<int>(saturationTemperature.size());
    if (n >= 2) {
        // T is limited to the sampled temperatures, so a value outside them gives the pressure at
        // the nearer end of the curve.
        const double Tl = std::min(std::max(T, saturationTemperature.front()), saturationTemperature.back());
        double p = 0;
        NR_splint(saturationTemperature.data(), pressureOverTemperature.data(), pressureOverTemperature_2.data(), n,
                  Tl, &p);
        // The saturation states of the table lie between its first row and
        // its critical row.
        return std::min(std::max(p, rowPressure.front()), pCrit);
    }
    if (!leftT || rowPressure.size() < 2) return -1;
    if (T >= TCritTable) return pCrit;
    double** t = leftT.get();
    // Bisection for the row interval that holds T. With highestRow = 8 and T between rows 5 and 6,
    // mid runs 4, 6, 5 and ends with lo = 5, hi = 6. The lower limit of 1 for hi keeps row lo + 1
    // distinct from row lo; the table must have that row.
    int lo = 0, hi = std::max(highestRow, 1);
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (T - t[mid][0] >= 0)
            lo = mid;
        else
            hi = mid;
    }
    const double span = t[lo + 1][0] - t[lo][0];
    // A T below the first row gets weight 0 and so the pressure pMin. There is no upper limit: a T
    // above row highestRow but below TCritTable extends the last interval linearly. Two rows of
    // equal temperature also give 0 and avoid a division by zero.
    const double w = span != 0 ? std::max((T - t[lo][0]) / span, 0.0) : 0;
    // The rows are spaced evenly in the logarithm of pressure, but within an interval the pressure
    // is interpolated linearly. With a step of ln 2, lo = 3 and w = 0.5 the result is pMin * 8 *
    // 1.5 = 12 pMin, halfway between the rows at 8 pMin and 16 pMin.
    return pMin * std::exp(lo * logPressureStep) *
           (1 + w * (std::exp((lo + 1) * logPressureStep - lo * logPressureStep) - 1));
}

// Decides the side of a (p, T) state by the saturation curve in place of the side its table cell
// suggests: 0 at or above the saturation pressure (liquid), 1 below it (vapour). The cell's side
// is kept when it is negative, when there is no curve, or when T is NaN or outside the curve.
int SplitTableSet::sideByTemperatureCurve(double p, double T, int cellSide) const {
    const int n = static_cast<int>(saturationTemperature.size());
    if (cellSide < 0 || n < 2 || !(T >= saturationTemperature.front() && T <= saturationTemperature.back()))
        return cellSide;
    double pSat = 0;
    NR_splint(saturationTemperature.data(), pressureOverTemperature.data(), pressureOverTemperature_2.data(), n, T,
              &pSat);
    return p >= pSat ? 0 : 1;
}

// Surface tension at T, zero from Tc upwards and for a NaN temperature. The fitted curve has
// precedence; without one the values stored with the left rows are interpolated linearly.
double SplitTableSet::surfaceTensionAt(double T, double Tc) const {
    if (!(T < Tc)) return 0;
    const int n = static_cast<int>(saturationTemperature.size());
    double sigma = -1;
    if (n >= 2) {
        const std::vector<double>& x = saturationTemperature;
        if (T >= x.front()) {
            // Between the last sample and Tc the last sampled value is held, since T is limited to
            // the end of the curve.
            NR_splint(x.data(), sigmaOverTemperature.data(), sigmaOverTemperature_2.data(), n, std::min(T, x.back()),
                      &sigma);
        } else {
            // Below the curve: its end slope.
            double s0 = 0, slope = 0;
            // Value and slope are taken at the first sample and continued as a straight line. With
            // s0 = 0.010, a slope of -0.0002 and T five kelvin below the curve, sigma becomes
            // 0.011.
            NR_splint_1st(x.data(), sigmaOverTemperature.data(), sigmaOverTemperature_2.data(), n, x.front(), &s0,
                          &slope);
            sigma = s0 + slope * (T - x.front());
        }
    } else if (leftT && !leftSigma.empty()) {
        // The saturated rows (bubble temperature ascending with the row).
        double** t = leftT.get();
        // The search stops at the critical row, or earlier if fewer surface tensions are stored,
        // so lo + 1 stays inside leftSigma.
        const int last = std::min(criticalRow, static_cast<int>(leftSigma.size()) - 1);
        if (last <= 0 || T <= t[0][0]) {
            sigma = leftSigma[0];
        } else if (T >= t[last][0]) {
            sigma = leftSigma[static_cast<size_t>(last)];
        } else {
            // T lies strictly between rows 0 and last here, and each step keeps row lo at or below
            // T and row hi above it. The loop ends with two neighbouring rows.
            int lo = 0, hi = last;
            while (hi - lo > 1) {
                const int mid = (lo + hi) / 2;
                (T >= t[mid][0] ? lo : hi) = mid;
            }
            const double span = t[lo + 1][0] - t[lo][0];
            const double w = span > 0 ? (T - t[lo][0]) / span : 0;
            sigma = (1 - w) * leftSigma[static_cast<size_t>(lo)] + w * leftSigma[static_cast<size_t>(lo) + 1];
        }
    }
    // Turns the starting value -1, which remains when there is no source, into zero, together with
    // negative or non-finite results of the curve.
    return std::isfinite(sigma) && sigma > 0 ? sigma : 0;
}

// Reads the critical point from column 0 of the right-hand tables at the critical row, the column
// that lies on the row's enthalpy origin. Density, cp and kappa are reciprocals because the tables
// hold their inverses. beta and eta come from the caller. The right-hand tables must exist and
// criticalRow must be one of their rows.
CriticalPointData SplitTableSet::criticalRowPoint(double beta, double eta) const {
    const int r = criticalRow;
    CriticalPointData c;
    c.T = rightT.get()[r][0];
    c.p = pCrit;
    c.d = 1 / rightV.get()[r][0];
    c.h = rightEnthalpyOrigin[static_cast<size_t>(r)];
    c.s = rightS.get()[r][0];
    c.cp = 1 / rightCpInv.get()[r][0];
    c.beta = beta;
    c.kappa = 1 / rightKappaInv.get()[r][0];
    c.lambda = rightLambda.get()[r][0];
    c.eta = eta;
    return c;
}

namespace {

// Reports can be made without callbacks, so a null pointer gives a null instance name instead of
// being dereferenced.
const char* instanceNameOf(const CallbackFunctions* callbacks) { return callbacks ? callbacks->instanceName : nullptr; }

}  // namespace

// ---------------------------------------------------------------- construction

template <class Set>
SplitTableSolver<Set>::SplitTableSolver(const char* className, std::string mediumWord, std::string libraryWord,
                                        std::string optionText, int ncIn)
    : FluidSolver(std::move(mediumWord), std::move(libraryWord), std::move(optionText), ncIn),
      className_(className),
      dTFunction_(std::string(className) + "::compute1PProperties_dTxi"),
      saturationFunctionP_(std::string(className) + "::computeSaturationProperties_pxi"),
      saturationFunctionT_(std::string(className) + "::computeSaturationProperties_Txi") {}

template <class Set>
SplitTableSolver<Set>::~SplitTableSolver() {
    // This body runs before the base destructors, so whichever base declares these two pointers is
    // destroyed with both of them null.
    pT = TT = nullptr;
}

template <class Set>
void SplitTableSolver<Set>::makeDefaultRecord(const CallbackFunctions* callbacks) {
    // reportFile and refusesGeneratedGrid report through this record, so it has to exist before
    // tables are loaded or checked.
    defaultProperties = ConstructProperties(0, nc);
    defaultProperties->setMessageFunctions_Class(callbacks);
}

// Clears the pointer along with the record. Nothing may report through reportFile afterwards,
// because that dereferences defaultProperties.
template <class Set>
void SplitTableSolver<Set>::releaseDefaultRecord() {
    DestroyProperties(defaultProperties);
    defaultProperties = nullptr;
}

template <class Set>
typename SplitTableSolver<Set>::TableOptions SplitTableSolver<Set>::parseTableOptions(
    const CallbackFunctions* callbacks) {
    // The ranges start as NaN, and takeCreationRanges recognises a missing P= or H= by a low end
    // that is still NaN.
    TableOptions o;
    // Only gives ParseString a place to write; the value is not passed on in TableOptions.
    int exportCode = 0;
    std::string refusal;
    o.parsed = ParseString(options, &o.pLow, &o.pHigh, &o.nP, &o.hLow, &o.hHigh, &o.nH, &o.fileName, &o.sourceName,
                           &o.nSat, &o.sph, &exportCode, callbacks, &refusal) == 1;
    if (!o.parsed) noteConstructionProblem(refusal);
    return o;
}

template <class Set>
bool SplitTableSolver<Set>::refusesGridOptions(const CallbackFunctions* callbacks, TableKind kind) {
    // An empty text means the options are acceptable. Otherwise the same text is noted as the
    // reason for the failed construction and reported.
    const std::string refusal = gridOptionRefusal(options, kind);
    if (refusal.empty()) return false;
    noteConstructionProblem(refusal);
    // Forms the constructor's qualified name: a class name Foo is reported as Foo::Foo.
    const std::string constructorName = std::string(className_) + "::" + className_;
    outsideRegistryLock([&] {
        // The text is passed as an argument of "%s", so a percent sign in it is not read as a
        // format.
        terrInstanceClassID_c(callbacks, 2, instanceNameOf(callbacks), constructorName.c_str(), -2, "%s",
                              refusal.c_str());
    });
    return true;
}

// Tests the ranges in a fixed order and reports only the first one that fails. The members are set
// after all tests have passed, so a refusal leaves the earlier ranges and step counts untouched.
// An nSat of 10000 is still accepted, 10001 is refused.
template <class Set>
bool SplitTableSolver<Set>::takeCreationRanges(const TableOptions& o, const CallbackFunctions* callbacks,
                                               const char* tableWords) {
    char refusal[256] = "";
    if (std::isnan(o.pLow) || std::isnan(o.hLow))
        std::snprintf(refusal, sizeof refusal,
                      "The options P=[low:high:steps] and H=[low:high:steps] are needed to create %s.\n", tableWords);
    else if (o.pLow >= o.pHigh)
        std::snprintf(refusal, sizeof refusal, "low pressure = %g >= high pressure = %g\n", o.pLow, o.pHigh);
    else if (o.hLow >= o.hHigh)
        std::snprintf(refusal, sizeof refusal, "low enthalpy = %g >= high enthalpy = %g\n", o.hLow, o.hHigh);
    else if (o.nSat > 10000)
        std::snprintf(refusal, sizeof refusal, "Number of saturation property steps is invalid (nStepSat=%d).\n",
                      o.nSat);
    // The buffer starts empty and only a failed test writes to it, so its first character tells
    // whether there is a refusal.
    if (refusal[0]) {
        noteConstructionProblem(refusal);
        const std::string constructorName = std::string(className_) + "::" + className_;
        outsideRegistryLock([&] {
            terrInstanceClassID_c(callbacks, 2, instanceNameOf(callbacks), constructorName.c_str(), -2, "%s",
                                  refusal);
        });
        return false;
    }
    // These members belong to the base Set, which depends on the template parameter; without
    // this-> the compiler would not look them up there.
    this->pMin = o.pLow;
    this->pMax = o.pHigh;
    this->pressureSteps = o.nP;
    this->hMin = o.hLow;
    this->hMax = o.hHigh;
    this->enthalpySteps = o.nH;
    return true;
}

template <class Set>
void SplitTableSolver<Set>::copyCriticalDataToDefaultRecord() {
    // The solver's list of molar masses follows the value of the table set, so both agree once the
    // tables are in place.
    if (!molarMasses.empty()) molarMasses[0] = this->molarMass;
    prepareProperties(defaultProperties);
}

template <class Set>
void SplitTableSolver<Set>::prepareProperties(RefrigerantProperties* r) {
    // Every record prepared here takes its critical data from the getters' source, this solver, so
    // the tables have to be complete before a record is prepared.
    takeCriticalData(r, this->molarMass);
}

// ---------------------------------------------------------------- reports

template <class Set>
void SplitTableSolver<Set>::reportFile(bool fatal, const char* function, const std::string& message) const {
    outsideRegistryLock([&] {
        if (fatal)
            defaultProperties->fatalError_Class(function, "%s", message.c_str());
        else
            defaultProperties->error_Class(function, "%s", message.c_str());
    });
}

// Separates a missing FILENAME option from a file that cannot be found, so that the noted reason
// fits the case. Both end in the empty string, which the caller must test for before opening
// anything.
template <class Set>
std::string SplitTableSolver<Set>::loadPath(const std::string& fileName, const char* word) {
    const std::string path = tableFilePath(fileName);
    if (fileName.empty())
        noteConstructionProblem(std::string(word) + " needs the option FILENAME=<file>");
    else if (path.empty() || !Gb_FileExists(path.c_str()))
        noteConstructionProblem(missingTableFileText(fileName));
    else
        return path;
    return std::string();
}

template <class Set>
bool SplitTableSolver<Set>::refusesGeneratedGrid(const char* function) {
    const Set& t = *this;
    const int P = t.pressureSteps;
    // Two pressures per row cell, eight in the two cells next to the
    // critical row (where the properties change fastest).
    std::vector<std::pair<size_t, double>> isobars;
    // Cell i lies between rows i and i + 1, so P cells need P + 1 rows. With P = 10 and the
    // critical row 6, cells 5 and 6 get eight pressures each and the other eight cells two each,
    // 32 isobars in all.
    for (int i = 0; i < P; ++i) {
        const bool critical = i == t.criticalRow - 1 || i == t.criticalRow;
        for (double w : critical ? std::vector<double>{0.0625, 0.1875, 0.3125, 0.4375, 0.5625, 0.6875, 0.8125, 0.9375}
                                 : std::vector<double>{0.25, 0.75})
            isobars.emplace_back(static_cast<size_t>(i), w);
    }
    // tableGridFault asks for the isobars by index. Each call fills one row with its pressure and
    // with the enthalpies to test, each between the two column bounds that enclose it.
    const std::string fault = tableGridFault(*this, static_cast<int>(isobars.size()), [&](int k, GridCheckRow& row) {
        const size_t i = isobars[static_cast<size_t>(k)].first;
        const double w = isobars[static_cast<size_t>(k)].second;
        row.pLow = t.rowPressure[i];
        row.pHigh = t.rowPressure[i + 1];
        row.p = row.pLow + w * (row.pHigh - row.pLow);
        // The row is handed in by reference and may still hold the samples of another isobar.
        row.samples.clear();
        // Value at the sampled pressure, linear between rows i and i + 1: 100 and 200 with w =
        // 0.25 give 125.
        const auto at = [&](const std::vector<double>& a) { return a[i] + w * (a[i + 1] - a[i]); };
        // The liquid side from its far end, then the vapour side (a row whose
        // side starts beyond the range holds no states there).
        const auto add = [&](double h, double a, double b) {
            // The bounds are put in order here because a negative column step makes the next
            // column the lower one.
            if (h >= t.hMin && h <= t.hMax) row.samples.push_back({h, std::min(a, b), std::max(a, b)});
        };
        // With origin 200, step -10 and three columns, the samples are 182.5, 187.5, 192.5 and
        // 197.5. Running j and u downwards makes the enthalpy ascend towards the saturation line.
        const double oL = at(t.leftEnthalpyOrigin), sL = at(t.leftEnthalpyStep);
        for (int j = t.leftColumnCount - 2; j >= 0; --j)
            for (double u : {0.75, 0.25}) add(oL + (j + u) * sL, oL + (j + 1) * sL, oL + j * sL);
        // The right side starts at its own origin and runs outwards, so with a positive step the
        // enthalpies continue to ascend.
        const double oR = at(t.rightEnthalpyOrigin), sR = at(t.rightEnthalpyStep);
        for (int j = 0; j + 1 < t.rightColumnCount; ++j)
            for (double u : {0.25, 0.75}) add(oR + (j + u) * sR, oR + j * sR, oR + (j + 1) * sR);
        return true;
    });
    if (fault.empty()) return false;
    char grid[256];
    // The grid proposed in the report keeps the ranges and doubles both step counts: P = 10 is
    // proposed as 20.
    std::snprintf(grid, sizeof grid, "P=[%g:%g:%d],H=[%g:%g:%d]", t.pMin, t.pMax, 2 * P, t.hMin, t.hMax,
                  2 * t.enthalpySteps);
    const std::string text = gridFaultRefusal(fault, grid);
    noteConstructionProblem(text);
    outsideRegistryLock([&] { defaultProperties->fatalError_Class(function, "%s", text.c_str()); });
    return true;
}

// An opened file is left for the caller to close. On failure the same problem is noted as the
// construction's reason and reported, with a wording of its own for a file that was not found.
template <class Set>
FILE* SplitTableSolver<Set>::openTableFile(const std::string& path, bool fatal, const char* function) {
    std::string problem;
    FILE* file = openRegularTableFile(path, problem);
    if (!file) {
        noteConstructionProblem("File " + path + " " + problem);
        reportFile(fatal, function,
                   problem == "not found" ? "File " + path + " not found!\n"
                                          : "File " + path + " " + problem + "! File was not loaded!\n");
    }
    return file;
}

template <class Set>
void SplitTableSolver<Set>::refuseTableFile(const std::string& path, bool fatal, const char* function,
                                            const char* what) {
    noteConstructionProblem("File " + path + " does not contain " + what);
    reportFile(fatal, function, "File " + path + " does not contain " + what + "! File was not loaded!\n");
}

// A failed write is reported but not fatal, so the tables in memory remain usable. The text in
// what is put directly before the path and must read on into it.
template <class Set>
void SplitTableSolver<Set>::writeTableFile(const std::string& path, const char* function, const char* what,
                                           const std::function<bool(FILE*)>& write) const {
    if (!writeFileReplacing(path, write))
        reportFile(false, function, std::string(what) + " " + path + "\n");
    else
        TM_printf("Interpolation table saved to %s\n", path.c_str());
}

// The library must match exactly, while the medium word only has to contain one of the two words.
// createWord is tested first, so a medium word that contains both counts as creating.
template <class Set>
typename SplitTableSolver<Set>::RegistryWord SplitTableSolver<Set>::registryWord(
    const std::vector<std::string>& library, const std::vector<std::string>& medium, int n, const char* createWord,
    const char* loadWord) {
    if (n != 1 || library.empty() || medium.empty() || library[0] != "INTERPOLATION") return RegistryWord::other;
    if (medium[0].find(createWord) != std::string::npos) return RegistryWord::create;
    if (medium[0].find(loadWord) != std::string::npos) return RegistryWord::load;
    return RegistryWord::other;
}

template <class Set>
bool SplitTableSolver<Set>::acceptOneComponent(int& ncOut, int& fixedComposition) {
    ncOut = 1;
    fixedComposition = 0;
    return true;
}

// A static function has no solver and no default record, so the report goes straight to the
// callbacks of the registry test.
template <class Set>
void SplitTableSolver<Set>::reportMissingFile(const CallbackFunctions* callbacks, const char* className,
                                              const std::string& path) {
    outsideRegistryLock([&] {
        terrInstanceClassID_c(callbacks, 2, instanceNameOf(callbacks), className, -2, "%s not found.\n\n",
                              path.c_str());
    });
}

// ---------------------------------------------------------------- critical data

template <class Set>
double SplitTableSolver<Set>::reported(double value) const {
    // An allocated right-hand temperature table serves as the sign that tables exist.
    return this->rightT ? value : -1;
}

template <class Set>
double SplitTableSolver<Set>::pc_xi(const double*, RefrigerantProperties*) {
    return this->critical.p;
}
template <class Set>
double SplitTableSolver<Set>::Tc_xi(const double*, RefrigerantProperties*) {
    return reported(this->critical.T);
}
template <class Set>
double SplitTableSolver<Set>::dc_xi(const double*, RefrigerantProperties*) {
    return reported(this->critical.d);
}
template <class Set>
double SplitTableSolver<Set>::hc_xi(const double*, RefrigerantProperties*) {
    return reported(this->critical.h);
}
template <class Set>
double SplitTableSolver<Set>::sc_xi(const double*, RefrigerantProperties*) {
    return reported(this->critical.s);
}
template <class Set>
double SplitTableSolver<Set>::cpc_xi(const double*, RefrigerantProperties*) {
    return reported(this->critical.cp);
}
template <class Set>
double SplitTableSolver<Set>::betac_xi(const double*, RefrigerantProperties*) {
    return reported(this->critical.beta);
}
template <class Set>
double SplitTableSolver<Set>::kappac_xi(const double*, RefrigerantProperties*) {
    return reported(this->critical.kappa);
}
template <class Set>
double SplitTableSolver<Set>::lambdac_xi(const double*, RefrigerantProperties*) {
    return reported(this->critical.lambda);
}
template <class Set>
double SplitTableSolver<Set>::etac_xi(const double*, RefrigerantProperties*) {
    return reported(this->critical.eta);
}
template <class Set>
double SplitTableSolver<Set>::sigmac_xi(const double*, RefrigerantProperties*) {
    return reported(0);  // none at the critical point
}

// Answers false for a finite, positive pressure within the table's bounds, ends included. Other
// values, NaN among them, go to refusedSaturationInput, and the getter's full name is put together
// only in that case.
template <class Set>
bool SplitTableSolver<Set>::refusedGetterPressure(double p, const RefrigerantProperties* r, const char* getter) const {
    const TableBounds b = this->tableBounds();
    if (std::isfinite(p) && p >= b.pLow && p <= b.pHigh && p > 0) return false;
    return refusedSaturationInput(p, "pressure", r, (std::string(className_) + "::" + getter).c_str(), b.pLow,
                                  b.pHigh);
}

// ---------------------------------------------------------------- dT inputs

template <class Set>
void SplitTableSolver<Set>::compute1PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* r) {
    refuseDensityTemperature(d, T, r, dTFunction_.c_str());
}

template <class Set>
void SplitTableSolver<Set>::compute1PProperties_Thxi(double T, double h, const double* xi, RefrigerantProperties* r) {
    // The character tells the shared search which property the next argument holds, here the
    // enthalpy; compute1PProperties_Tsxi passes 's' for the entropy.
    tableStateAtTemperature(*this, T, 'h', h, xi, r, "SplitTableSolver::compute1PProperties_Thxi");
}

template <class Set>
void SplitTableSolver<Set>::compute1PProperties_Tsxi(double T, double s, const double* xi, RefrigerantProperties* r) {
    tableStateAtTemperature(*this, T, 's', s, xi, r, "SplitTableSolver::compute1PProperties_Tsxi");
}

template <class Set>
void SplitTableSolver<Set>::setSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* r) {
    // The base step comes first because it writes the given density into the record; the refusal
    // can be restored only after that.
    FluidSolver::setSaturationProperties_dxi(d, xi, r);
    keepSaturationDensityRefusal(r);
}

template <class Set>
void SplitTableSolver<Set>::setVLE_Thxi(double T, double h, const double* xi, RefrigerantProperties* r) {
    // The collector has to exist before the base step starts, so that it covers the messages made
    // there. They are released as a log line once the step has ended.
    MessageCollector probe;
    FluidSolver::setVLE_Thxi(T, h, xi, r);
    probe.releaseAsLog();
}

template <class Set>
void SplitTableSolver<Set>::setVLE_Tsxi(double T, double s, const double* xi, RefrigerantProperties* r) {
    MessageCollector probe;
    FluidSolver::setVLE_Tsxi(T, s, xi, r);
    probe.releaseAsLog();
}

// ---------------------------------------------------------------- source of a generation

bool SplitTableSource::create(const std::string& name, int flags, const char* instanceText) {
    // On failure the reason is kept for failure(), so the caller needs only the false result to
    // give up.
    outsideRegistryLock(
        [&] { object = Vedur_VLEFluid_createExternalObject(name.c_str(), flags, nullptr, 1, instanceText); });
    if (!object) failure_ = "the source medium " + name + " cannot be opened";
    silenceSourceMessages(object);
    return object != nullptr;
}

// May be called repeatedly: fatal releases the source early, and the destructor then finds a null
// pointer and returns.
void SplitTableSource::release() {
    if (!object) return;
    // The member is cleared before the lock is released for the destruction, so object never
    // refers to a source that is being destroyed.
    void* o = object;
    object = nullptr;
    outsideRegistryLock([&] { Vedur_VLEFluid_destroyExternalObject(o); });
}

// The source is gone before the message is formatted, so the arguments must not point into memory
// it owns. The formatted text is kept as the reason of the failure.
bool SplitTableSource::fatal(const char* format, ...) {
    release();
    va_list args;
    va_start(args, format);
    failure_ = fatalErrorOutsideRegistryLock(record_, generationName_, format, args);
    va_end(args);
    return false;
}

// The state is returned even when the source gave no usable answer. A failure is only noted, so a
// generation can continue and report its failures together through refusesFailedSource.
SourceSaturation SplitTableSource::saturation(double p, bool checked) {
    const SourceSaturation r = sourceSaturation(object, p);
    if (checked && !SourceFailures::answeredSaturation(p, pcSource, r.hB, r.hD, r.TB, r.dB, r.dD))
        failures.note(p, "the saturation state at p=%g Pa", p);
    return r;
}

// Answers false when no failure was noted, and true once the failures have been reported.
bool SplitTableSource::refusesFailedSource(double pHigh) {
    if (failures.count == 0) return false;
    // This text has to be complete before fatal is called, because it is made with the source
    // object that fatal releases.
    const std::string text = failures.refusal(object, pHigh);
    return !fatal("%s", text.c_str());
}

// The member templates are defined in this source file, so each table set in use needs its
// instantiation here; a further one would otherwise fail to link.
template class SplitTableSolver<LinearTableSet>;
template class SplitTableSolver<BicubicTableSet>;

}  // namespace Vedur
