// Default composition of the exhaust gas of library "VOVODEZO": products of a
// complete, lean combustion of a fuel with humid air.
#pragma once

#include "framework/Messages.h"

// Parses the first text of options (comma-separated items LAMBDA=, T_INTAKE=,
// P_INTAKE=, PHI_INTAKE=, N=, M=, X_CO=, X_H2=, X_CH4=, X_CNHM=, X_O2=,
// SHOWINFO=TRUE; options and its first text may be null) and replaces *xi
// (freed with delete[]) by a new[] array of the four mass fractions of water,
// nitrogen, oxygen and carbon dioxide. 1 on success; 0 after an error message,
// *xi untouched. Humid intake air is computed on a private gas model, never
// through the model registry (the calling constructor holds it).
int ExhaustGasModel_getComposition(const char* const* options, double** xi,
                                   const CallbackFunctions* callbacks = nullptr);
