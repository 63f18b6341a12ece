// Writes the charts of docs/images: generate_charts <images folder>.
#include <iostream>

#include "ChartText.h"
#include "GeneratedSources.h"

// Renders two SVG charts in turn, so a failure in the error map leaves the p-h chart already
// written; a std::exception ends in exit code 1, a wrong argument count in 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: generate_charts <images folder>\n";
        return 2;
    }
    try {
        const std::string folder = argv[1];
        zelmo_tools::writeFile(folder + "/r134a-ph-chart.svg", zelmo_tools::phChartSvg());
        zelmo_tools::writeFile(folder + "/spline-table-error-map.svg",
                               zelmo_tools::errorMapSvg(zelmo_tools::errorMap(60, 80)));
        Vedur_freeAllMemory();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
