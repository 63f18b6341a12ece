/* Calls libzelmo the way a compiled simulation model does: install the
   tool's message functions, then use the exported C functions. */
#include <stdio.h>

#include "ModelicaStandIn.h"
#include "libzelmo.h"

int main(void) {
    Vedur_redirectModelicaFormatMessage(&ModelicaFormatMessage);
    Vedur_redirectModelicaFormatError(&ModelicaFormatError);

    printf("libzelmo %s\n", Vedur_version());
    const char* path = NULL;
    if (Vedur_getDataPath(&path) == 0)
        printf("data path: %s\n", path);
    else
        printf("data path: none found (set VedurDataPath)\n");
    return 0;
}
