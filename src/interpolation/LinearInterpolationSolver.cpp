// LinearInterpolationSolver: registry test, construction from the options,
// information record, critical data, the refusal of density-temperature
// inputs and the table descriptor.
#include "interpolation/LinearInterpolationSolver.h"

#include <cmath>
#include <cstdio>

#include "framework/Globals.h"
#include "framework/OptionParser.h"
#include "framework/SolverMap.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/TableMediumShared.h"

namespace Vedur {

const LinearTablePair linearTablePairs[kLinearTableCount] = {
    {"temperature", &LinearTableSet::leftT, &LinearTableSet::rightT},
    {"specific volume", &LinearTableSet::leftV, &LinearTableSet::rightV},
    {"specific entropy", &LinearTableSet::leftS, &LinearTableSet::rightS},
    {"1/cp", &LinearTableSet::leftCpInv, &LinearTableSet::rightCpInv},
    {"1/beta", &LinearTableSet::leftBetaInv, &LinearTableSet::rightBetaInv},
    {"1/kappa", &LinearTableSet::leftKappaInv, &LinearTableSet::rightKappaInv},
    {"speed of sound", &LinearTableSet::leftW, &LinearTableSet::rightW},
    {"dynamic viscosity", &LinearTableSet::leftEta, &LinearTableSet::rightEta},
    {"thermal conductivity", &LinearTableSet::leftLambda, &LinearTableSet::rightLambda},
};

void LinearTableSet::derivePressureAxis() { splitTablePressureAxis(*this); }

namespace {

const char* const kClassName = "LinearInterpolationSolver";
const char* const kConstructorName = "LinearInterpolationSolver::LinearInterpolationSolver";

const char* instanceNameOf(const CallbackFunctions* callbacks) { return callbacks ? callbacks->instanceName : nullptr; }

}  // namespace

// ---------------------------------------------------------------- registry

bool LinearInterpolationSolver::ThisSolverMightBeApplicable(std::vector<std::string>& library,
                                                            std::vector<std::string>& medium,
                                                            std::vector<std::string>& options, int& n, int& ncOut,
                                                            std::vector<double>&, int& fixedComposition,
                                                            const CallbackFunctions* callbacks) {
    if (n != 1 || library.empty() || medium.empty() || library[0] != "INTERPOLATION") return false;
    const auto accept = [&] {
        ncOut = 1;
        fixedComposition = 0;
        return true;
    };
    if (medium[0].find("CREATELINEAR") != std::string::npos) return accept();
    if (medium[0].find("LOADLINEAR") == std::string::npos) return false;
    const std::string name = leadingFileName(options.empty() ? std::string() : options[0]);
    if (name.empty()) return false;
    std::string tested = name;
    bool found = false;
    if (isBareName(name)) {
        const char* dataPath = Gb_cachedDataPath() ? Gb_cachedDataPath() : Gb_getDataPath();
        if (dataPath) {
            tested = std::string(dataPath) + "/" + name;
            found = Gb_FileExists(tested.c_str()) != 0;
        }
    } else {
        found = Gb_FileExists(tested.c_str()) != 0;
    }
    if (found) return accept();
    outsideRegistryLock([&] {
        terrInstanceClassID_c(callbacks, 2, instanceNameOf(callbacks), kClassName, -2, "%s not found.\n\n",
                              tested.c_str());
    });
    return false;
}

FluidSolver* LinearInterpolationSolver::construct(const SolverConstruction& c) {
    return new LinearInterpolationSolver(c.medium[0], c.library[0], c.options.empty() ? std::string() : c.options[0],
                                         c.ncOut, c.callbacks);
}

// ---------------------------------------------------------------- construction

LinearInterpolationSolver::LinearInterpolationSolver(std::string mediumWord, std::string libraryWord,
                                                     std::string optionText, int ncIn,
                                                     const CallbackFunctions* callbacks)
    : FluidSolver(std::move(mediumWord), std::move(libraryWord), std::move(optionText), ncIn) {
    defaultProperties = ConstructProperties(0, nc);
    defaultProperties->setMessageFunctions_Class(callbacks);
    const auto refuse = [&](bool pressure, double a, double b) {
        outsideRegistryLock([&] {
            if (pressure)
                terrInstanceClassID_c(callbacks, 2, instanceNameOf(callbacks), kConstructorName, -2,
                                      "low pressure = %g >= high pressure = %g\n", a, b);
            else
                terrInstanceClassID_c(callbacks, 2, instanceNameOf(callbacks), kConstructorName, -2,
                                      "low enthalpy = %g >= high enthalpy = %g\n", a, b);
        });
    };

    const bool create = mediumName == "CREATELINEAR";
    if (create || mediumName == "LOADLINEAR") {
        // The parser writes only the items present: NaN marks a missing range.
        double pLow = NAN, pHigh = NAN, hLow = NAN, hHigh = NAN;
        int nP = 0, nH = 0, nSat = 0, sph = 0, exportCode = 0;
        std::string fileName, sourceName;
        const int parsed = ParseString(options, &pLow, &pHigh, &nP, &hLow, &hHigh, &nH, &fileName, &sourceName, &nSat,
                                       &sph, &exportCode, callbacks);
        if (sph == 1) numericDensityDerivatives = true;
        if (parsed == 1 && !create && !fileName.empty()) {
            if (isBareName(fileName)) {
                const char* dataPath = Gb_getDataPath();
                if (dataPath && Gb_dataPathexists(fileName.c_str())) loadData(std::string(dataPath) + "/" + fileName);
            } else if (Gb_FileExists(fileName.c_str())) {
                loadData(fileName);
            }
        }
        if (parsed == 1 && create) {
            if (std::isnan(pLow) || std::isnan(hLow)) {
                outsideRegistryLock([&] {
                    terrInstanceClassID_c(callbacks, 2, instanceNameOf(callbacks), kConstructorName, -2,
                                          "The options P=[low:high:steps] and H=[low:high:steps] are needed to "
                                          "create a linear interpolation table.\n");
                });
            } else if (pLow >= pHigh) {
                refuse(true, pLow, pHigh);
            } else if (hLow >= hHigh) {
                refuse(false, hLow, hHigh);
            } else {
                pMin = pLow;
                pMax = pHigh;
                pressureSteps = nP;
                hMin = hLow;
                hMax = hHigh;
                enthalpySteps = nH;
                tabulateData(sourceName, options);
                if (hasTables() && !fileName.empty()) {
                    if (!isBareName(fileName)) {
                        if (Gb_FileExists(fileName.c_str())) saveData(fileName);
                    } else if (const char* dataPath = Gb_getDataPath()) {
                        saveData(std::string(dataPath) + "/" + fileName);
                    } else {
                        defaultProperties->error_Class(
                            kClassName, "Cannot save linear interpolation file, because the data path has not been "
                                        "found.");
                    }
                }
            }
        }
    }
    copyCriticalDataToDefaultRecord();
    tripleData_[0] = pMin;
    tripleData_[1] = T_bubble_pxi(pMin, nullptr, defaultProperties);
    pT = &tripleData_[0];
    TT = &tripleData_[1];
}

LinearInterpolationSolver::~LinearInterpolationSolver() {
    DestroyProperties(defaultProperties);
    defaultProperties = nullptr;
    pT = TT = nullptr;
}

void LinearInterpolationSolver::copyCriticalDataToDefaultRecord() {
    if (!molarMasses.empty()) molarMasses[0] = molarMass;
    prepareProperties(defaultProperties);
}

void LinearInterpolationSolver::prepareProperties(RefrigerantProperties* r) {
    r->M = molarMass;
    r->pc = pc_xi(nullptr, r);
    r->Tc = r->T_cct = Tc_xi(nullptr, r);
    r->p_cct = r->pc;
    r->dc = dc_xi(nullptr, r);
    r->hc = hc_xi(nullptr, r);
    r->sc = sc_xi(nullptr, r);
    r->cpc = cpc_xi(nullptr, r);
    r->betac = betac_xi(nullptr, r);
    r->kappac = kappac_xi(nullptr, r);
    r->lambdac = lambdac_xi(nullptr, r);
    r->etac = etac_xi(nullptr, r);
    r->sigmac = sigmac_xi(nullptr, r);
}

// ---------------------------------------------------------------- critical data

namespace {
double criticalCell(const NodeGrid& M, int row) { return M ? M.get()[row][0] : -1; }
double reciprocal(const NodeGrid& M, int row) { return M ? 1 / M.get()[row][0] : -1; }
}  // namespace

double LinearInterpolationSolver::dc_xi(const double*, RefrigerantProperties*) { return reciprocal(rightV, criticalRow); }
double LinearInterpolationSolver::hc_xi(const double*, RefrigerantProperties*) {
    return rightEnthalpyOrigin.empty() ? -1 : rightEnthalpyOrigin[static_cast<size_t>(criticalRow)];
}
double LinearInterpolationSolver::pc_xi(const double*, RefrigerantProperties*) { return pCrit; }
double LinearInterpolationSolver::sc_xi(const double*, RefrigerantProperties*) { return criticalCell(rightS, criticalRow); }
double LinearInterpolationSolver::Tc_xi(const double*, RefrigerantProperties*) { return criticalCell(rightT, criticalRow); }
double LinearInterpolationSolver::cpc_xi(const double*, RefrigerantProperties*) {
    return reciprocal(rightCpInv, criticalRow);
}
double LinearInterpolationSolver::betac_xi(const double*, RefrigerantProperties*) {
    return reciprocal(rightBetaInv, criticalRow);
}
double LinearInterpolationSolver::kappac_xi(const double*, RefrigerantProperties*) {
    return reciprocal(rightKappaInv, criticalRow);
}
double LinearInterpolationSolver::lambdac_xi(const double*, RefrigerantProperties*) {
    return criticalCell(rightLambda, criticalRow);
}
double LinearInterpolationSolver::etac_xi(const double*, RefrigerantProperties*) {
    return rightEta ? std::max(1e-20, rightEta.get()[criticalRow][0]) : -1;
}
double LinearInterpolationSolver::sigmac_xi(const double*, RefrigerantProperties*) {
    return rightSigma.empty() ? -1 : rightSigma[static_cast<size_t>(criticalRow)];
}

// ---------------------------------------------------------------- dT inputs

void LinearInterpolationSolver::compute1PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* r) {
    refuseDensityTemperature(d, T, r, "LinearInterpolationSolver::compute1PProperties_dTxi",
                             "InputChoice dT is not implemented in Knotlib\n");
}

