// Computing a saturation table from the fluid, writing it as source text and
// checking it against the fluid.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "framework/Messages.h"
#include "framework/RefrigerantProperties.h"
#include "helmholtz/SplineInterpolationForSaturationProperties.h"

namespace Vedur {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kTableTag = "SplineInterpolationForSaturationProperties";

// Rows read back by the tests of a candidate column.
enum : int { ROW_T = 0, ROW_P_BUBBLE = 1, ROW_P_DEW = 2, ROW_D_BUBBLE = 5, ROW_D_DEW = 6 };

bool changedTooMuch(double now, double before) { return !(std::fabs(now - before) / std::fabs(now) <= 0.05); }

// A viscosity that is negative, other than the unset marker -1.
bool badViscosity(double eta) { return eta < 0 && eta != -1; }

}  // namespace

// ---------------------------------------------------------------- computation

bool SplineInterpolationForSaturationProperties::rejectCandidate(int storedColumns, const StatePointData& bubble,
                                                                 const StatePointData& dew, bool* endLoop) const {
    *endLoop = false;
    if (storedColumns == 0) return false;
    const int last = storedColumns - 1;
    const double dB = at(ROW_D_BUBBLE, last), dD = at(ROW_D_DEW, last);
    const double pB = at(ROW_P_BUBBLE, last), pD = at(ROW_P_DEW, last);
    const double dc = CriticalPointDensity;
    const bool low = CriticalPointPressure < 0 || bubble.p < 0.99 * CriticalPointPressure;
    if (bubble.d > 1.01 * dB && low) return true;
    if (bubble.d < 0.8 * dB) return true;
    if (dew.d < 0.9 * dD || (dew.d > 1.4 * dD && dew.d > 100)) return true;
    if (dew.p < pD) return true;
    if (bubble.p < pB && dew.d < 0.9 * dc && low) return true;
    // Close to the top both density branches, continued linearly in the
    // pressure, must still reach the critical density at the highest bubble
    // pressure of a table computed before on this object.
    const double pccb = CricondenbarState.p;
    if (bubble.T > 0.9 * CricondenthermState.T && storedColumns > 5 && bubble.p < pccb) {
        const double o = (bubble.d - dB) / (bubble.p - pB);
        const double l = (dew.d - dD) / (dew.p - pD);
        if (dc > bubble.d + (pccb - bubble.p) * o || dc < dew.d + (pccb - dew.p) * l || o >= 0 || l <= 0)
            *endLoop = true;
    }
    return false;
}

