/* A host that loads libzelmo by a relative name from the folder it starts
 * in, then changes to another folder before the first call, and asks for
 * the data path and a water-ammonia state (the one medium whose data file
 * lies in the data folder). Arguments: the relative name, the folder to go
 * to. */
#include <dlfcn.h>
#include <stdio.h>
#include <unistd.h>

typedef int (*GetDataPath)(const char**);
typedef double (*DensityFunction)(double, double, const double*, const char*, int);

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        printf("cannot load %s: %s\n", argv[1], dlerror());
        return 3;
    }
    if (chdir(argv[2]) != 0) return 4;
    GetDataPath getDataPath = (GetDataPath)dlsym(library, "Vedur_getDataPath");
    DensityFunction density = (DensityFunction)dlsym(library, "Vedur_VLEFluidFunctions_density_pTxi");
    if (!getDataPath || !density) return 5;
    const char* path = NULL;
    const int found = getDataPath(&path);
    printf("data path: %d %s\n", found, found == 0 ? path : "(none)");
    const double xi[1] = {0.5};
    printf("density: %.6g\n", density(1e6, 300, xi, "VEDUR.WATER|VEDUR.AMMONIA", 2));
    return 0;
}
