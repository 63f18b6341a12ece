// The REFPROP library as the bridge sees it: the names of the routines it
// binds, in the order of its entry table, and the argument lists of the
// routines it calls.
//
// Calling convention (the one place that fixes it): plain C functions without
// a result; every argument goes by address (int* for integers, double* for
// reals, double[20] for compositions, char* for zero-filled text buffers);
// the length of every text argument follows all other arguments, in the
// order of the texts, declared as size_t (safe on x86-64 whether the library
// reads 32 or 64 bits). Lengths passed: 3 for codes, 255 for paths and
// messages, 10000 for the component file list. Units: T K, p kPa, D mol/L,
// e and h J/mol, s, cv, cp J/(mol K), molar mass g/mol. Where ierr and herr
// appear, ierr != 0 means failure and herr holds the message.
#pragma once

#include <cstddef>

// All 95 routines bound by name, in the order of the entry table.
#define REFPROP_ENTRY_NAMES(X)                                                                              \
    X(SETUPdll) X(SETREFdll) X(TDFLSHdll) X(SETMIXdll) X(SETMODdll) X(PUREFLDdll) X(CRITPdll) X(PSATKdll) \
    X(THERMdll) X(THERM0dll) X(THERM2dll) X(THERM3dll) X(ENTROdll) X(ENTHALdll) X(CVCPdll) X(CVCPKdll)     \
    X(GIBBSdll) X(AGdll) X(PRESSdll) X(DPDDdll) X(DPDD2dll) X(DPDTdll) X(DDDPdll) X(DDDTdll) X(DHD1dll)    \
    X(FGCTYdll) X(VIRBdll) X(DBDTdll) X(VIRCdll) X(SATTdll) X(SATPdll) X(SATDdll) X(SATHdll) X(SATEdll)    \
    X(SATSdll) X(CSATKdll) X(DPTSATKdll) X(CV2PKdll) X(TPRHOdll) X(TPFLSHdll) X(PDFLSHdll) X(PHFLSHdll)    \
    X(PSFLSHdll) X(PEFLSHdll) X(THFLSHdll) X(TSFLSHdll) X(TEFLSHdll) X(DHFLSHdll) X(DSFLSHdll)            \
    X(DEFLSHdll) X(HSFLSHdll) X(ESFLSHdll) X(ABFL1dll) X(DBFL1dll) X(ABFL2dll) X(DBFL2dll) X(TQFLSHdll)   \
    X(PQFLSHdll) X(CCRITdll) X(FPVdll) X(CP0dll) X(TRNPRPdll) X(INFOdll) X(NAMEdll) X(XMASSdll)           \
    X(XMOLEdll) X(LIMITXdll) X(LIMITKdll) X(LIMITSdll) X(QMASSdll) X(QMOLEdll) X(WMOLdll) X(DIELECdll)    \
    X(SURFTdll) X(SURTENdll) X(PDFL1dll) X(PHFL1dll) X(PHFL1Qrndll) X(PSFL1dll) X(SETKTVdll) X(GETKTVdll) \
    X(GETFIJdll) X(MELTTdll) X(MLTH2Odll) X(MELTPdll) X(SUBLTdll) X(SUBLPdll) X(PREOSdll) X(SETAGAdll)    \
    X(GERG04dll) X(SETPATHdll) X(GETMODdll) X(MAXTdll) X(MAXPdll) X(SATSPLNdll)

