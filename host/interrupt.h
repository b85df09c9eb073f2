// Ctrl-C while a plug-in runs.
#pragma once

// Ends the call with the host's usual interrupt when the user has pressed
// Ctrl-C; call only on the host's thread, at a point where stopping is safe
// (all scratch from mxCalloc, no parallel region open).
void check_interrupt();
