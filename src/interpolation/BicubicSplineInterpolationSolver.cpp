// BicubicSplineInterpolationSolver: registry test, construction from the
// options, critical data, record preparation and the refusal of
// density-temperature inputs.
#include "interpolation/BicubicSplineInterpolationSolver.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "framework/Globals.h"
#include "framework/MatrixFile.h"
#include "framework/OptionParser.h"
#include "framework/SolverMap.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/TableMediumShared.h"

namespace Vedur {

const BicubicTablePair bicubicTablePairs[kBicubicTableCount] = {
    {"temperature", &BicubicTableSet::leftT, &BicubicTableSet::rightT, &BicubicTableSet::leftTCMatrix,
     &BicubicTableSet::rightTCMatrix},
    {"specific volume", &BicubicTableSet::leftV, &BicubicTableSet::rightV, &BicubicTableSet::leftVCMatrix,
     &BicubicTableSet::rightVCMatrix},
    {"specific entropy", &BicubicTableSet::leftS, &BicubicTableSet::rightS, &BicubicTableSet::leftSCMatrix,
     &BicubicTableSet::rightSCMatrix},
    {"1/cp", &BicubicTableSet::leftCpInv, &BicubicTableSet::rightCpInv, &BicubicTableSet::leftCpInvCMatrix,
     &BicubicTableSet::rightCpInvCMatrix},
    {"beta", &BicubicTableSet::leftBeta, &BicubicTableSet::rightBeta, &BicubicTableSet::leftBetaCMatrix,
     &BicubicTableSet::rightBetaCMatrix},
    {"1/kappa", &BicubicTableSet::leftKappaInv, &BicubicTableSet::rightKappaInv,
     &BicubicTableSet::leftKappaInvCMatrix, &BicubicTableSet::rightKappaInvCMatrix},
    {"speed of sound", &BicubicTableSet::leftW, &BicubicTableSet::rightW, &BicubicTableSet::leftWCMatrix,
     &BicubicTableSet::rightWCMatrix},
    {"dynamic viscosity", &BicubicTableSet::leftEta, &BicubicTableSet::rightEta, &BicubicTableSet::leftEtaCMatrix,
     &BicubicTableSet::rightEtaCMatrix},
    {"thermal conductivity", &BicubicTableSet::leftLambda, &BicubicTableSet::rightLambda,
     &BicubicTableSet::leftLambdaCMatrix, &BicubicTableSet::rightLambdaCMatrix},
};

namespace {

const char* const kClassName = "BicubicSplineInterpolationSolver";
const char* const kConstructorName = "BicubicSplineInterpolationSolver::BicubicSplineInterpolationSolver";

const char* instanceNameOf(const CallbackFunctions* callbacks) { return callbacks ? callbacks->instanceName : nullptr; }

// A regular file that can be opened for reading (a folder is not one).
bool readableFile(const std::string& path) {
    FILE* f = openFile(path, 2);
    if (!f) return false;
    struct stat info {};
    const bool regular = fstat(fileno(f), &info) == 0 && S_ISREG(info.st_mode);
    closeFile(f);
    return regular;
}

}  // namespace

// ---------------------------------------------------------------- registry

bool BicubicSplineInterpolationSolver::ThisSolverMightBeApplicable(std::vector<std::string>& library,
                                                                   std::vector<std::string>& medium,
                                                                   std::vector<std::string>& options, int& n,
                                                                   int& ncOut, std::vector<double>&,
                                                                   int& fixedComposition,
                                                                   const CallbackFunctions* callbacks) {
    if (n != 1 || library.empty() || medium.empty() || library[0] != "INTERPOLATION") return false;
    const auto accept = [&] {
        ncOut = 1;
        fixedComposition = 0;
        return true;
    };
    if (medium[0].find("CREATEBICUBICSPLINE") != std::string::npos) return accept();
    if (medium[0].find("LOADBICUBICSPLINE") == std::string::npos) return false;
    const char* dataPath = Gb_cachedDataPath() ? Gb_cachedDataPath() : Gb_getDataPath();
    if (!dataPath) return false;
    // The file name is the text after the ninth character of the option
    // text, "FILENAME=" put in front when a loading word's options lack it.
    std::string text = options.empty() ? std::string() : options[0];
    if (medium[0].compare(0, 4, "LOAD") == 0 && text.find("FILENAME=") == std::string::npos)
        text = "FILENAME=" + text;
    std::string name;
    if (text.size() > 9) {
        name = text.substr(9);
        const size_t comma = name.find(',');
        if (comma != std::string::npos) name.resize(comma);
    }
    const std::string path = std::string(dataPath) + "/" + name;
    if (readableFile(path)) return accept();
    outsideRegistryLock([&] {
        terrInstanceClassID_c(callbacks, 2, instanceNameOf(callbacks), kClassName, -2, "%s not found.\n\n",
                              path.c_str());
    });
    return false;
}

FluidSolver* BicubicSplineInterpolationSolver::construct(const SolverConstruction& c) {
    return new BicubicSplineInterpolationSolver(c.medium[0], c.library[0],
                                                c.options.empty() ? std::string() : c.options[0], c.ncOut,
                                                c.callbacks);
}

// ---------------------------------------------------------------- construction

BicubicSplineInterpolationSolver::BicubicSplineInterpolationSolver(std::string mediumWord, std::string libraryWord,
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
    const bool create = mediumName == "CREATEBICUBICSPLINE";
    if (create || mediumName == "LOADBICUBICSPLINE") {
        const char* dataPath = Gb_getDataPath();
        // The parser writes only the items present: NaN marks a missing range.
        double pLow = NAN, pHigh = NAN, hLow = NAN, hHigh = NAN;
        int nP = 0, nH = 0, nSat = 0, sph = 0, exportCode = 0;
        std::string fileName, sourceName;
        const int parsed = ParseString(options, &pLow, &pHigh, &nP, &hLow, &hHigh, &nH, &fileName, &sourceName, &nSat,
                                       &sph, &exportCode, callbacks);
        if (parsed == 1 && !create) {
            if (!fileName.empty() && dataPath && Gb_dataPathexists(fileName.c_str()))
                loadData(std::string(dataPath) + "/" + fileName);
        } else if (parsed == 1) {
            if (std::isnan(pLow) || std::isnan(hLow)) {
                outsideRegistryLock([&] {
                    terrInstanceClassID_c(callbacks, 2, instanceNameOf(callbacks), kConstructorName, -2,
                                          "The options P=[low:high:steps] and H=[low:high:steps] are needed to "
                                          "create a bicubic spline interpolation table.\n");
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
                tabulateData(sourceName, options, defaultProperties);
                if (hasTables() && !fileName.empty()) {
                    if (dataPath)
                        saveData(std::string(dataPath) + "/" + fileName);
                    else
                        defaultProperties->error_Class(
                            kClassName,
                            "Cannot save bicubic spline table file, because the data path has not been found.");
                }
            }
        }
    }
    if (!molarMasses.empty()) molarMasses[0] = molarMass;
    prepareProperties(defaultProperties);
}

BicubicSplineInterpolationSolver::~BicubicSplineInterpolationSolver() {
    DestroyProperties(defaultProperties);
    defaultProperties = nullptr;
}

void BicubicSplineInterpolationSolver::prepareProperties(RefrigerantProperties* r) {
    r->M = molarMass;
    r->pc = r->p_cct = pc_xi(nullptr, r);
    r->Tc = r->T_cct = Tc_xi(nullptr, r);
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
double reciprocalCell(const NodeGrid& M, int row) { return M ? 1 / M.get()[row][0] : -1; }
double criticalEntry(const std::vector<double>& A, int row) {
    return A.empty() ? -1 : A[static_cast<size_t>(row)];
}
}  // namespace

double BicubicSplineInterpolationSolver::pc_xi(const double*, RefrigerantProperties*) { return pCrit; }
double BicubicSplineInterpolationSolver::Tc_xi(const double*, RefrigerantProperties*) {
    return criticalCell(rightT, criticalRow);
}
double BicubicSplineInterpolationSolver::dc_xi(const double*, RefrigerantProperties*) {
    return reciprocalCell(rightV, criticalRow);
}
double BicubicSplineInterpolationSolver::hc_xi(const double*, RefrigerantProperties*) {
    return criticalEntry(rightEnthalpyOrigin, criticalRow);
}
double BicubicSplineInterpolationSolver::sc_xi(const double*, RefrigerantProperties*) {
    return criticalCell(rightS, criticalRow);
}
double BicubicSplineInterpolationSolver::cpc_xi(const double*, RefrigerantProperties*) {
    return reciprocalCell(rightCpInv, criticalRow);
}
double BicubicSplineInterpolationSolver::betac_xi(const double*, RefrigerantProperties*) {
    return criticalCell(rightBeta, criticalRow);
}
double BicubicSplineInterpolationSolver::kappac_xi(const double*, RefrigerantProperties*) {
    return reciprocalCell(rightKappaInv, criticalRow);
}
double BicubicSplineInterpolationSolver::lambdac_xi(const double*, RefrigerantProperties*) {
    return criticalCell(rightLambda, criticalRow);
}
double BicubicSplineInterpolationSolver::etac_xi(const double*, RefrigerantProperties*) {
    return criticalCell(rightEta, criticalRow);
}
double BicubicSplineInterpolationSolver::sigmac_xi(const double*, RefrigerantProperties*) {
    return criticalEntry(rightSigma, criticalRow);
}

// ---------------------------------------------------------------- dT inputs

void BicubicSplineInterpolationSolver::compute1PProperties_dTxi(double d, double T, const double*,
                                                                RefrigerantProperties* r) {
    refuseDensityTemperature(d, T, r, "BicubicSplineInterpolationSolver::compute1PProperties_dTxi",
                             "InputChoice dT is not implemented in Knotlib\n");
}

}  // namespace Vedur
