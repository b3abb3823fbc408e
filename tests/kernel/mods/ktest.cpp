// The loader's test module: it records what its start-up saw.
#include <windows.h>

extern "C" {

INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine);
INT FAR PASCAL WEP(INT nParameter);
INT FAR PASCAL kAddOne(INT n);
INT FAR PASCAL kCallPeer(INT n);
INT FAR PASCAL kLockData(BOOL lock);

INT(FAR PASCAL *kPeerTwice)(INT) = 0;

// What LibMain saw: calls, instance, data segment, heap size, command line.
int kLibMainCalls = 0;
HINSTANCE kInstance = 0;
WORD kDataSeg = 0;
WORD kHeapSize = 0;
int kCmdLineEmpty = 0;

INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine)
{
    ++kLibMainCalls;
    kInstance = hLib;
    kDataSeg = wDataSeg;
    kHeapSize = cbHeapSize;
    kCmdLineEmpty = lpszCmdLine != 0 && lpszCmdLine[0] == '\0';
    if (cbHeapSize != 0)
        UnlockSegment((UINT)-1);
    return 1;
}

INT FAR PASCAL WEP(INT nParameter)
{
    return nParameter == WEP_FREE_DLL ? 1 : 2;
}

INT FAR PASCAL kAddOne(INT n)
{
    return n + 1;
}

INT FAR PASCAL kCallPeer(INT n)
{
    return kPeerTwice ? kPeerTwice(n) : -1;
}

// Locks or unlocks its own data segment, as module code outside the
// start-up would; counts the calls afterwards, so that the call stays a
// call from this module and is not turned into a jump.
int kLockCalls = 0;

INT FAR PASCAL kLockData(BOOL lock)
{
    if (lock)
        LockSegment((UINT)-1);
    else
        UnlockSegment((UINT)-1);
    return ++kLockCalls;
}
}
