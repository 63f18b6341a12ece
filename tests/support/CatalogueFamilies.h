// The family drawers of the catalogue sampler (one file each) and the
// helpers they share. Not for the tests themselves: they use Catalogue.h.
#pragma once

#include <string>
#include <vector>

#include "support/Catalogue.h"

namespace zelmo_test {

// Each draws one medium of its family and builds it (completeMedium).
Medium drawHelmholtz(Catalogue& cat);
Medium drawWaterAmmonia(Catalogue& cat);
Medium drawRefrigerantOil(Catalogue& cat);
Medium drawSorbent(Catalogue& cat);
Medium drawRefprop(Catalogue& cat);
Medium drawCubic(Catalogue& cat);
Medium drawRealTime(Catalogue& cat);
Medium drawTable(Catalogue& cat);
Medium drawGas(Catalogue& cat);
Medium drawLiquid(Catalogue& cat);

// The names each family draws from.
std::vector<std::string> helmholtzFluidNames();
std::vector<std::string> helmholtzEquationCodes(const std::string& fluid);
std::vector<std::string> sorbentNames();
std::vector<std::string> cubicComponentNames();
std::vector<std::string> realTimeSetNames();
std::vector<std::string> gasNames();
std::vector<std::string> condensingGasNames();
std::vector<std::string> liquidNames();
std::vector<std::string> refpropFluidNames();

// A name list of the library (Vedur_getAllGasNames and the like).
std::vector<std::string> nameList(void (*get)(char***, int*), void (*release)(char***, int*));

// While alive, the library sends no text (the process's debug mask is 0).
class QuietLibrary {
public:
    QuietLibrary();
    ~QuietLibrary();
    QuietLibrary(const QuietLibrary&) = delete;
    QuietLibrary& operator=(const QuietLibrary&) = delete;

private:
    int level_;
};

}  // namespace zelmo_test
