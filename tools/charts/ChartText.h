// The charts of docs/images, drawn as SVG from the library's own numbers:
// a pressure-enthalpy chart of R134A with its two-phase dome and isotherms,
// and the error map of a spline table medium of R134A against its source.
// Numbers are written with fixed formats, so the same library gives the
// same bytes. Used by tools/charts/generate_charts.cpp and by the test that
// checks the committed pictures.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/RefrigerantProperties.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "libzelmo.h"

namespace zelmo_tools {

// snprintf into a string; a macro, so that the compiler checks every format.
#define ZELMO_SVG_FORMAT(...)                            \
    ([&] {                                               \
        char svgBuffer[256];                             \
        std::snprintf(svgBuffer, sizeof svgBuffer, __VA_ARGS__); \
        return std::string(svgBuffer);                   \
    }())

// Plot frame: enthalpy [kJ/kg] on x, pressure [bar] on a logarithmic y axis.
struct PhFrame {
    double hMin, hMax, pMin, pMax;                           // axis ranges
    double left = 70, top = 40, width = 560, height = 400;  // plot area in px
    double x(double hKJ) const { return left + (hKJ - hMin) / (hMax - hMin) * width; }
    double y(double pBar) const {
        return top + height - (std::log(pBar) - std::log(pMin)) / (std::log(pMax) - std::log(pMin)) * height;
    }
};

inline std::string svgHead(double width, double height, const std::string& title) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + ZELMO_SVG_FORMAT("%.0f", width) + "\" height=\"" +
           ZELMO_SVG_FORMAT("%.0f", height) + "\" viewBox=\"0 0 " + ZELMO_SVG_FORMAT("%.0f %.0f", width, height) +
           "\" font-family=\"sans-serif\" font-size=\"12\">\n<title>" + title +
           "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
}

inline std::string polyline(const std::vector<std::pair<double, double>>& points, const char* style) {
    std::string out = "<polyline fill=\"none\" " + std::string(style) + " points=\"";
    for (size_t i = 0; i < points.size(); ++i)
        out += (i ? " " : "") + ZELMO_SVG_FORMAT("%.1f,%.1f", points[i].first, points[i].second);
    return out + "\"/>\n";
}

// Axes, grid lines and labels of a p-h frame.
inline std::string phAxes(const PhFrame& f, const std::vector<double>& hTicks, const std::vector<double>& pTicks) {
    std::string out = "<g stroke=\"#cccccc\" stroke-width=\"0.5\">\n";
    for (double h : hTicks) out += ZELMO_SVG_FORMAT("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", f.x(h), f.top, f.x(h), f.top + f.height);
    for (double p : pTicks) out += ZELMO_SVG_FORMAT("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", f.left, f.y(p), f.left + f.width, f.y(p));
    out += "</g>\n";
    out += ZELMO_SVG_FORMAT("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" stroke=\"black\"/>\n", f.left,
                  f.top, f.width, f.height);
    for (double h : hTicks)
        out += ZELMO_SVG_FORMAT("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%.0f</text>\n", f.x(h), f.top + f.height + 16, h);
    for (double p : pTicks)
        out += ZELMO_SVG_FORMAT("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%g</text>\n", f.left - 6, f.y(p) + 4, p);
    out += ZELMO_SVG_FORMAT("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">specific enthalpy h [kJ/kg]</text>\n",
                  f.left + f.width / 2, f.top + f.height + 36);
    out += ZELMO_SVG_FORMAT("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" transform=\"rotate(-90 %.1f %.1f)\">pressure p [bar]</text>\n",
                  18.0, f.top + f.height / 2, 18.0, f.top + f.height / 2);
    return out;
}

