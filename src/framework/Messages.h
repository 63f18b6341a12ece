// The message layer lies in base/, beneath numerics/ (whose root finders
// report through it) and framework/ (whose solver base class holds those
// root finders).
#pragma once

#include "base/Messages.h"
