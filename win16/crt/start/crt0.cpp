// The run time's start-up, linked into every module.  The loader does the
// start-up's work (the local heap, then LibMain); what stays here is the
// stub that the start-up exports.
#include <windows.h>

extern "C" INT FAR PASCAL ___EXPORTEDSTUB(void)
{
    return 0;
}