void SplineInterpolationForSaturationProperties::TableSaturationProperties(double liquidStartDensity,
                                                                           double vaporStartDensity, int /*mode*/,
                                                                           int N, int refinement,
                                                                           RefrigerantProperties* properties) {
    FailedAtTemperature = 0;
    N = std::max(N, 2);
    refinement = std::max(refinement, 1);
    const double Tlow = LowestTemperature, Ttop = CricondenthermState.T;
    const double dc = CriticalPointDensity;

    // 1. The upper point.
    StatePointData& top = CricondenthermState;
    top.d = dc;
    getOnePhaseState_dT(dc, Ttop, &top.p, &top.h, &top.s, &top.cp, &top.beta, &top.kappa);
    getOnePhaseTransportProperties_dT(dc, Ttop, &top);

    // 2. Working states; their densities carry over from solve to solve.
    StatePointData bubble, dew;
    bubble.d = liquidStartDensity;
    dew.d = vaporStartDensity;
    auto solve = [&](double T) { return CalculateSaturationProperties(T, &bubble, &dew); };

    // 3. Extension below the lowest temperature in steps of 0.1 K while the
    // solve succeeds and the densities change smoothly.
    double Tmin = Tlow;
    if (solve(Tlow)) {
        double dBubble = bubble.d, dDew = dew.d;
        for (double T = Tlow - 0.1;; T -= 0.1) {
            const bool ok = solve(T);
            if (!ok || changedTooMuch(bubble.d, dBubble) || changedTooMuch(dew.d, dDew) || badViscosity(bubble.eta) ||
                badViscosity(dew.eta)) {
                bubble.d = dBubble;
                dew.d = dDew;
                break;
            }
            Tmin = T;
            dBubble = bubble.d;
            dDew = dew.d;
        }
    }

    // 4. Size of the table.
    const int D = std::min(static_cast<int>(std::floor(2 * (Tlow - Tmin))), 30);
    const int total = N + D + 1;
    IndexOfCricondenbar = N + D;
    allocateTable(total);
    int column = 0;
    int highest = -1;  // column of the highest bubble pressure so far
    double highestPressure = 0;
    auto store = [&]() {
        if (column >= total) return;
        CopySaturationDataToArray(&column, &bubble, &dew);
        if (highest < 0 || bubble.p > highestPressure) {
            highest = column - 1;
            highestPressure = bubble.p;
        }
    };

    // 5. D + 1 columns of the extension, evenly spaced.
    if (D >= 1) {
        const double step = (Tlow - Tmin) / (D + 2);
        double T = Tmin;
        double fallbackBubble = bubble.d, fallbackDew = dew.d;
        for (int i = 0; i < D + 1; ++i) {
            T += step;
            bool ok = solve(T);
            if (!ok) {
                // Approach the point again from the last stored one.
                bubble.d = fallbackBubble;
                dew.d = fallbackDew;
                const double Tprevious = T - step;
                if (step > 0.1)
                    for (int j = 1; Tprevious + 0.1 * j < Tprevious + step; ++j) solve(Tprevious + 0.1 * j);
                ok = solve(T);
            }
            if (ok) {
                store();
                fallbackBubble = bubble.d;
                fallbackDew = dew.d;
            } else {
                bubble.d = fallbackBubble;
                dew.d = fallbackDew;
            }
        }
    }

    // 6. The lowest temperature itself.
    if (solve(Tlow)) store();
    IndexOfTriplePoint = std::max(column - 1, 0);

    // 7. The cosine distribution; every fine point is solved so that each
    // solve starts close to its solution, the coarse points are stored.
    const int G = N * refinement;
    bool seeking = false;  // after a rejection the fine points that solve are candidates
    for (int i = 1; i < G; ++i) {
        const double x = (1 - std::cos(i * kPi / G)) / 2;
        const double T = Tlow + (Ttop - Tlow) * x;
        const bool ok = solve(T);
        const bool coarse = i % refinement == 0;
        if (!coarse && !(seeking && ok)) continue;
        bool endLoop = false;
        const bool rejected = !ok || rejectCandidate(column, bubble, dew, &endLoop);
        if (endLoop || (rejected && x > 0.95)) {
            // Within a few millikelvin of the top the two phases cannot be
            // told apart in double precision (the finest tables ask for
            // points there): the table ends at the last stored point and
            // closes with the critical point below.
            if (column > 0 && Ttop - T < 1e-5 * Ttop) break;
            FailedAtTemperature = T;
            if (properties) properties->error_Class(kTableTag, "Precalculation of saturation table failed at T=%f\n", T);
            break;
        }
        if (rejected) {
            seeking = true;
            continue;
        }
        store();
        seeking = false;
    }

    // 9. The final point: the critical point when the bubble pressure still
    // rises at the last column.
    if (column > 0 && highest == column - 1) {
        if (std::fabs(dew.d - bubble.d) > std::fabs(dew.d - dc)) {
            bubble.d = dew.d = dc;
            dew.T = Ttop;
        }
        getOnePhaseState_dT(dew.d, dew.T, &dew.p, &dew.h, &dew.s, &dew.cp, &dew.beta, &dew.kappa);
        getOnePhaseTransportProperties_dT(dew.d, dew.T, &dew);
        bubble = dew;
    }
    const bool full = column == total;
    const bool closer = column > 10 && bubble.T - at(ROW_T, column - 1) < at(ROW_T, column - 1) - at(ROW_T, column - 2);
    if (full || closer) --column;  // the final point replaces the last column
    store();

    // 10. A complete table ends at its highest bubble pressure.
    const int I = column, J = highest + 1;
    IndexOfLastEntry = IndexOfCricondentherm = total - 1;
    if (I == total && J == I) {
        SetSaturationProperties(I - 1, &CricondenbarState, nullptr);
        CricondenthermState = CricondenbarState;
        return;
    }
    // 11. Otherwise shrink it and continue the dew branch past the highest
    // temperature up to the highest bubble pressure.
    rebuildTable(I, J);
}

