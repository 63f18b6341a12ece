// The spline tables as a C header for programs that compile media in: the
// grid and saturation arrays, the single-phase cells of the nine surfaces
// (built from their knot data exactly as a file load builds them), the
// record that points at them, the function that completes its cell cubes on
// first use, and the registration that chains the headers of one program.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "framework/FileReplace.h"
#include "framework/MatrixFile.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "numerics/BicubicGrid.h"
#include "numerics/Spline1D.h"

namespace Vedur {

namespace {

const char* const kFunction = "SplineInterpolationSolver::export_code_C";
constexpr double kLnOnePointFive = 0.4054651081081644;

bool validTableName(const std::string& name) {
    if (name.empty()) return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Text for a C string literal: quotes, backslashes, question marks (no
// trigraphs) and every byte outside printable ASCII escaped.
std::string cStringLiteral(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\' || c == '?') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Text for a line of a block comment: no comment end, no line break, no
// trigraph.
std::string commentText(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c < 0x20 || c == 0x7f)
            out += '?';
        else if (c == '/' && !out.empty() && out.back() == '*')
            out += " /";
        else if (c == '?' && !out.empty() && out.back() == '?')
            out += " ?";  // no trigraph
        else
            out += static_cast<char>(c);
    }
    return out;
}

bool allFinite(const std::vector<double>& values, int n) {
    if (static_cast<int>(values.size()) < n) return false;
    for (int k = 0; k < n; ++k)
        if (!std::isfinite(values[static_cast<size_t>(k)])) return false;
    return true;
}

}  // namespace

void SplineInterpolationSolver::export_code_C(const std::string& dataPath, const std::string& tableNameOption,
                                              int kind, const std::tm* date) {
    const auto refuse = [&](const char* why) {
        outsideRegistryLock([&] {
            defaultProperties->fatalError_Class(kFunction, "No C source was written for table %s: %s.\n",
                                                tableNameOption.c_str(), why);
        });
    };
    std::string tableName = tableNameOption;
    if (tableName.size() >= 2 && tableName.front() == '"' && tableName.back() == '"')
        tableName = tableName.substr(1, tableName.size() - 2);
    if (!validTableName(tableName))
        return refuse("the table name may hold only letters, digits and underscores");
    const int P = nStepp, H = nSteph, N = nStepSat;
    if (P < 2 || H < 2 || N < 2) return refuse("there are no tables");
    if (sphFundamental) return refuse("SPH tables hold only the entropy surface");
    const auto P_ = static_cast<size_t>(P);
    if (iBubble.size() < P_ || iDew.size() < P_ || Knotsp.size() < P_ || Knotsh.size() < static_cast<size_t>(H))
        return refuse("the tables are incomplete");
    for (int i = 0; i + 1 < P; ++i)
        if (iBubble[static_cast<size_t>(i)] > iDew[static_cast<size_t>(i)])
            return refuse("a pressure row has its last liquid cell beyond its first vapour cell");

    // The cells are those a load of the table file builds (from the same knot data).
    const CellGrid* rebuilt[kSplineStoredPropertyCount];
    for (int k = 0; k < kSplineStoredPropertyCount; ++k) {
        rebuilt[k] = &(this->*splineStoredProperties[k].surface);
        if (!*rebuilt[k]) return refuse("a property table is missing");
    }
    // %.17g of a value that is not finite would not compile.
    for (const std::vector<double>* a :
         {&bubbleEnthalpy, &dewEnthalpy, &bubblePressure, &dewPressure, &sigmaBubble, &KnotspSat, &bubbleEnthalpy_2,
          &dewEnthalpy_2, &KnotsTSat, &sigmaBubble_2, &bubblePressure_2, &dewPressure_2})
        if (!allFinite(*a, N)) return refuse("a saturation value is not finite");
    if (!allFinite(Knotsp, P) || !allFinite(Knotsh, H)) return refuse("a knot is not finite");
    const double curveFirst = std::log(pKnotFirst) / kLnOnePointFive;
    const double curveLast = std::log(pKnotLast) / kLnOnePointFive;
    const double curveStep = (curveLast - curveFirst) / (P - 1);
    const double head[] = {betaOffset, molarMass, pMin,    hMin,       pMax,      hMax,     hKnotFirst,
                           hKnotLast,  dh,        pKnotFirst, pKnotLast, TSatLow, curveFirst, curveLast, curveStep};
    for (const double v : head)
        if (!std::isfinite(v)) return refuse("a grid value is not finite");
    const double criticalValues[] = {critical.T,     critical.p,    critical.d,     critical.h,      critical.s,
                                     critical.cp,    critical.beta, critical.kappa, critical.lambda, critical.eta};
    for (const double v : criticalValues)
        if (!std::isfinite(v)) return refuse("a critical value is not finite");
    // The first row's cells as exported: widened to the cells of the
    // saturated states at the pressures the state limitation draws below the
    // first knot (less than half a cell), so that the compiled-in table
    // evaluates them in the cells the table itself uses (those of its filled
    // dome). The header's text is unchanged; its iBubble[0] and iDew[0] say
    // which cells it holds.
    std::vector<int> rowBubble(iBubble.begin(), iBubble.begin() + P), rowDew(iDew.begin(), iDew.begin() + P);
    {
        const double first = Knotsp[0];
        const double below = limitToPressureAxis(-HUGE_VAL, Knotsp.data(), P);
        for (int k = 0; k <= 32; ++k) {
            const double p = below + (first - below) * k / 32;
            double hl, hv;
            NR_splint_index(KnotspSat.data(), bubbleEnthalpy.data(), bubbleEnthalpy_2.data(), 0, p, &hl);
            NR_splint_index(KnotspSat.data(), dewEnthalpy.data(), dewEnthalpy_2.data(), 0, p, &hv);
            rowBubble[0] = std::max(rowBubble[0], enthalpyCell(limitToEnthalpyAxis(hl, Knotsh.data(), H), 0));
            rowDew[0] = std::min(rowDew[0], enthalpyCell(limitToEnthalpyAxis(hv, Knotsh.data(), H), 0));
        }
        // The two runs of the row may meet, never overlap: each cell is
        // written once, in the order the header's completion reads them
        // (before, an overlap wrote its cells twice and shifted every later
        // row's cells by as many).
        rowBubble[0] = std::min(rowBubble[0], rowDew[0]);
    }
    const auto written = [&](int i, int j) {
        const int low = rowBubble[static_cast<size_t>(i)], high = rowDew[static_cast<size_t>(i)];
        return i < P - 1 && j < H - 1 && (j <= low || j >= high);
    };
    for (int k = 0; k < kSplineStoredPropertyCount; ++k)
        for (int i = 0; i + 1 < P; ++i)
            for (int j = 0; j + 1 < H; ++j) {
                if (!written(i, j)) continue;
                double** c = rebuilt[k]->get()[i][j];
                if (!c) return refuse("a cell outside the two-phase region is missing");
                for (int a = 0; a < 4; ++a)
                    for (int b = 0; b < 4; ++b)
                        if (!std::isfinite(c[a][b])) return refuse("a table coefficient is not finite");
            }

    // Names.
    char grid[64];
    std::snprintf(grid, sizeof grid, "%dx%d", P, H);
    const std::string prefix = "VedurSpline_" + tableName + "_" + grid;
    std::snprintf(grid, sizeof grid, "%dX%d", P, H);
    const std::string registered =
        !saveFileName.empty() ? saveFileName : !loadFileName.empty() ? loadFileName : tableName + "_" + grid;
    const std::string path = dataPath + "/" + prefix + "_SIDM.h";
    std::tm now{};
    if (date) {
        now = *date;
    } else {
        const std::time_t t = std::time(nullptr);
        localtime_r(&t, &now);
    }
    const char* const pre = prefix.c_str();

    const bool ok = writeFileReplacing(path, [&](FILE* f) {
        std::fprintf(f,
                     "/**\n *\n * @package Vedur Spline Interpolation\n *\n * This is a Spline Interpolation Data File. "
                     "It was created on %d/%d/%d\n",
                     now.tm_mon + 1, now.tm_mday, now.tm_year + 1900 - 2000);
        if (!sourceMediumName.empty())
            std::fprintf(f, " * The source was the medium %s\n", commentText(sourceMediumName).c_str());
        else
            std::fprintf(f, " * The source was the file %s\n", commentText(loadFileName).c_str());
        std::fprintf(f, " * p = [%g:%g:%d]\n * h = [%g:%g:%d]\n * nStepSat = %d\n", pMin, pMax, P, hMin, hMax, H, N);
        std::fputs(" *\n * Generated by libzelmo from its spline tables; do not edit.\n"
                   " * In a program of your own, include it after zelmo_spline_code.h (installed\n"
                   " * with libzelmo.h); to compile it into libzelmo, list it in\n"
                   " * src/realtime/CompiledSplineMedia.h.\n */\n\n",
                   f);
        std::fputs("\n//Bubble and dew line information\n", f);
        writeDArray2File(f, "bubbleEnthalpy", pre, bubbleEnthalpy.data(), N);
        writeDArray2File(f, "dewEnthalpy", pre, dewEnthalpy.data(), N);
        writeIArray2File(f, "iBubble", pre, rowBubble.data(), P);
        writeIArray2File(f, "iDew", pre, rowDew.data(), P);
        writeDArray2File(f, "bubblePressure", pre, bubblePressure.data(), N);
        writeDArray2File(f, "dewPressure", pre, dewPressure.data(), N);
        writeDArray2File(f, "sigmaBubble", pre, sigmaBubble.data(), N);
        writeDArray2File(f, "Knotsp", pre, Knotsp.data(), P);
        writeDArray2File(f, "Knotsh", pre, Knotsh.data(), H);
        writeDArray2File(f, "KnotspSat", pre, KnotspSat.data(), N);
        writeDArray2File(f, "bubbleEnthalpy_2", pre, bubbleEnthalpy_2.data(), N);
        writeDArray2File(f, "dewEnthalpy_2", pre, dewEnthalpy_2.data(), N);
        writeDArray2File(f, "KnotsTSat", pre, KnotsTSat.data(), N);
        writeDArray2File(f, "sigmaBubble_2", pre, sigmaBubble_2.data(), N);
        writeDArray2File(f, "bubblePressure_2", pre, bubblePressure_2.data(), N);
        writeDArray2File(f, "dewPressure_2", pre, dewPressure_2.data(), N);
        static const char* const cubes[kSplineStoredPropertyCount] = {
            "TCMatrix", "vCMatrix", "sCMatrix", "cpinvCMatrix", "betainvoffsetCMatrix", "kappainvCMatrix",
            "wCMatrix", "etaCMatrix", "lambdainvCMatrix"};
        for (int k = 0; k < kSplineStoredPropertyCount; ++k)
            writeDMatrixCoeff_2File(f, cubes[k], pre, rebuilt[k]->get(), rowBubble.data(), rowDew.data(), P, H, 4, 4, true);

        std::fprintf(f, "static const double %s_criticalPoint[10] = {", pre);
        for (size_t k = 0; k < 10; ++k) std::fprintf(f, k ? ",%.17g" : "%.17g", criticalValues[k]);
        std::fputs("};\n", f);
        std::fprintf(f, "static struct SplineInterpolConfigStructure SIDM_%s = {%d,0,\n", pre, kind);
        std::fprintf(f, "\t%i,%i,%i,%i,%i,\n", P, H, iPcrit, iHcrit, N);
        std::fprintf(f, "\t%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,\n", betaOffset, molarMass, pMin,
                     hMin, pMax, hMax, hKnotFirst, hKnotLast, dh);
        std::fprintf(f, "\t%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,\n", pKnotFirst, pKnotLast, TSatLow,
                     curveFirst, curveLast, curveStep, 0.0, 0.0);
        std::fprintf(f,
                     "\t%s_iBubble,%s_iDew,%s_bubbleEnthalpy,%s_dewEnthalpy,%s_bubblePressure,%s_dewPressure,"
                     "%s_Knotsp,%s_Knotsh,%s_sigmaBubble,\n",
                     pre, pre, pre, pre, pre, pre, pre, pre, pre);
        std::fprintf(f,
                     "\t%s_dewEnthalpy_2,%s_bubbleEnthalpy_2,%s_KnotspSat,%s_KnotsTSat,%s_sigmaBubble_2,"
                     "%s_bubblePressure_2,%s_dewPressure_2};\n",
                     pre, pre, pre, pre, pre, pre, pre);

        std::fprintf(f, "\n  struct SplineInterpolConfigStructure* createSICS_%s(void){\n", pre);
        std::fprintf(f, "\tstruct SplineInterpolConfigStructure* obj = &SIDM_%s;\n", pre);
        std::fputs("\tint i, j, k, cur_i = 0;\n"
                   "\tif (obj->_flagInitialized) return obj;\n",
                   f);
        for (const char* cube : cubes)
            std::fprintf(f, "\tobj->%s = allocCMatrixPointer(obj->nStepp, obj->nSteph, 4);\n", cube);
        std::fputs("\tfor (i = 0; i < obj->nStepp; i++) {\n"
                   "\t\tfor (j = 0; j < obj->nSteph; j++) {\n"
                   "\t\t\tif ((j<=obj->iBubble[i] || j>=obj->iDew[i]) && ((i<obj->nStepp-1) && (j<obj->nSteph-1))) { \n"
                   "\t\t\t\tfor (k = 0; k < 4; k++) {\n",
                   f);
        for (const char* cube : cubes)
            std::fprintf(f, "\t\t\t\t\tobj->%s[i][j][k] = (double*)(%s_%s + cur_i);\n", cube, pre, cube);
        std::fputs("\t\t\t\t\tcur_i += 4;\n"
                   "\t\t\t\t}\n"
                   "\t\t\t} else {\n",
                   f);
        for (const char* cube : cubes) std::fprintf(f, "\t\t\t\tfree(obj->%s[i][j]);\n\t\t\t\tobj->%s[i][j] = 0;\n", cube, cube);
        std::fputs("\t\t\t}\n"
                   "\t\t}\n"
                   "\t}\n"
                   "\tobj->twoPhaseRegionFix = 0;\n"
                   "\tobj->nSteph2p = 0;\n"
                   "\tobj->sphFundamental = 0;\n",
                   f);
        std::fprintf(f, "\tobj->criticalPoint = %s_criticalPoint;\n", pre);
        std::fputs("\tobj->_flagInitialized = 1;\n"
                   "\treturn obj;\n"
                   "}\n",
                   f);

        std::fprintf(f, "\n///Vedur Spline Medium Initializer\nvoid Vedur_SMI_%s(void){\n\tVEDUR_SMI_REGISTERMEDIUMS\n}\n",
                     pre);
        std::fputs("#undef VEDUR_SMI_REGISTERMEDIUMS\n#define VEDUR_SMI_REGISTERMEDIUMS \\\n", f);
        std::fprintf(f, "\tVedur_SMI_%s(); \\\n", pre);
        std::fprintf(f, "\tVedur_SMI_ConstructorPointers[Vedur_SMI_MediumNameCounter] = &createSICS_%s; \\\n", pre);
        std::fprintf(f, "\tVedur_SMI_MediumNames[Vedur_SMI_MediumNameCounter] = \"%s\"; \\\n",
                     cStringLiteral(registered).c_str());
        std::fputs("\tVedur_SMI_MediumNameCounter++;\n\n", f);
        return std::ferror(f) == 0;
    });
    if (!ok)
        defaultProperties->error_Class(kFunction, "Cannot write the C source file %s\n", path.c_str());
}

}  // namespace Vedur
