/* Compiles the public header as C: every declaration must be valid C99. */
#include "libzelmo.h"

int public_header_check(void);
int public_header_check(void) { return 0; }