// The 36 routines the bridge calls: name, whether a library must have it
// (required) or may lack it (optional: the bridge then does without it), and
// the argument list. PHFL1Qrndll is not part of every REFPROP build; without
// it the (p, h) flash starts with PHFL1dll.
#define REFPROP_FLASH_TAIL int *ierr, char *herr, size_t herrLength
#define REFPROP_USED_ROUTINES(X)                                                                                           \
    X(SETPATHdll, required, (char* path, size_t pathLength))                                                               \
    X(SETMODdll, required, (int* nc, char* type, char* mixingModel, char* componentModels, int* ierr, char* herr,          \
                            size_t typeLength, size_t mixingLength, size_t componentLength, size_t herrLength))            \
    X(SETUPdll, required, (int* nc, char* files, char* mixingFile, char* reference, int* ierr, char* herr,                 \
                           size_t filesLength, size_t mixingFileLength, size_t referenceLength, size_t herrLength))        \
    X(SETREFdll, required, (char* reference, int* flag, double* x0, double* h0, double* s0, double* T0, double* p0,        \
                            int* ierr, char* herr, size_t referenceLength, size_t herrLength))                             \
    X(PREOSdll, required, (int* i))                                                                                        \
    X(XMOLEdll, required, (double* xkg, double* x, double* wmix))                                                          \
    X(XMASSdll, required, (double* x, double* xkg, double* wmix))                                                          \
    X(WMOLdll, required, (double* x, double* wmix))                                                                        \
    X(INFOdll, required, (int* icomp, double* wmm, double* Ttrp, double* Tnbp, double* Tc, double* pc, double* Dc,         \
                          double* Zc, double* acf, double* dip, double* R))                                                \
    X(LIMITSdll, required, (char* code, double* x, double* Tmin, double* Tmax, double* Dmax, double* pmax,                 \
                            size_t codeLength))                                                                            \
    X(GETMODdll, required, (int* icomp, char* type, char* model, char* reference, size_t typeLength, size_t modelLength,   \
                            size_t referenceLength))                                                                       \
    X(CRITPdll, required, (double* x, double* T, double* p, double* D, REFPROP_FLASH_TAIL))                                \
    X(MAXTdll, required, (double* x, double* T, double* p, double* D, REFPROP_FLASH_TAIL))                                 \
    X(MAXPdll, required, (double* x, double* T, double* p, double* D, REFPROP_FLASH_TAIL))                                 \
    X(SATSPLNdll, required, (double* x, REFPROP_FLASH_TAIL))                                                               \
    X(SATTdll, required, (double* T, double* x, int* kph, double* p, double* Dl, double* Dv, double* xl, double* xv,       \
                          REFPROP_FLASH_TAIL))                                                                             \
    X(SATPdll, required, (double* p, double* x, int* kph, double* T, double* Dl, double* Dv, double* xl, double* xv,       \
                          REFPROP_FLASH_TAIL))                                                                             \
    X(PSATKdll, required, (int* icomp, double* T, double* p, REFPROP_FLASH_TAIL))                                          \
    X(THERM2dll, required, (double* T, double* D, double* x, double* p, double* e, double* h, double* s, double* cv,       \
                            double* cp, double* w, double* Z, double* hjt, double* A, double* G, double* kappa,            \
                            double* beta, double* dpdD, double* d2pdD2, double* dpdT, double* dDdT, double* dDdp,          \
                            double* d2pdT2, double* d2pdTD, double* spare3, double* spare4))                               \
    X(TPRHOdll, required, (double* T, double* p, double* x, int* kph, int* kguess, double* D, REFPROP_FLASH_TAIL))         \
    X(PHFL1dll, required, (double* p, double* h, double* x, int* kph, double* T, double* D, REFPROP_FLASH_TAIL))           \
    X(PSFL1dll, required, (double* p, double* s, double* x, int* kph, double* T, double* D, REFPROP_FLASH_TAIL))           \
    X(PHFL1Qrndll, optional, (double* p, double* h, double* x, int* kph, double* T, double* D, REFPROP_FLASH_TAIL))        \
    X(PDFL1dll, required, (double* p, double* D, double* x, double* T, REFPROP_FLASH_TAIL))                                \
    X(TPFLSHdll, required, (double* T, double* p, double* x, double* D, double* Dl, double* Dv, double* xl, double* xv,    \
                            double* q, double* e, double* h, double* s, double* cv, double* cp, double* w,                 \
                            REFPROP_FLASH_TAIL))                                                                           \
    X(PHFLSHdll, required, (double* p, double* h, double* x, double* T, double* D, double* Dl, double* Dv, double* xl,     \
                            double* xv, double* q, double* e, double* s, double* cv, double* cp, double* w,                \
                            REFPROP_FLASH_TAIL))                                                                           \
    X(PSFLSHdll, required, (double* p, double* s, double* x, double* T, double* D, double* Dl, double* Dv, double* xl,     \
                            double* xv, double* q, double* e, double* h, double* cv, double* cp, double* w,                \
                            REFPROP_FLASH_TAIL))                                                                           \
    X(PDFLSHdll, required, (double* p, double* D, double* x, double* T, double* Dl, double* Dv, double* xl, double* xv,    \
                            double* q, double* e, double* h, double* s, double* cv, double* cp, double* w,                 \
                            REFPROP_FLASH_TAIL))                                                                           \
    X(THFLSHdll, required, (double* T, double* h, double* x, int* kr, double* p, double* D, double* Dl, double* Dv,        \
                            double* xl, double* xv, double* q, double* e, double* s, double* cv, double* cp, double* w,    \
                            REFPROP_FLASH_TAIL))                                                                           \
    X(TSFLSHdll, required, (double* T, double* s, double* x, int* kr, double* p, double* D, double* Dl, double* Dv,        \
                            double* xl, double* xv, double* q, double* e, double* h, double* cv, double* cp, double* w,    \
                            REFPROP_FLASH_TAIL))                                                                           \
    X(TQFLSHdll, required, (double* T, double* q, double* x, int* kq, double* p, double* D, double* Dl, double* Dv,        \
                            double* xl, double* xv, double* e, double* h, double* s, double* cv, double* cp, double* w,    \
                            REFPROP_FLASH_TAIL))                                                                           \
    X(PQFLSHdll, required, (double* p, double* q, double* x, int* kq, double* T, double* D, double* Dl, double* Dv,        \
                            double* xl, double* xv, double* e, double* h, double* s, double* cv, double* cp, double* w,    \
                            REFPROP_FLASH_TAIL))                                                                           \
    X(ABFL2dll, required, (double* a, double* b, double* x, int* kq, int* ksat, char* inputs, double* Tbub,                \
                           double* Tdew, double* pbub, double* pdew, double* Dlbub, double* Dvdew, double* ybub,           \
                           double* xdew, double* T, double* p, double* Dl, double* Dv, double* xl, double* xv,             \
                           double* q, int* ierr, char* herr, size_t inputsLength, size_t herrLength))                      \
    X(QMASSdll, required, (double* qmol, double* xl, double* xv, double* qkg, double* xlkg, double* xvkg, double* wl,      \
                           double* wv, REFPROP_FLASH_TAIL))                                                                \
    X(TRNPRPdll, required, (double* T, double* D, double* x, double* eta, double* tcx, REFPROP_FLASH_TAIL))                \
    X(SURTENdll, required, (double* T, double* Dl, double* Dv, double* xl, double* xv, double* sigma, REFPROP_FLASH_TAIL))

