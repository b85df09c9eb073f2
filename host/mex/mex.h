/* The host operations the plug-ins use, with the C names and signatures of the
   MATLAB/Octave external interface.  Plug-ins built for the own in-process host
   (tests, sanitizers, fault injection) include this header; plug-ins built for a
   real host include that host's mex.h instead.  The plug-in code is the same. */
#ifndef OWN_HOST_MEX_H
#define OWN_HOST_MEX_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef size_t mwSize;
typedef size_t mwIndex;

typedef struct mxArray_tag mxArray;

typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

typedef enum {
  mxUNKNOWN_CLASS = 0,
  mxCELL_CLASS,
  mxSTRUCT_CLASS,
  mxLOGICAL_CLASS,
  mxCHAR_CLASS,
  mxVOID_CLASS,
  mxDOUBLE_CLASS,
  mxSINGLE_CLASS,
  mxINT8_CLASS,
  mxUINT8_CLASS,
  mxINT16_CLASS,
  mxUINT16_CLASS,
  mxINT32_CLASS,
  mxUINT32_CLASS,
  mxINT64_CLASS,
  mxUINT64_CLASS,
  mxFUNCTION_CLASS
} mxClassID;

/* Exported by every plug-in. */
void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

double *mxGetPr(const mxArray *a);
void *mxGetData(const mxArray *a);
size_t mxGetM(const mxArray *a);
size_t mxGetN(const mxArray *a);
size_t mxGetNumberOfElements(const mxArray *a);
double mxGetScalar(const mxArray *a);

mxClassID mxGetClassID(const mxArray *a);
bool mxIsChar(const mxArray *a);
bool mxIsNumeric(const mxArray *a);
bool mxIsDouble(const mxArray *a);
bool mxIsSingle(const mxArray *a);
bool mxIsUint16(const mxArray *a);
bool mxIsEmpty(const mxArray *a);
bool mxIsComplex(const mxArray *a);
bool mxIsSparse(const mxArray *a);
mwIndex *mxGetIr(const mxArray *a);
mwIndex *mxGetJc(const mxArray *a);
int mxGetString(const mxArray *a, char *buf, mwSize buflen);

bool mxIsInf(double v);
double mxGetInf(void);
double mxGetNaN(void);

mxArray *mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag);
mxArray *mxCreateSparse(mwSize m, mwSize n, mwSize nzmax, mxComplexity flag);
mxArray *mxCreateLogicalScalar(bool v);
mxArray *mxCreateStructMatrix(mwSize m, mwSize n, int nfields, const char **names);
void mxSetFieldByNumber(mxArray *a, mwIndex i, int k, mxArray *value);
mxArray *mxGetField(const mxArray *a, mwIndex i, const char *name);
void mxDestroyArray(mxArray *a);
void mxSetPr(mxArray *a, double *pr);
void mxSetM(mxArray *a, mwSize m);
void mxSetN(mxArray *a, mwSize n);

void *mxCalloc(size_t n, size_t size);
void *mxMalloc(size_t n);
void mxFree(void *p);

#ifdef __cplusplus
[[noreturn]]
#endif
void mexErrMsgTxt(const char *msg);
int mexPrintf(const char *fmt, ...);

/* MATLAB's Ctrl-C question (libut), answered by the own host for tests. */
bool utIsInterruptPending(void);

/* The own host's alone: calls begun in this process, so that settings a real
   host's process reads once (KERNELBOX_VECTOR) are read at each call of a test. */
unsigned long long ownhost_calls_begun(void);

#ifdef __cplusplus
}
#endif

#endif
