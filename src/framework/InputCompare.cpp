#include "framework/InputCompare.h"

#include <cmath>

// Same answer as testing x and x/x for NaN, without dividing by zero.
VEDUR_EXPORT int Vedur_isInvalid(double x) { return (!std::isfinite(x) || x == 0.0) ? 1 : 0; }
