// HelmholtzSolver: registry test and visible-name list, construction with its
// options, initialisation of equation of state, transport model, saturation
// table and reference state, and the preparation of records.
#include "helmholtz/HelmholtzSolver.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include "framework/Globals.h"
#include "framework/NameLists.h"
#include "framework/StringUtils.h"
#include "helmholtz/HelmholtzDatabase.h"
#include "helmholtz/HelmholtzRefrigerant.h"
#include "helmholtz/HelmholtzJSON.h"

char** Globals_visibleHelmholtzVLEFluidNames = nullptr;
char** Globals_visibleHelmholtzVLEFluidNamesCapitalLetters = nullptr;
int Globals_visibleHelmholtzVLEFluidNamesLength = 0;

namespace Vedur {

using namespace Helmholtz;

namespace {

std::mutex& nameListMutex() {
    static std::mutex m;
    return m;
}
// File stems of the user fluids, parallel to the first names of the list.
std::vector<std::string>& userStems() {
    static auto* stems = new std::vector<std::string>();
    return *stems;
}

void freeNameLists() {
    std::lock_guard<std::mutex> guard(nameListMutex());
    for (int i = 0; i < Globals_visibleHelmholtzVLEFluidNamesLength; ++i) {
        delete[] Globals_visibleHelmholtzVLEFluidNames[i];
        delete[] Globals_visibleHelmholtzVLEFluidNamesCapitalLetters[i];
    }
    delete[] Globals_visibleHelmholtzVLEFluidNames;
    delete[] Globals_visibleHelmholtzVLEFluidNamesCapitalLetters;
    Globals_visibleHelmholtzVLEFluidNames = nullptr;
    Globals_visibleHelmholtzVLEFluidNamesCapitalLetters = nullptr;
    Globals_visibleHelmholtzVLEFluidNamesLength = 0;
    userStems().clear();
}

char* duplicate(const std::string& text) {
    char* copy = new char[text.size() + 1];
    memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// How far a computed saturation table may lie from the equation of state
// at its check points: 1e-3 in pressure is about 0.005 K at the lowest
// temperature of a fluid, where the pressure changes fastest (PROPANE:
// 80 points within 4e-4, 50 points 2e-3 off, 31 points 1.3e-2).
constexpr double kTableTolerance_T = 0.01;  // K
constexpr double kTableTolerance_p = 1e-3;  // relative

// A RECALCULATE_EXACTLY= value: a decimal integer in 11..9999, else 0.
int pointCountOption(const std::string& token) {
    const std::string value = token.substr(token.rfind('=') + 1);
    if (value.empty()) return 0;
    char* end = nullptr;
    errno = 0;
    const long n = strtol(value.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || n < 11 || n > 9999) return 0;
    return static_cast<int>(n);
}

}  // namespace

// ---------------------------------------------------------------- name list

int HelmholtzSolver::getdir(const std::string& dir, std::vector<std::string>& files) {
    DIR* d = opendir(dir.c_str());
    if (!d) {
        const int error = errno;
        tlog_c("Error(%d) opening %s\n", error, dir.c_str());
        return error;
    }
    while (dirent* entry = readdir(d)) files.push_back(entry->d_name);
    closedir(d);
    return 0;
}

void HelmholtzSolver::InitializeNameList() {
    std::lock_guard<std::mutex> guard(nameListMutex());
    if (Globals_visibleHelmholtzVLEFluidNames) return;
    registerGlobalListRelease(&freeNameLists);
    std::vector<std::string> names;
    // User coefficient files "VLEFluid_<stem>.json", listed as "User_<stem>".
    for (const std::string& folder : Gb_dataFolders()) {
        std::vector<std::string> entries;
        getdir(folder, entries);
        std::sort(entries.begin(), entries.end());
        for (const std::string& e : entries) {
            static const std::string prefix = "VLEFluid_", suffix = ".json";
            if (e.size() <= prefix.size() + suffix.size() || e.compare(0, prefix.size(), prefix) != 0 ||
                e.compare(e.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string stem = e.substr(prefix.size(), e.size() - prefix.size() - suffix.size());
            if (!isSafeCoefficientFileName(stem.c_str())) continue;
            // The first folder that holds a file gives it (as reading does).
            if (std::find(userStems().begin(), userStems().end(), stem) != userStems().end()) continue;
            names.push_back("User_" + stem);
            userStems().push_back(stem);
        }
    }
    for (int i = 0; i < helmholtzDatabase_size; ++i) names.push_back(helmholtzDatabase[i].fluidName);
    const int n = static_cast<int>(names.size());
    Globals_visibleHelmholtzVLEFluidNames = new char*[n > 0 ? n : 1];
    Globals_visibleHelmholtzVLEFluidNamesCapitalLetters = new char*[n > 0 ? n : 1];
    for (int i = 0; i < n; ++i) {
        Globals_visibleHelmholtzVLEFluidNames[i] = duplicate(names[static_cast<size_t>(i)]);
        std::string upper = names[static_cast<size_t>(i)];
        Gb_toUpcase(upper, 0, -1);
        Globals_visibleHelmholtzVLEFluidNamesCapitalLetters[i] = duplicate(upper);
    }
    Globals_visibleHelmholtzVLEFluidNamesLength = n;
}

int HelmholtzSolver::mediumExists(const char* mediumName) {
    if (!mediumName) return 0;
    InitializeNameList();
    std::lock_guard<std::mutex> guard(nameListMutex());
    for (int i = 0; i < Globals_visibleHelmholtzVLEFluidNamesLength; ++i)
        if (strcmp(Globals_visibleHelmholtzVLEFluidNamesCapitalLetters[i], mediumName) == 0) return 1;
    return 0;
}

std::string HelmholtzSolver::userFileStem(const std::string& upperCaseName) {
    InitializeNameList();
    std::lock_guard<std::mutex> guard(nameListMutex());
    // The user names come first, in the order of userStems().
    for (size_t i = 0; i < userStems().size(); ++i)
        if (upperCaseName == Globals_visibleHelmholtzVLEFluidNamesCapitalLetters[i]) return userStems()[i];
    return "";
}

std::string HelmholtzSolver::equationOfStateMedium(const std::string& upperCaseName) {
    return upperCaseName.compare(0, 5, "USER_") == 0 ? "USER_" + userFileStem(upperCaseName) : upperCaseName;
}

bool HelmholtzSolver::ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                                  std::vector<std::string>&, int& n, int& ncOut,
                                                  std::vector<double>&, int& fixedComposition,
                                                  const CallbackFunctions*) {
    if (n != 1 || library.empty() || library[0] != "VEDUR" || medium.empty()) return false;
    if (!mediumExists(medium[0].c_str())) return false;
    ncOut = 1;
    fixedComposition = 0;
    return true;
}

FluidSolver* HelmholtzSolver::construct(const SolverConstruction& c) {
    std::unique_ptr<HelmholtzSolver> solver(
        new HelmholtzSolver(c.medium[0], c.library[0], c.options[0], c.ncOut, c.callbacks));
    // A fluid whose coefficients could not be set up gives no solver, nor
    // one whose saturation table ends before the critical point (its
    // options asked for a table that could not be computed).
    if (!solver->usable() || solver->saturationTable->FailedAtTemperature > 0) return nullptr;
    // A table computed with the points an option asks for is checked by its
    // result: too few points give a curve that no spline follows.
    if (solver->recalculateSaturationTable) {
        const std::string miss = solver->saturationTableMiss();
        if (!miss.empty()) {
            solver->defaultProperties->error_Class(
                "HelmholtzSolver::saturationTable",
                "The saturation table of %d points computed for %s misses the equation of state: %s. The medium "
                "is not built (RECALCULATE_EXACTLY= with more points gives a table that agrees).\n",
                solver->saturationTable->DimArraySaturation, solver->mediumName.c_str(), miss.c_str());
            return nullptr;
        }
    }
    return solver.release();
}

std::string HelmholtzSolver::saturationTableMiss() {
    SplineInterpolationForSaturationProperties& table = *saturationTable;
    const HelmholtzCoefficients& c = coefficients();
    char text[256];
    // The critical point: the table's last state is a state of the selected
    // equation (a further set of a fluid, and a pseudo-pure fluid whose
    // bubble pressure peaks before it, end elsewhere than the fluid's
    // record says).
    const double Tc = table.CricondenbarState.T, pc = table.CricondenbarState.p;
    double pcEquation = -1;
    equationOfState->getState(table.CricondenbarState.d, Tc, &pcEquation, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr);
    if (!(std::fabs(pc / pcEquation - 1) <= kTableTolerance_p)) {
        std::snprintf(text, sizeof text, "critical pressure %.6g Pa in the table, %.6g Pa from the equation", pc,
                      pcEquation);
        return text;
    }
    // The lowest temperature and interior temperatures: the saturation
    // pressure at T, and the saturation temperature at that pressure.
    const double Tlow = table.LowestTemperature;
    for (double f : {0.0, 0.1, 0.3, 0.5, 0.7, 0.85, 0.95}) {
        const double T = Tlow + f * (Tc - Tlow);
        StatePointData tableBubble, tableDew, bubble, dew;
        table.SetSaturationProperties_T(T, &tableBubble, &tableDew, nullptr);
        bubble.d = tableBubble.d;
        dew.d = tableDew.d;
        if (!table.CalculateSaturationProperties(T, &bubble, &dew) || !(bubble.p > 0)) continue;
        const double p = c.PseudoPureFluid ? bubble.p : dew.p;
        const double pTable = c.PseudoPureFluid ? tableBubble.p : tableDew.p;
        if (!(std::fabs(pTable / p - 1) <= kTableTolerance_p)) {
            std::snprintf(text, sizeof text, "saturation pressure at %.6g K %.6g Pa in the table, %.6g Pa from the equation",
                          T, pTable, p);
            return text;
        }
        StatePointData atBubble, atDew;
        table.SetSaturationProperties_p(p, &atBubble, &atDew, nullptr);
        const double Ttable = c.PseudoPureFluid ? atBubble.T : atDew.T;
        if (!(std::fabs(Ttable - T) <= kTableTolerance_T)) {
            std::snprintf(text, sizeof text, "saturation temperature at %.6g Pa %.6g K in the table, %.6g K from the equation",
                          p, Ttable, T);
            return text;
        }
    }
    return "";
}

// ---------------------------------------------------------------- construction

HelmholtzSolver::HelmholtzSolver(std::string medium, std::string library, std::string optionText, int ncIn,
                                 const CallbackFunctions* callbacks)
    : FluidSolver(std::move(medium), std::move(library), std::move(optionText), ncIn) {
    failedCallsGiveNoValue = true;
    for (const std::string& token : split(options, ',')) {
        if (token.find("EOS=") != std::string::npos) {
            eosName = token.size() > 4 ? token.substr(4) : std::string();
        } else if (token.find("RECALCULATE_EXACTLY=") != std::string::npos) {
            if (const int n = pointCountOption(token)) {
                recalculateSaturationTable = true;
                numberOfSatTablePoints = n;
            }
        } else if (token == "RECALCULATE_EXACTLY") {
            recalculateSaturationTable = true;
            numberOfSatTablePoints = 2500;
        } else if (token == "RECALCULATE") {
            recalculateSaturationTable = true;
        } else if (token == "REBUILDPRECALCULATEDTABLES") {
            rebuildPrecalculatedTables = true;
        } else if (token == "EXPORTJSONFORMAT") {
            exportJSON_ = true;
        }
    }
    densityFinder_pT.reset(new CBrent<HelmholtzSolver>(this, &HelmholtzSolver::ResidualPressure_pT, 1e-9));
    setupCNewton2Solver(&temperatureFinder_pd, &HelmholtzSolver::ResidualPressure_pd_newton, 1e-9, 1e-9);
    defaultProperties = FluidSolver::ConstructProperties(0, nc);
    if (!defaultProperties) return;
    defaultProperties->setComputeTransportProperties(transportPropertiesAvailable);
    defaultProperties->setMessageFunctions_Class(callbacks);
    Initialize(defaultProperties);
    if (!usable()) return;
    // (Below half the equation's lowest temperature nothing is computed.)
    takeEquationRange(*this, *coefficients().SelectedEOS);
    prepareProperties(defaultProperties);
    InitializeBroyden();
    if (rebuildPrecalculatedTables) writePrecalculatedTables(callbacks);
    if (exportJSON_) writeCoefficientsFromJSONFile(this->mediumName.c_str(), coefficients(), callbacks);
}

void HelmholtzSolver::takeEquationRange(FluidSolver& solver, const Helmholtz::EquationOfStateCoefficients& set) {
    solver.range.Tmin = set.TemperatureMin;
    solver.range.Tmax = set.TemperatureMax;
    if (set.PressureMax_SI > 0) solver.range.pmax = set.PressureMax_SI;
    solver.range.consequence = "the equation of state is extrapolated";
}

HelmholtzSolver::~HelmholtzSolver() {
    if (defaultProperties) FluidSolver::DestroyProperties(defaultProperties);
    // The table and the transport model refer to the equation of state.
    saturationTable.reset();
    transportModel.reset();
    equationOfState.reset();
}

void HelmholtzSolver::Initialize(RefrigerantProperties* properties) {
    HelmholtzRefrigerantRequest request;
    request.mediumName = mediumName;
    request.eosMedium = equationOfStateMedium(mediumName);
    request.eosName = eosName;
    request.recalculate = recalculateSaturationTable;
    request.numberOfSatTablePoints = numberOfSatTablePoints;
    request.options = options;
    const HelmholtzRefrigerant model{equationOfState, transportModel, saturationTable, transportPropertiesAvailable};
    const bool built = buildHelmholtzRefrigerant(model, request, properties, [this](ReferenceStates state) {
        prepareProperties(defaultProperties);
        if (state == OTH) {
            const HelmholtzCoefficients& c = coefficients();
            FluidSolver::setState_pTxi(c.p_reference_SI, c.T_reference, nullptr, defaultProperties);
        }
        return defaultProperties->d;
    });
    if (!built) return;
    const HelmholtzCoefficients& c = coefficients();
    molarMasses[0] = c.MolarMass_SI;
    tripleTemperature_ = saturationTable->LowestTemperature;
    triplePressure_ = saturationTable->TriplePointPressure;
    TT = &tripleTemperature_;
    pT = &triplePressure_;
    // The bubble row of a pure fluid holds liquid pressures computed from
    // densities, which lose their precision at the lowest pressures.
    lowestSaturationPressure_ = c.PseudoPureFluid ? std::min(saturationTable->at(1, 0), saturationTable->at(2, 0))
                                                  : saturationTable->at(2, 0);
}

void HelmholtzSolver::prepareProperties(RefrigerantProperties* r) {
    if (!usable()) {
        FluidSolver::prepareProperties(r);
        return;
    }
    copyRefrigerantCriticalBlock(*equationOfState, *saturationTable, r);
    if (r->computeTransportProperties && !transportPropertiesAvailable)
        r->error_Class("HelmholtzSolver::prepareProperties", "Transport properties are not available for %s.\n",
                       mediumName.c_str());
}

void HelmholtzSolver::InitializeBroyden() {
    const double pc = defaultProperties->pc;
    broyden_ps.reset(new CBroyden<HelmholtzSolver, 2>(2, &HelmholtzSolver::OAE_ps, &HelmholtzSolver::JacobiMatrix_ps,
                                                     nullptr, 1e-10, 1e-11 * pc, this));
    broyden_ph.reset(new CBroyden<HelmholtzSolver, 2>(2, &HelmholtzSolver::OAE_ph, &HelmholtzSolver::JacobiMatrix_ph,
                                                     nullptr, 1e-7, 1e-11 * pc, this));
}

void HelmholtzSolver::writePrecalculatedTables(const CallbackFunctions* callbacks) {
    writePrecalculatedSaturationTables(defaultProperties, callbacks);
}

}  // namespace Vedur