// ---------------------------------------------------------------- information record

VLEFluidInfoStruct LinearInterpolationSolver::getVLEFluidInfoStruct() {
    VLEFluidInfoStruct info = emptyVLEFluidInfoStruct();
    copyInfoText(info.ModelName, "Vedur Linear Interpolation Model v1.0.2");
    copyInfoText(info.LiteratureReference,
                 "Every property is interpolated linearly on triangles between pressure rows (logarithmic pressure "
                 "axis); each row has its own enthalpy axes that start on the bubble and dew lines, tabulated from "
                 "another medium.");
    if (nc != 1) return info;
    copyInfoText(info.ShortName, mediumName.c_str());
    copyInfoText(info.Description, "Interpolation based method");
    VLEFluidEOSBlock& eos = info.EquationOfState;
    copyInfoText(eos.ModelName, "Linear interpolation of each property");
    copyInfoText(eos.LiteratureReference,
                 "Each property has its own liquid-side and vapour-side table; a value between two pressure rows is "
                 "the linear interpolation on the triangle of the sheared grid that holds the state.");
    if (hasTables() && pressureSteps >= 2 && rowPressure.size() > 1) {
        std::snprintf(eos.PrecisionComment, sizeof eos.PrecisionComment,
                      "Actual region: p_min = %g, p_steps = %d, p_max = %g, h_min = %g, h_steps = %d, h_max = %g.",
                      rowPressure[1], pressureSteps, rowPressure[static_cast<size_t>(pressureSteps - 2)], hMin,
                      enthalpySteps, hMax);
    }
    eos.TemperatureMin = -1;
    eos.TemperatureMax = -1;
    info.MolarMass = molarMass;
    info.CriticalTemperatureCalc = defaultProperties->Tc;
    info.CriticalPressureCalc = defaultProperties->pc;
    info.TripleTemperature = -1;
    return info;
}

}  // namespace Vedur
