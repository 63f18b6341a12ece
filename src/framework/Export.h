// The export conventions lie in base/, beneath numerics/ (which exports
// functions of its own) and framework/.
#pragma once

#include "base/Export.h"