// Bubble and dew lines of a VLE object from pMin up to the critical pressure
// (pressures in Pa), as points (h [kJ/kg], p [bar]) from the bubble side over
// the critical point to the dew side.
inline std::vector<std::pair<double, double>> dome(void* fluid, double pMin, double pCritical, int n) {
    std::vector<std::pair<double, double>> bubble, dew;
    for (int i = 0; i < n; ++i) {
        // Denser towards the critical point.
        const double u = static_cast<double>(i) / n;
        const double p = std::exp(std::log(pMin) + (std::log(pCritical) - std::log(pMin)) * (1 - (1 - u) * (1 - u)));
        bubble.push_back({Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, fluid) / 1e3, p / 1e5});
        dew.push_back({Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, fluid) / 1e3, p / 1e5});
    }
    const double hc = Vedur_VLEFluidObjectFunctions_criticalSpecificEnthalpy_xi(nullptr, fluid) / 1e3;
    bubble.push_back({hc, pCritical / 1e5});
    bubble.insert(bubble.end(), dew.rbegin(), dew.rend());
    return bubble;
}

// The p-h chart of R134A: dome, critical point and isotherms from -40 C to
// 160 C.
inline std::string phChartSvg() {
    PhFrame f{100, 550, 0.5, 60};
    void* fluid = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 0, nullptr, 1, "chart.ph");
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, fluid);
    const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, fluid);
    const double hc = Vedur_VLEFluidObjectFunctions_criticalSpecificEnthalpy_xi(nullptr, fluid) / 1e3;
    std::string out = svgHead(700, 500, "R134A pressure-enthalpy chart");
    out += phAxes(f, {100, 150, 200, 250, 300, 350, 400, 450, 500, 550}, {0.5, 1, 2, 5, 10, 20, 50});
    out += "<text x=\"350\" y=\"24\" text-anchor=\"middle\" font-size=\"14\">R134A (VEDUR.R134A): two-phase dome and "
           "isotherms</text>\n";
    // Isotherms: vapour from the lowest pressure up to saturation, across the
    // dome at the saturation pressure, liquid above; supercritical ones over
    // the whole range.
    const double pLow = f.pMin * 1e5, pHigh = f.pMax * 1e5;
    for (int t = -20; t <= 160; t += 20) {
        const double T = t + 273.15;
        std::vector<std::pair<double, double>> line;
        auto add = [&](double p) {
            const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, fluid) / 1e3;
            if (h >= f.hMin && h <= f.hMax) line.push_back({f.x(h), f.y(p / 1e5)});
        };
        const int n = 60;
        if (T < Tc) {
            const double ps = Vedur_VLEFluidFunctions_dewPressure_Txi(T, nullptr, "VEDUR.R134A", 1);
            for (int i = 0; i < n; ++i) {
                const double p = std::exp(std::log(pLow) + (std::log(ps) - std::log(pLow)) * i / n);
                if (p < ps * (1 - 1e-6)) add(p);
            }
            const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(ps, nullptr, fluid) / 1e3;
            const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(ps, nullptr, fluid) / 1e3;
            if (ps > pLow && ps < pHigh) {
                line.push_back({f.x(hv), f.y(ps / 1e5)});
                line.push_back({f.x(hl), f.y(ps / 1e5)});
            }
            for (int i = 1; i <= n; ++i) {
                const double p = std::exp(std::log(ps) + (std::log(pHigh) - std::log(ps)) * i / n);
                if (p > pLow) add(p);
            }
        } else {
            for (int i = 0; i <= 2 * n; ++i) add(std::exp(std::log(pLow) + (std::log(pHigh) - std::log(pLow)) * i / (2 * n)));
        }
        if (line.size() < 2) continue;
        out += polyline(line, "stroke=\"#2c7bb6\" stroke-width=\"1\"");
        // Label along the line from its lowest-pressure end inside the frame.
        const auto& label = line.front();
        out += ZELMO_SVG_FORMAT(
            "<text x=\"%.1f\" y=\"%.1f\" fill=\"#2c7bb6\" font-size=\"10\" transform=\"rotate(-90 %.1f %.1f)\">%.0f C</text>\n",
            label.first - 2, label.second - 4, label.first - 2, label.second - 4, static_cast<double>(t));
    }
    std::vector<std::pair<double, double>> dots;
    for (const auto& point : dome(fluid, pLow, pc, 80)) dots.push_back({f.x(point.first), f.y(point.second)});
    out += polyline(dots, "stroke=\"black\" stroke-width=\"2\"");
    out += ZELMO_SVG_FORMAT("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3.5\" fill=\"#d7191c\"/>\n", f.x(hc), f.y(pc / 1e5));
    out += ZELMO_SVG_FORMAT("<text x=\"%.1f\" y=\"%.1f\" fill=\"#d7191c\">critical point %.2f K, %.4g bar</text>\n", f.x(hc) + 6,
                  f.y(pc / 1e5) - 6, Tc, pc / 1e5);
    Vedur_VLEFluid_destroyExternalObject(fluid);
    return out + "</svg>\n";
}

