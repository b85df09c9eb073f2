#include "interrupt.h"

#include "mex.h"

#if defined(HAVE_OCTAVE)
#include <octave/quit.h>

// Octave's signal handler only notes Ctrl-C; octave_quit acts on it by throwing
// Octave's interrupt, which unwinds the call as an error does, so Octave
// reclaims the call's scratch blocks and arrays.
void check_interrupt() { octave_quit(); }

#else
// MATLAB's question (libut); the own host answers it too, for tests.
extern "C" bool utIsInterruptPending(void);

// The request is left pending: after the call ends, MATLAB stops the calling
// program as well, as Ctrl-C does, even inside try/catch.
void check_interrupt() {
  if (utIsInterruptPending()) mexErrMsgTxt("Operation terminated by user.");
}
#endif
