/* Look-ups into the NASA species table that other gas data sets use for
 * absolute entropies. */
#ifndef ZELMO_GAS_NASA_H
#define ZELMO_GAS_NASA_H

#ifdef __cplusplus
extern "C" {
#endif

/* Row of the first species whose identifier equals the text exactly, -1 when
 * there is none. */
int NASA_mediumID(const char* identifier);
/* Absolute specific entropy of row id at temperature T (K) and the standard
 * pressure of the data, J/(kg K). */
double NASA_specificEntropy(int id, double T);

#ifdef __cplusplus
}
#endif

#endif