// Relative density error |d_table / d_source - 1| of a spline table of R134A
// over its range: per displayed cell of a grid (columns equally spaced in h,
// rows equally spaced in ln p) the worst of samplesPerSide^2 states spread
// evenly inside the cell, and the table's knot rows and columns.
struct ErrorMap {
    std::string table;  // medium name of the table
    double pMin, pMax, hMin, hMax;
    int rows, columns, samplesPerSide;
    std::vector<double> error;  // row-major, row 0 at pMin
    std::vector<double> pressureKnots, enthalpyKnots;
};

inline void ignoreMessage(const char*, ...) {}

inline ErrorMap errorMap(int rows, int columns, int samplesPerSide = 3) {
    ErrorMap m{"INTERPOLATION.CREATESPLINE(P=[1E5:6E6:30],H=[1.2E5:5.2E5:60],NSTEPSAT=200,MEDIUMNAME=VEDUR.R134A)",
               1e5, 6e6, 1.2e5, 5.2e5, rows, columns, samplesPerSide, {}, {}, {}};
    // The generation reports the cells it fills by extrapolation at the dome;
    // the chart shows what that costs instead.
    Vedur_redirectModelicaFormatMessage(&ignoreMessage);
    Vedur_redirectModelicaFormatError(&ignoreMessage);
    void* table = Vedur_VLEFluid_createExternalObject(m.table.c_str(), 0, nullptr, 1, "chart.table");
    void* source = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 0, nullptr, 1, "chart.source");
    const auto* solver = dynamic_cast<const Vedur::SplineInterpolationSolver*>(
        static_cast<Vedur::RefrigerantProperties*>(table)->vleFluidSolver());
    if (solver) {
        m.pressureKnots = solver->Knotsp;
        m.enthalpyKnots.assign(solver->Knotsh.begin(), solver->Knotsh.begin() + solver->nSteph);
    }
    const double lp0 = std::log(m.pMin), lp1 = std::log(m.pMax);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            double worst = 0;
            for (int a = 0; a < samplesPerSide; ++a)
                for (int b = 0; b < samplesPerSide; ++b) {
                    const double p = std::exp(lp0 + (lp1 - lp0) * (i + (a + 0.5) / samplesPerSide) / rows);
                    const double h = m.hMin + (m.hMax - m.hMin) * (j + (b + 0.5) / samplesPerSide) / columns;
                    const double dt = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, table);
                    const double ds = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, source);
                    worst = std::max(worst, std::fabs(dt / ds - 1));
                }
            m.error.push_back(worst);
        }
    Vedur_VLEFluid_destroyExternalObject(table);
    Vedur_VLEFluid_destroyExternalObject(source);
    return m;
}

// The error classes of the map: upper bounds and colours.
struct ErrorClass {
    double bound;
    const char* colour;
    const char* label;
};
inline const ErrorClass kErrorClasses[] = {
    {1e-5, "#1a9850", "below 0.001 %"}, {1e-4, "#91cf60", "0.001 to 0.01 %"}, {1e-3, "#fee08b", "0.01 to 0.1 %"},
    {1e-2, "#fc8d59", "0.1 to 1 %"},    {1e300, "#d73027", "1 % and more"},
};

inline int errorClass(double e) {
    int k = 0;
    while (!(e < kErrorClasses[k].bound) && k < 4) ++k;
    return k;
}