// Largest number of components; compositions are arrays of this length.
constexpr int REFPROP_MAX_COMPONENTS = 20;
// Text lengths passed to the library.
constexpr size_t REFPROP_CODE_LENGTH = 3;
constexpr size_t REFPROP_PATH_LENGTH = 255;
constexpr size_t REFPROP_MESSAGE_LENGTH = 255;
constexpr size_t REFPROP_FILE_LIST_LENGTH = 10000;

namespace Vedur {

// Function types of the called routines: RefpropFunction_SATTdll etc.
#define X(name, kind, arguments) using RefpropFunction_##name = void arguments;
REFPROP_USED_ROUTINES(X)
#undef X

// Index of every routine in the entry table.
enum class RefpropRoutine : int {
#define X(name) name,
    REFPROP_ENTRY_NAMES(X)
#undef X
        Count
};
constexpr int REFPROP_ENTRY_COUNT = static_cast<int>(RefpropRoutine::Count);

// Names of the entry table, in its order.
extern const char* const refpropEntryNames[REFPROP_ENTRY_COUNT];
// The called routines, in the order of REFPROP_USED_ROUTINES.
struct RefpropUsedRoutine {
    const char* name;
    RefpropRoutine routine;
    bool required;
};
extern const RefpropUsedRoutine refpropUsedRoutines[];
extern const int refpropUsedRoutineCount;

// Spellings under which a routine is looked up, in this order: as
// documented (SETUPdll), then as common Fortran builds export it: lower case
// with a trailing underscore (setupdll_), lower case (setupdll), upper case
// (SETUPDLL).
enum class RefpropSpelling : int { Documented, LowerUnderscore, Lower, Upper, Count };

// The addresses of the routines (null when the library lacks one) and the
// spelling each bound one was found under.
struct RefpropEntryPoints {
    void* entries[REFPROP_ENTRY_COUNT] = {};
    RefpropSpelling spellings[REFPROP_ENTRY_COUNT] = {};
    void* operator[](RefpropRoutine r) const { return entries[static_cast<int>(r)]; }
};

}  // namespace Vedur

// Typed address of a called routine in an entry table, e.g.
// REFPROP_ROUTINE(table, SATTdll)(&T, x, ...).
#define REFPROP_ROUTINE(table, name) \
    (reinterpret_cast<Vedur::RefpropFunction_##name*>((table)[Vedur::RefpropRoutine::name]))
