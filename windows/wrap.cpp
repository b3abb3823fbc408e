/*
 * wrap.cpp - the wrappers that the modules' units call in the Windows build
 * (include/windows.h, include/stdio.h): each asks the host whether a fault
 * applies, hands the call on to Windows or the run time, and tells the host
 * what happened.  Each DLL links its own copy, which knows its module by
 * qvAttach.  This file itself sees the real headers.
 */
#include "host.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <map>
#include <string>

namespace {

const char *g_module = "";
const QVHOST *g_host = nullptr;

// A stream that the module opened, with its line reads: a read fault
// counts from the open.
struct Stream {
    int limit = -1;
    int lines = 0;
    bool failed = false;  // a read failed by the fault: the stream's error indicator
};
std::map<FILE *, Stream> g_streams;

bool is_class(HWND hwnd, const char *name)
{
    char buf[64];
    return GetClassNameA(hwnd, buf, sizeof(buf)) > 0 && lstrcmpiA(buf, name) == 0;
}

}  // namespace

extern "C" {

void qvAttach(const char *module, HINSTANCE instance, BOOL (*handles_cleared)(void))
{
    g_module = module;
    g_host = reinterpret_cast<const QVHOST *>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA(nullptr), "qvHost")));
    if (g_host)
        g_host->attached(module, instance, handles_cleared);
}

WORD qvHeapSize(WORD heap)
{
    return g_host ? g_host->heap_size(g_module, heap) : heap;
}

void qvLibMain(INT result)
{
    if (g_host)
        g_host->libmain(g_module, result);
}

void qvWep(INT result)
{
    if (g_host)
        g_host->wep(g_module, result);
}

INT WINAPI qvMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    if (g_host)
        g_host->message_box(text, caption, style, owner);
    INT result = MessageBoxA(owner, text, caption, style);
    if (g_host)
        g_host->message_box_done(result);
    return result;
}

BOOL WINAPI qvMessageBeep(UINT type)
{
    if (g_host)
        g_host->beep(type);
    return MessageBeep(type);
}

HCURSOR WINAPI qvSetCursor(HCURSOR cursor)
{
    if (g_host)
        g_host->cursor(g_module, cursor);
    return SetCursor(cursor);
}

HGLOBAL WINAPI qvGlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (g_host && g_host->take_alloc(g_module))
        return nullptr;
    return GlobalAlloc(flags, bytes);
}

HGLOBAL WINAPI qvGlobalFree(HGLOBAL mem)
{
    if (g_host && g_host->take_free(g_module))
        return mem;
    return GlobalFree(mem);
}

LPVOID WINAPI qvGlobalLock(HGLOBAL mem)
{
    if (g_host && g_host->take_lock())
        return nullptr;
    return GlobalLock(mem);
}

ATOM WINAPI qvRegisterClass(const WNDCLASSA *wc)
{
    if (g_host && g_host->take_register())
        return 0;
    return RegisterClassA(wc);
}

HWND WINAPI qvCreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int cx,
                           int cy, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    HWND hwnd =
        CreateWindowExA(0, class_name, title, style, x, y, cx, cy, parent, menu, instance, param);
    if (hwnd && g_host)
        g_host->window_created(hwnd);
    return hwnd;
}

BOOL WINAPI qvShowWindow(HWND hwnd, int cmd)
{
    BOOL was_visible = ShowWindow(hwnd, cmd);
    if (g_host)
        g_host->window_shown(hwnd);
    return was_visible;
}

INT_PTR WINAPI qvDialogBox(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC proc)
{
    if (g_host)
        g_host->dialog_begins(template_name);
    return DialogBoxParamA(instance, template_name, owner, proc, 0);
}

BOOL WINAPI qvEndDialog(HWND dialog, INT_PTR result)
{
    if (g_host)
        g_host->dialog_ended(dialog, static_cast<INT>(result));
    return EndDialog(dialog, result);
}

// An edit control that holds too little for its text keeps what fits and
// tells its parent, as one whose memory ran out does.
LRESULT WINAPI qvSendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    long limit = g_host && msg == WM_SETTEXT && lParam ? g_host->edit_limit() : -1;
    const char *text = reinterpret_cast<const char *>(lParam);
    if (limit < 0 || !is_class(hwnd, "Edit") || strlen(text) <= static_cast<size_t>(limit))
        return SendMessageA(hwnd, msg, wParam, lParam);
    std::string part(text, static_cast<size_t>(limit));
    SendMessageA(hwnd, WM_SETTEXT, wParam, reinterpret_cast<LPARAM>(part.c_str()));
    SendMessageA(GetParent(hwnd), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), EN_ERRSPACE),
                 reinterpret_cast<LPARAM>(hwnd));
    return FALSE;
}

int WINAPI qvStretchDIBits(HDC hdc, int x, int y, int cx, int cy, int xs, int ys, int cxs, int cys,
                           const VOID *bits, const BITMAPINFO *info, UINT usage, DWORD rop)
{
    int lines = StretchDIBits(hdc, x, y, cx, cy, xs, ys, cxs, cys, bits, info, usage, rop);
    if (lines > 0 && g_host)
        g_host->picture(WindowFromDC(hdc));
    return lines;
}

// ---- files ----

FILE *qv_fopen(const char *path, const char *mode)
{
    if (!g_host)
        return fopen(path, mode);
    FILE *fp = nullptr;
    if (!g_host->open_fails(path)) {
        char name[MAX_PATH];
        g_host->file_name(path, name, sizeof(name));
        fp = fopen(name, mode);
    }
    g_host->file_open(g_module, path, mode, fp != nullptr);
    if (fp)
        g_streams[fp] = Stream{g_host->read_limit(path), 0};
    return fp;
}

char *qv_fgets(char *buf, int size, FILE *fp)
{
    auto it = g_streams.find(fp);
    if (it != g_streams.end() && it->second.limit >= 0 && it->second.lines >= it->second.limit) {
        it->second.failed = true;
        return nullptr;
    }
    char *line = fgets(buf, size, fp);
    if (line && it != g_streams.end())
        ++it->second.lines;
    return line;
}

int qv_ferror(FILE *fp)
{
    auto it = g_streams.find(fp);
    return (it != g_streams.end() && it->second.failed) || ferror(fp);
}

void qv_clearerr(FILE *fp)
{
    auto it = g_streams.find(fp);
    if (it != g_streams.end())
        it->second.failed = false;
    clearerr(fp);
}

int qv_fclose(FILE *fp)
{
    g_streams.erase(fp);
    return fclose(fp);
}

int qv_fseek(FILE *fp, long offset, int origin)
{
    if (g_host && g_host->take_rewind())
        return -1;
    return fseek(fp, offset, origin);
}

// A rewind that fails leaves the stream where it was, with its error
// indicator set.
void qv_rewind(FILE *fp)
{
    auto it = g_streams.find(fp);
    if (qv_fseek(fp, 0, SEEK_SET) == 0)
        qv_clearerr(fp);
    else if (it != g_streams.end())
        it->second.failed = true;
}

}  // extern "C"
