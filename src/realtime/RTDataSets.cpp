// Name table of the compiled-in real-time data sets, in the order in which a
// name is tested. An entry without a set matches no name.
#include "realtime/RTRefrigerant.h"

namespace Vedur {

namespace {

const RTDataSetName dataSetNames[] = {
    {"RARAZIRIR_R407C", nullptr},   {"RARAZIRIR_CO2", nullptr},   {"RARAZIRIR_R134A", nullptr},
    {"RARAZIRIR_R1234YF", nullptr}, {"RARAZIRIR_R410A", nullptr}, {"RARAZIRIR_WATER", nullptr},
};

}  // namespace

const RTDataSetName* rtDataSetNames(int* count) {
    *count = static_cast<int>(sizeof dataSetNames / sizeof dataSetNames[0]);
    return dataSetNames;
}

}  // namespace Vedur
