// The property getters of a real-time fluid table, expanded from the list in
// VLEFluidGetterList.h: bring the cache to the inputs through one state word
// of the table (so a medium's own state setting is used) and read one field.
#include "realtime/VLEFluidSolver.h"

namespace Vedur {

// Arguments of the state word, by form.
#define VLEFLUID_WORD_ARGS_PAIR (a, b, xi, cache, table)
#define VLEFLUID_WORD_ARGS_PAIRN (a, b, xi, cache, table)
#define VLEFLUID_WORD_ARGS_SAT (a, xi, cache, table)
#define VLEFLUID_WORD_ARGS_SATN (a, xi, cache, table)
#define VLEFLUID_WORD_ARGS_CRIT (xi, cache, table)

// The call of the state word (none: no call).
#define VLEFLUID_RUN_setState(SUF, form) table->setState_##SUF VLEFLUID_WORD_ARGS_##form;
#define VLEFLUID_RUN_setVLE(SUF, form) table->setVLE_##SUF VLEFLUID_WORD_ARGS_##form;
#define VLEFLUID_RUN_setSaturationProperties(SUF, form) table->setSaturationProperties_##SUF VLEFLUID_WORD_ARGS_##form;
#define VLEFLUID_RUN_setCriticalPoint_p(SUF, form) table->setCriticalPoint_p_##SUF VLEFLUID_WORD_ARGS_##form;
#define VLEFLUID_RUN_setCriticalPoint_T(SUF, form) table->setCriticalPoint_T_##SUF VLEFLUID_WORD_ARGS_##form;
#define VLEFLUID_RUN_none(SUF, form)

// The value returned, by rule. The cache holds one component entry.
#define VLEFLUID_RESULT_FIELD(field) return cache->field;
#define VLEFLUID_RESULT_FULLSTATE(field) return cache->field;
#define VLEFLUID_RESULT_ENTRY(field) return n == 0 ? cache->field[0] : VLEFLUID_UNPROVIDED;
#define VLEFLUID_RESULT_UNPROVIDED(field) return VLEFLUID_UNPROVIDED;

// Parameters the rule does not read.
#define VLEFLUID_UNUSED_PAIR
#define VLEFLUID_UNUSED_SAT
#define VLEFLUID_UNUSED_CRIT
#define VLEFLUID_UNUSED_PAIRN (void)n;
#define VLEFLUID_UNUSED_SATN (void)n;
#define VLEFLUID_UNUSED_INPUTS_PAIR (void)a, (void)b;
#define VLEFLUID_UNUSED_INPUTS_PAIRN (void)a, (void)b;
#define VLEFLUID_UNUSED_INPUTS_SAT (void)a;
#define VLEFLUID_UNUSED_INPUTS_SATN (void)a;
#define VLEFLUID_UNUSED_INPUTS_CRIT

#define VLEFLUID_DEFINE_GETTER(prop, SUF, form, word, field, rule)                             \
    double VLEFLUID_GETTER_NAME(prop, SUF, form)(VLEFLUID_GETTER_PARAMS_##form) {               \
        VLEFLUID_UNUSED_##form VLEFLUID_UNUSED_INPUTS_##form(void) xi;                          \
        if (!cache || !table) return VLEFLUID_NO_CACHE;                                         \
        VLEFLUID_RUN_##word(SUF, form) VLEFLUID_RESULT_##rule(field)                            \
    }
VLEFLUID_GETTERS(VLEFLUID_DEFINE_GETTER)
#undef VLEFLUID_DEFINE_GETTER

}  // namespace Vedur
