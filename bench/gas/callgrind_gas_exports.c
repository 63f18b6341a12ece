/* Instruction counts of gas states through the exported functions, for
   callgrind: the measured loop is a function of its own, which callgrind
   counts alone (--toggle-collect), after the object is made and a first state
   computed. The program builds against the public header of any version of
   the library, so that two versions can be measured side by side
   (callgrind_gas_exports.sh does so):

     cc -O2 bench/gas/callgrind_gas_exports.c -I include -L <lib> -Wl,-rpath,<lib> -lzelmo -o drive
     valgrind --tool=callgrind --toggle-collect='loop*' ./drive <name>

   Runs (2000 calls each, a new input every call):
     pT_transport          MOISTAIR (VEDUR) object with transport, density of (p, T)
     pT_viscosity          the same object, dynamic viscosity of (p, T)
     pT_transport_nasa     NASA.N2|NASA.O2|NASA.CO2|NASA.H2O with transport (which CO2 has not), density
     pT_transport_vdi4670  VDI4670.DRYAIR with transport (heat-atlas viscosity and conductivity), density
     pd                    DRYAIR object, temperature of (p, d)
*/
#include <stdio.h>
#include <string.h>

#include "libzelmo.h"

#define CALLS 2000
static volatile double sink;

typedef double (*StateMember)(double p, double T, const double* xi, void* object);

__attribute__((noinline)) static void loop_pT(StateMember member, void* object, const double* xi) {
    double T = 280;
    for (int i = 0; i < CALLS; ++i) {
        sink = member(101325, T, xi, object);
        T = T < 340 ? T + 0.37 : 280;
    }
}

__attribute__((noinline)) static void loop_pd(void* object, const double* xi) {
    double d = 1.0;
    for (int i = 0; i < CALLS; ++i) {
        sink = Vedur_GasMixture_temperature_pdxi(101325, d, xi, object);
        d = d < 1.3 ? d + 0.0019 : 1.0;
    }
}

int main(int argc, char** argv) {
    static const double moist[] = {0.01}, nasa[] = {0.72, 0.2, 0.06};
    static const struct {
        const char* run;
        const char* medium;
        const double* xi;
        int nc, condensingIndex;
        StateMember member;
    } runs[] = {
        {"pT_transport", "MOISTAIR", moist, 2, 1, Vedur_GasObjectFunctions_density_pTxi},
        {"pT_viscosity", "MOISTAIR", moist, 2, 1, Vedur_GasObjectFunctions_dynamicViscosity_pTxi},
        {"pT_transport_nasa", "NASA.N2|NASA.O2|NASA.CO2|NASA.H2O", nasa, 4, 0, Vedur_GasObjectFunctions_density_pTxi},
        {"pT_transport_vdi4670", "VDI4670.DRYAIR", NULL, 1, 0, Vedur_GasObjectFunctions_density_pTxi},
        {"pd", "DRYAIR", NULL, 1, 0, NULL},
    };
    const char* which = argc > 1 ? argv[1] : "";
    for (size_t k = 0; k < sizeof runs / sizeof runs[0]; ++k) {
        if (strcmp(which, runs[k].run) != 0) continue;
        void* object = Vedur_Gas_createExternalObject(runs[k].medium, runs[k].member ? 1 : 0, runs[k].xi, runs[k].nc,
                                                      runs[k].condensingIndex, "drive");
        if (runs[k].member) {
            sink = runs[k].member(101325, 300, runs[k].xi, object);
            loop_pT(runs[k].member, object, runs[k].xi);
        } else {
            sink = Vedur_GasMixture_temperature_pdxi(101325, 1.1, runs[k].xi, object);
            loop_pd(object, runs[k].xi);
        }
        Vedur_Gas_destroyExternalObject(object);
        return 0;
    }
    fprintf(stderr, "usage: %s pT_transport|pT_viscosity|pT_transport_nasa|pT_transport_vdi4670|pd\n", argv[0]);
    return 2;
}
