/*
 * Looks up a compiled-in fluid row by exact name with a linear scan; a null or unknown name yields
 * null.
 */
#include "helmholtz/HelmholtzDatabase.h"

#include <cstring>

namespace Vedur {
namespace Helmholtz {

const HelmholtzCoefficients* findHelmholtzDatabaseRow(const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < helmholtzDatabase_size; ++i)
        if (std::strcmp(helmholtzDatabase[i].fluidName, name) == 0) return &helmholtzDatabase[i];
    return nullptr;
}

}  // namespace Helmholtz
}  // namespace Vedur