inline std::string errorMapSvg(const ErrorMap& m) {
    PhFrame f{m.hMin / 1e3, m.hMax / 1e3, m.pMin / 1e5, m.pMax / 1e5};
    std::string out = svgHead(820, 500, "Density error of a spline table medium of R134A");
    out += "<text x=\"350\" y=\"24\" text-anchor=\"middle\" font-size=\"14\">Spline table of R134A, 30 x 60 knots: "
           "density error against the source</text>\n";
    // One rectangle per run of equal classes along a row.
    const double cellWidth = f.width / m.columns, cellHeight = f.height / m.rows;
    for (int i = 0; i < m.rows; ++i) {
        const double y = f.top + f.height - (i + 1) * cellHeight;
        for (int j = 0; j < m.columns;) {
            const int k = errorClass(m.error[static_cast<size_t>(i * m.columns + j)]);
            int end = j + 1;
            while (end < m.columns && errorClass(m.error[static_cast<size_t>(i * m.columns + end)]) == k) ++end;
            out += ZELMO_SVG_FORMAT("<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\"", f.left + j * cellWidth, y,
                          (end - j) * cellWidth, cellHeight) +
                   " fill=\"" + kErrorClasses[k].colour + "\"/>\n";
            j = end;
        }
    }
    std::vector<double> hTicks;
    for (double h = 150; h <= 500; h += 50) hTicks.push_back(h);
    out += phAxes(f, hTicks, {1, 2, 5, 10, 20, 50});
    // The table's knot rows and columns inside the frame.
    out += "<g stroke=\"#555555\" stroke-width=\"0.4\" stroke-opacity=\"0.6\">\n";
    for (double p : m.pressureKnots)
        if (p >= m.pMin && p <= m.pMax)
            out += ZELMO_SVG_FORMAT("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", f.left, f.y(p / 1e5),
                                    f.left + f.width, f.y(p / 1e5));
    for (double h : m.enthalpyKnots)
        if (h >= m.hMin && h <= m.hMax)
            out += ZELMO_SVG_FORMAT("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", f.x(h / 1e3), f.top,
                                    f.x(h / 1e3), f.top + f.height);
    out += "</g>\n";
    // The source's dome and critical point over the map.
    void* source = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 0, nullptr, 1, "chart.source");
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, source);
    const double hc = Vedur_VLEFluidObjectFunctions_criticalSpecificEnthalpy_xi(nullptr, source) / 1e3;
    std::vector<std::pair<double, double>> dots;
    for (const auto& point : dome(source, m.pMin, pc, 80))
        if (point.first >= f.hMin && point.first <= f.hMax) dots.push_back({f.x(point.first), f.y(point.second)});
    Vedur_VLEFluid_destroyExternalObject(source);
    out += polyline(dots, "stroke=\"black\" stroke-width=\"1.5\"");
    out += ZELMO_SVG_FORMAT("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3.5\" fill=\"black\"/>\n", f.x(hc), f.y(pc / 1e5));
    // Legend.
    out += "<text x=\"645\" y=\"52\">|d_table/d_source - 1|</text>\n";
    for (int k = 0; k < 5; ++k) {
        out += ZELMO_SVG_FORMAT("<rect x=\"645\" y=\"%.0f\" width=\"16\" height=\"12\"", 62 + 20.0 * k) + " fill=\"" +
               kErrorClasses[k].colour + "\"/>\n";
        out += ZELMO_SVG_FORMAT("<text x=\"667\" y=\"%.0f\">", 72 + 20.0 * k) + kErrorClasses[k].label + "</text>\n";
    }
    out += ZELMO_SVG_FORMAT("<text x=\"645\" y=\"182\" font-size=\"10\">worst of %d states per cell</text>\n",
                            m.samplesPerSide * m.samplesPerSide);
    out += ZELMO_SVG_FORMAT("<text x=\"645\" y=\"196\" font-size=\"10\">of a %d x %d grid; grey lines:</text>\n",
                            m.rows, m.columns);
    out += "<text x=\"645\" y=\"210\" font-size=\"10\">the table's knots. Outermost</text>\n";
    out += "<text x=\"645\" y=\"224\" font-size=\"10\">cells: natural ends of</text>\n";
    out += "<text x=\"645\" y=\"238\" font-size=\"10\">the splines</text>\n";
    return out + "</svg>\n";
}

#undef ZELMO_SVG_FORMAT

}  // namespace zelmo_tools
