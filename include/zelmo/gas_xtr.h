/* Exported liquid density of the XTR data set (library word "VOVODEZO"),
   addressed by the row of the table (7 = WATER): density in kg/m3 and its
   first and second temperature derivatives, T in K. A row without coefficient
   data or a temperature that is not positive gives a message and -1e300. */
#ifndef ZELMO_GAS_XTR_H
#define ZELMO_GAS_XTR_H

#ifdef __cplusplus
extern "C" {
#endif

double XTR_density_L(int row, double T);
double XTR_der_density_L(int row, double T);
double XTR_der2_density_L(int row, double T);

#ifdef __cplusplus
}
#endif

#endif
