/* A spline table medium built from the library's R134A: the table is
   generated over a pressure and enthalpy grid, saved to a file, loaded again
   from that file, compared with its source at a few states and timed against
   it. Run with the argument "coarse" for a small grid (the test does so);
   without it the grid is one for real use.

   A file name with a folder ("./...") is used as written (the folder must
   exist; the file is made or replaced); a bare file name would be saved in
   the user's data folder. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "libzelmo.h"

#define FILE_NAME "./R134A_EXAMPLE.SPL"

/* Message functions: the table generation reports the cells next to the
   two-phase dome that it fills by extrapolation; the example counts those
   texts instead of printing them. */
static int messages = 0;
static void countMessage(const char* format, ...) {
    (void)format;
    ++messages;
}
static void printMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

static double seconds(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + 1e-9 * ts.tv_nsec;
}

/* Wall-clock time per (p, h) step of three calls T, d, s on an object. */
static double nanosecondsPerStep(void* fluid, int steps) {
    double sum = 0, start = seconds();
    int i;
    for (i = 0; i < steps; ++i) {
        const double p = 2e5 + 1e6 * (i % 97) / 97.0, h = 4.1e5 + 4e4 * (i % 89) / 89.0;
        sum += Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, NULL, fluid);
        sum += Vedur_VLEFluidObjectFunctions_density_phxi(p, h, NULL, fluid);
        sum += Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, NULL, fluid);
    }
    if (sum != sum) printf("a property was not a number\n");
    return (seconds() - start) / steps * 1e9;
}

int main(int argc, char** argv) {
    const int coarse = argc > 1 && strcmp(argv[1], "coarse") == 0;
    const char* grid = coarse ? "P=[1E5:6E6:25],H=[1.2E5:5.2E5:40],NSTEPSAT=100"
                              : "P=[1E5:6E6:60],H=[1.2E5:5.2E5:120],NSTEPSAT=300";
    /* (p [Pa], T [K]) of the compared states: liquid, vapour, superheated vapour */
    const double states[][2] = {{10e5, 290.0}, {3e5, 280.0}, {15e5, 350.0}, {5e5, 320.0}};
    char create[512], load[256];
    void *table, *source;
    double start;
    int i, steps = coarse ? 2000 : 200000;
    snprintf(create, sizeof create, "INTERPOLATION.CREATESPLINE(%s,MEDIUMNAME=VEDUR.R134A,FILENAME=%s)", grid,
             FILE_NAME);
    Vedur_redirectModelicaFormatMessage(&countMessage);
    Vedur_redirectModelicaFormatError(&countMessage);
    start = seconds();
    table = Vedur_VLEFluid_createExternalObject(create, 0, NULL, 1, "example.create");
    printf("table %s\n", create);
    printf("generated and saved in %.2f s (%d generation messages)\n", seconds() - start, messages);
    Vedur_redirectModelicaFormatMessage(&printMessage);
    Vedur_redirectModelicaFormatError(&printMessage);
    Vedur_VLEFluid_destroyExternalObject(table);

    snprintf(load, sizeof load, "INTERPOLATION.LOADSPLINE(FILENAME=%s)", FILE_NAME);
    start = seconds();
    table = Vedur_VLEFluid_createExternalObject(load, 0, NULL, 1, "example.load");
    source = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 0, NULL, 1, "example.source");
    if (!table || !source) {
        printf("the media are not available\n");
        return 1;
    }
    /* The first call reads the file. */
    Vedur_VLEFluidObjectFunctions_temperature_phxi(5e5, 4e5, NULL, table);
    printf("loaded in %.2f s\n\n", seconds() - start);

    printf("%-4s %8s %8s %12s %10s %10s %12s %12s %12s %12s\n", "", "p [bar]", "T [K]", "h [kJ/kg]", "T table",
           "T source", "d table", "d source", "s table", "s source");
    for (i = 0; i < 4; ++i) {
        const double p = states[i][0], T = states[i][1];
        /* The state's enthalpy from the source, then both media at (p, h). */
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, NULL, source);
        printf("%-4s %8.2f %8.2f %12.4f %10.4f %10.4f %12.5f %12.5f %12.3f %12.3f\n", "row", p / 1e5, T, h / 1e3,
               Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, NULL, table),
               Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, NULL, source),
               Vedur_VLEFluidObjectFunctions_density_phxi(p, h, NULL, table),
               Vedur_VLEFluidObjectFunctions_density_phxi(p, h, NULL, source),
               Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, NULL, table),
               Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, NULL, source));
    }
    printf("\nsaturation at 5 bar: T table %.4f K, T source %.4f K\n",
           Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(5e5, NULL, table),
           Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(5e5, NULL, source));

    printf("\ntime per (p, h) step of T, d, s (wall clock, %d steps): table %.0f ns, source %.0f ns\n", steps,
           nanosecondsPerStep(table, steps), nanosecondsPerStep(source, steps));

    Vedur_VLEFluid_destroyExternalObject(table);
    Vedur_VLEFluid_destroyExternalObject(source);
    remove(FILE_NAME);
    Vedur_freeAllMemory();
    return 0;
}
