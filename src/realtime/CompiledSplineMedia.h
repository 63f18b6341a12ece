// The spline media compiled into the library. To compile a table in, export
// it with the EXPORT_CODE option of a spline table medium and include the
// generated header here:
//
//   #include "VedurSpline_R134A_50x100_SIDM.h"
//
// (the folder of the header on the include path). Its medium is then reached
// as INTERPOLATION.LOADSPLINE_C(FILENAME=<registered name>). The delivered
// library compiles none in.
