/* What a program of its own needs to compile in the spline tables that a
 * spline table medium writes with the option EXPORT_CODE (the headers
 * VedurSpline_<name>_<P>x<H>_SIDM.h; see the table-media guide): the table
 * record with the allocation its completion function calls
 * (SplineInterpolConfigStructure.h, installed beside this header) and the
 * registry that the macro VEDUR_SMI_REGISTERMEDIUMS of the headers fills.
 * Plain C; the tables need no libzelmo at run time.
 *
 * Include it once, in one source file, before the exported headers:
 *
 *     #include "zelmo_spline_code.h"
 *     #include "VedurSpline_R134a_30x60_SIDM.h"
 *
 * createSICS_VedurSpline_R134a_30x60() then returns the table's completed
 * record. After the last exported header, the statement
 * VEDUR_SMI_REGISTERMEDIUMS registers every included table, in include
 * order: entry k of Vedur_SMI_MediumNames is the name a table registers
 * under, entry k of Vedur_SMI_ConstructorPointers its completion function,
 * Vedur_SMI_MediumNameCounter the number of tables. Run the statement once:
 * each run registers the tables again. The registry holds
 * ZELMO_SPLINE_CODE_CAPACITY tables (100 unless defined before the include);
 * include no more headers than that in one program. */
#ifndef ZELMO_SPLINE_CODE_H
#define ZELMO_SPLINE_CODE_H

#include <stdlib.h>

#include "SplineInterpolConfigStructure.h"

#ifndef ZELMO_SPLINE_CODE_CAPACITY
#define ZELMO_SPLINE_CODE_CAPACITY 100
#endif

#if defined(__GNUC__)
#define ZELMO_SPLINE_CODE_MAYBE_UNUSED __attribute__((unused))
#else
#define ZELMO_SPLINE_CODE_MAYBE_UNUSED
#endif

typedef struct SplineInterpolConfigStructure* (*ZelmoSplineConstructor)(void);

/* Unused in a program that includes one header and registers nothing. */
static ZelmoSplineConstructor Vedur_SMI_ConstructorPointers[ZELMO_SPLINE_CODE_CAPACITY] ZELMO_SPLINE_CODE_MAYBE_UNUSED;
static const char* Vedur_SMI_MediumNames[ZELMO_SPLINE_CODE_CAPACITY] ZELMO_SPLINE_CODE_MAYBE_UNUSED;
static int Vedur_SMI_MediumNameCounter ZELMO_SPLINE_CODE_MAYBE_UNUSED = 0;

/* Each exported header extends this macro by its own registration. */
#define VEDUR_SMI_REGISTERMEDIUMS

#endif
