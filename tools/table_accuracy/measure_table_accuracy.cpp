// Measures the table media against their source media and prints the
// accuracy tables docs/table-media.md quotes (TableAccuracy.h says how).
// Use an optimised build:
//
//   measure_table_accuracy [states per zone, default 100000] [table name ...]
//   measure_table_accuracy line <table name> <p> <h from> <h to> <count>
//   measure_table_accuracy roundtrip <states> <table name> ...
//
// Table names: spline-water, spline-co2, bicubic-water, bicubic-co2, bicubic-propane, r407c.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "TableAccuracy.h"
#include "zelmo/global.h"
#include "zelmo/lists.h"

using namespace zelmo_tools;

namespace {

void quiet(const char*, ...) {}

const TableSpec* find(const char* key) {
    for (const TableSpec& t : kTables)
        if (std::strcmp(t.key, key) == 0) return &t;
    std::fprintf(stderr, "unknown table %s\n", key);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    // The generation's progress lines are not part of the figures.
    Vedur_redirectModelicaFormatMessage(&quiet);
    if (argc >= 7 && std::strcmp(argv[1], "line") == 0) {
        Measurement m(*find(argv[2]));
        if (!m.valid()) return 1;
        m.line(std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]), std::atoi(argv[6]));
        Vedur_freeAllMemory();
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "roundtrip") == 0) {
        for (int k = 3; k < argc; ++k) {
            Measurement m(*find(argv[k]));
            if (!m.valid()) return 1;
            m.roundTrips(std::atol(argv[2]));
        }
        Vedur_freeAllMemory();
        return 0;
    }
    const long states = argc >= 2 ? std::atol(argv[1]) : 100000;
    std::vector<const TableSpec*> chosen;
    for (int k = 2; k < argc; ++k) chosen.push_back(find(argv[k]));
    if (chosen.empty())
        for (const TableSpec& t : kTables) chosen.push_back(&t);
    std::printf("| table | zone | states | max abs(dT) (where, source T) | max abs(drho)/rho | max abs(ds) |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const TableSpec* t : chosen) {
        Measurement m(*t);
        if (!m.valid()) {
            std::fprintf(stderr, "%s: the table or its source could not be made\n", t->key);
            return 1;
        }
        if (std::strcmp(t->key, "r407c") == 0) {
            std::printf("\n| band (MPa) | states | bubble/dew abs(dT) (K) | at p (MPa) | two-phase abs(dT) (K) | at p "
                        "(MPa), q |\n|---|---|---|---|---|---|\n");
            for (const auto& b : m.saturationBands(states, 10))
                std::printf("| %.3g-%.3g | %ld | %.3g | %.4g | %.3g | %.4g, %.2f |\n", b.pLow / 1e6, b.pHigh / 1e6,
                            b.states, b.saturation.value, b.saturation.p / 1e6, b.twoPhase.value, b.twoPhase.p / 1e6,
                            b.worstQuality);
        } else {
            m.run(states);
            for (const auto& band : m.bands) m.print(band.first.c_str(), band.second);
            m.print("general", m.general_);
            m.print("critical", m.critical_);
        }
    }
    Vedur_freeAllMemory();
    return 0;
}