void SplineInterpolationForSaturationProperties::rebuildTable(int I, int J) {
    if (I < 1) {  // nothing could be computed
        allocateTable(0);
        IndexOfCricondenbar = IndexOfCricondentherm = IndexOfLastEntry = IndexOfTriplePoint = 0;
        return;
    }
    const bool drop = I - J > 3;
    const int N = drop ? 2 * I - J - 3 : 2 * I - J;
    const std::vector<double> old(ArraySaturation, ArraySaturation + static_cast<size_t>(NumberOfRows) * DimArraySaturation);
    const int oldN = DimArraySaturation;
    auto oldAt = [&](int row, int i) { return old[static_cast<size_t>(row) * oldN + i]; };
    allocateTable(N);
    IndexOfCricondenbar = drop ? J - 2 : J - 1;
    IndexOfCricondentherm = drop ? I - 3 : I - 1;
    IndexOfLastEntry = N - 1;

    // A state of old column i, re-evaluated at the density of `densitySide`,
    // with the slope and transport values stored for that side.
    auto state = [&](int i, int densitySide) {
        StatePointData st;
        st.T = oldAt(ROW_T, i);
        st.d = oldAt(ROW_D_BUBBLE + densitySide, i);
        st.dpdT = oldAt(3 + densitySide, i);
        st.lambda = 1 / oldAt(17 + densitySide, i);
        st.eta = oldAt(19 + densitySide, i);
        getOnePhaseState_dT(st.d, st.T, &st.p, &st.h, &st.s, &st.cp, &st.beta, &st.kappa);
        return st;
    };
    int column = 0;
    for (int i = 0; i < I; ++i) {
        const StatePointData b = state(i, 0), d = state(i, 1);
        if (i == J - 1) CricondenbarState = b;
        if (i == I - 1) CricondenthermState = b;
        if (drop && (i == J - 2 || i == J)) continue;
        CopySaturationDataToArray(&column, &b, &d);
    }
    // The other branch, mirrored: bubble and dew change sides.
    for (int i = I - 2; i >= J - 1; --i) {
        if (drop && i == J) continue;
        const StatePointData b = state(i, 1), d = state(i, 0);
        CopySaturationDataToArray(&column, &b, &d);
    }
}

// ---------------------------------------------------------------- source text

void SplineInterpolationForSaturationProperties::WriteSaturationTable(const std::string& name, std::ostream& source,
                                                                      std::ostream& header) const {
    const int N = DimArraySaturation;
    header << "\n" << std::flush;
    header << "extern double " << name << "SaturationData[21*" << N << "];\n" << std::flush;
    header << "#define SET_" << name << "_TABLES \\\n" << std::flush;
    header << "\tif(mediumName == \"" << name << "\") { \\\n" << std::flush;
    header << "\t\tIndexOfLastEntry = " << IndexOfLastEntry << "; \\\n" << std::flush;
    header << "\t\tIndexOfCricondenbar = " << IndexOfCricondenbar << "; \\\n" << std::flush;
    header << "\t\tIndexOfCricondentherm = " << IndexOfCricondentherm << "; \\\n" << std::flush;
    header << "\t\tIndexOfTriplePoint = " << IndexOfTriplePoint << "; \\\n" << std::flush;
    header << "\t\tDimArraySaturation = " << N << "; \\\n" << std::flush;
    header << "\t\tArraySaturation = " << name << "SaturationData; \\\n" << std::flush;
    header << "\t}\n" << std::flush;

    source << "\n" << std::flush;
    source << "/**\n *\t@hideinitializer\n *\tThe saturation data of " << name
           << " was generated using SplineInterpolationForSaturationProperties::WriteSaturationTable(...).\n */\n"
           << std::flush;
    source << "double " << name << "SaturationData[21*" << N << "] = { \n" << std::flush;
    for (int row = 0; row < NumberOfRows; ++row) {
        for (int i = 0; i < N; ++i) {
            if (i > 0) source << ",\t";
            source << at(row, i);
        }
        source << (row + 1 < NumberOfRows ? ",\n" : "};\n") << std::flush;
    }
    source << "\n" << std::flush;
}

// ---------------------------------------------------------------- self-test

void SplineInterpolationForSaturationProperties::reportDeviation(const char* place, const char* quantity, double x,
                                                                 double y, double tolerance, const char* variable,
                                                                 double at) {
    if (!(std::fabs(x - y) > tolerance * (std::fabs(x) + 1))) return;
    TM_printf("deviation (=%e) at %s exceeds %s at %s=%g (of %s)\n", std::fabs(x - y) / std::fabs(x), place,
              tolerance == 1e-5 ? "1e-5" : "1e-3", variable, at, quantity);
}

