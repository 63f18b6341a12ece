/* Medium-name lists with their release functions, and the release of all
   memory of the library. */
#ifndef ZELMO_LISTS_H
#define ZELMO_LISTS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Each writes a newly allocated array of *count newly allocated texts to
   *names; free it with the matching _freeMemory function. */
void Vedur_getAllGasNames(char*** names, int* count);
void Vedur_getAllCondensingGasNames(char*** names, int* count);
void Vedur_getAllLiquidNames(char*** names, int* count);
/* Sorbent pairs and, at the same positions, their display names. */
void Vedur_getAllAdsorptionAndAbsorptionNames(char*** names, char*** displayNames, int* count);

/* Free *count texts and the array; then *names is NULL and *count 0. */
void Vedur_getAllGasNames_freeMemory(char*** names, int* count);
void Vedur_getAllCondensingGasNames_freeMemory(char*** names, int* count);
void Vedur_getAllLiquidNames_freeMemory(char*** names, int* count);
void Vedur_getAllAdsorptionAndAbsorptionNames_freeMemory(char*** names, char*** displayNames, int* count);

/* Frees the name lists, the data-path candidates (not built again: data
   files are no longer found), every solver and every gas and liquid model.
   Call it only when no other thread uses the library. */
void Vedur_freeAllMemory(void);

/* Returns 0. */
int dummy4Export(void);

#ifdef __cplusplus
}
#endif

#endif
