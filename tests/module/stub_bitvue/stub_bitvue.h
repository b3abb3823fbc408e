// The stand-in viewer's side that the tests reach through the loader
// (module_symbol): a count of its calls and a hook that sees each call.
#pragma once

#include <windows.h>

typedef void (*STUBVIEWERHOOK)(LPSTR lpszPath, HWND hwndOwner);