void SplineInterpolationForSaturationProperties::TestTable(RefrigerantProperties* properties) {
    PrepareSaturationSplines();
    if (!splinesReady()) return;
    const double Tlow = LowestTemperature, Ttop = CricondenthermState.T;
    constexpr int steps = 10000;
    // p, h and s of both table states against the reference states.
    auto reportTemperatureCheck = [](const StatePointData& tb, const StatePointData& td, const StatePointData& rb,
                                     const StatePointData& rd, double tol, double T) {
        const char* bubblePlace = "bubble point";
        const char* dewPlace = "   dew point";
        reportDeviation(bubblePlace, "Pressure", tb.p, rb.p, tol, "T", T);
        reportDeviation(dewPlace, "Pressure", td.p, rd.p, tol, "T", T);
        reportDeviation(bubblePlace, "Enthalpy", tb.h, rb.h, tol, "T", T);
        reportDeviation(dewPlace, "Enthalpy", td.h, rd.h, tol, "T", T);
        reportDeviation(bubblePlace, "Entropy", tb.s, rb.s, tol, "T", T);
        reportDeviation(dewPlace, "Entropy", td.s, rd.s, tol, "T", T);
    };

    TM_printf("Checking T saturation table\n");
    for (int i = 0; i <= steps; ++i) {
        const double T = Tlow + (Ttop - Tlow) * i / steps;
        const double tol = T < Ttop - 1 ? 1e-5 : 1e-3;
        StatePointData tb, td;
        SetSaturationProperties_T(T, &tb, &td, properties);
        StatePointData rb, rd;
        rb.d = tb.d;
        rd.d = td.d;
        CalculateSaturationProperties(T, &rb, &rd);
        reportTemperatureCheck(tb, td, rb, rd, tol, T);
    }

    TM_printf("Checking thermodynamic consistency of T saturation table\n");
    for (int i = 0; i <= steps; ++i) {
        const double T = Tlow + (Ttop - Tlow) * i / steps;
        const double tol = T < Ttop - 1 ? 1e-5 : 1e-3;
        StatePointData tb, td, rb, rd;
        SetSaturationProperties_T(T, &tb, &td, properties);
        getOnePhaseState_dT(tb.d, tb.T, &rb.p, &rb.h, &rb.s, &rb.cp, &rb.beta, &rb.kappa);
        getOnePhaseState_dT(td.d, td.T, &rd.p, &rd.h, &rd.s, &rd.cp, &rd.beta, &rd.kappa);
        reportTemperatureCheck(tb, td, rb, rd, tol, T);
    }

    TM_printf("Checking p saturation table\n");
    const double ptr = TriplePointPressure, pccb = CricondenbarState.p;
    for (int i = 0; i <= steps; ++i) {
        const double p = std::exp(std::log(ptr) + (std::log(pccb) - std::log(ptr)) * i / steps);
        const double tolBubble = p < 0.98 * pccb ? 1e-5 : 1e-3;
        const double tolDew = p < 0.99 * pccb ? 1e-5 : 1e-3;
        StatePointData tb, td, rb, rd;
        SetSaturationProperties_p(p, &tb, &td, properties);
        getOnePhaseState_dT(tb.d, tb.T, &rb.p, &rb.h, &rb.s, &rb.cp, &rb.beta, &rb.kappa);
        getOnePhaseState_dT(td.d, td.T, &rd.p, &rd.h, &rd.s, &rd.cp, &rd.beta, &rd.kappa);
        reportDeviation("the bubble point", "Enthalpy", tb.h, rb.h, tolBubble, "p", p);
        reportDeviation("the    dew point", "Enthalpy", td.h, rd.h, tolDew, "p", p);
        reportDeviation("the bubble point", "Entropy", tb.s, rb.s, tolBubble, "p", p);
        reportDeviation("the    dew point", "Entropy", td.s, rd.s, tolDew, "p", p);
        struct Range {
            const char* source;
            const char* side;
            const StatePointData* state;
        } ranges[] = {{"sat table", "bubble", &tb}, {"one phase", "bubble", &rb}, {"sat table", "   dew", &td},
                      {"one phase", "   dew", &rd}};
        for (const char* quantity : {"IsobaricSpecificHeatCapacity", "Compressibility"}) {
            for (const Range& r : ranges) {
                const double v = quantity[0] == 'I' ? r.state->cp : r.state->kappa;
                if (v < 0)
                    TM_printf("The %s %s %s violated the preset minimum of %g at p=%g\n", r.source, r.side, quantity,
                              0.0, p);
                else if (v > 1e300)
                    TM_printf("The %s %s %s violated the preset maximum of %g at p=%g\n", r.source, r.side, quantity,
                              1e300, p);
            }
        }
    }
}

}  // namespace Vedur
