/* Public C interface of libzelmo: one header per group of exported functions. */
#ifndef LIBZELMO_H
#define LIBZELMO_H

#include "zelmo/global.h"
#include "zelmo/lists.h"
#include "zelmo/numerics.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/realtime.h"
#include "zelmo/gas_data.h"
#include "zelmo/gas_vdiwa.h"
#include "zelmo/gas_xtr.h"
#include "zelmo/liquid.h"
#include "zelmo/gas.h"
#include "zelmo/gas_moistair.h"
#include "zelmo/ntu.h"

#endif
