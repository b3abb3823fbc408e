/*
 * bitvue.cpp - BITVUE, the bitmap viewer.
 *
 * SHOWBITMAP (export 4) takes the DOS path of a bitmap file and the window
 * that owns the picture.  It reads the file and shows the picture at its
 * own size, in a window of its own in the middle of the screen, until a key
 * or a click; a picture larger than the screen is scaled down to fit, its
 * aspect kept.  A path that names no file, or a file that is not a bitmap,
 * gets a line in the same window instead.  The viewer writes no file.
 */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "bvcheck.h"
#include "bvdecode.h"

#define BV_PATHSIZE 128      /* a DOS path as the caller gives it */
#define BV_MSGSIZE 200       /* the line shown instead of a picture */
#define BV_MAXFILE 0x400000L /* 4 MB: four times a 24-bit picture of the 640 x 480 screen */
#define BV_CHUNK 4096        /* what one read asks for */
#define BV_MARGIN 16         /* pixels round the line shown instead of a picture */
#define BV_STYLE (WS_POPUP | WS_CAPTION | WS_SYSMENU)

extern "C" {
INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine);
INT FAR PASCAL WEP(INT nParameter);
void FAR PASCAL bvShowBitmap(LPSTR lpszPath, HWND hwndOwner);
}

static LRESULT FAR PASCAL bvWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

static const char szBvClass[] = "BitVueWndClass";
static const char szBvHint[] = "Press a key or click to close";

static HINSTANCE ghBvInst; /* this module */
static BOOL gfBvClass;     /* the window class is registered */
static HWND ghBvWnd;       /* the viewer's window while it shows */
static HGLOBAL ghDib;      /* the picture: a BITMAPINFOHEADER and its rows */
static char szBvPath[BV_PATHSIZE];
static char szBvMsg[BV_MSGSIZE];                             /* empty when the picture shows */
static char szBvCaption[BV_PATHSIZE + sizeof(szBvHint) + 4]; /* the path and how to close */

/* The window class is registered when the viewer first shows something,
   not here: a viewer that never shows a picture needs none. */
INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine)
{
    (void)wDataSeg, (void)cbHeapSize, (void)lpszCmdLine;
    ghBvInst = hLib;
    gfBvClass = FALSE;
    UnlockSegment((UINT)-1);
    return 1;
}

/* Registers the viewer's window class unless it is already; FALSE when it
   cannot be. */
static BOOL bvRegister(void)
{
    WNDCLASS wc;

    if (gfBvClass)
        return TRUE;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = bvWndProc;
    wc.hInstance = ghBvInst;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = szBvClass;
    gfBvClass = RegisterClass(&wc) != 0;
    return gfBvClass;
}

INT FAR PASCAL WEP(INT nParameter)
{
    (void)nParameter;
    return 1;
}

/* Copies `lpszSrc` into a buffer of `cbDest` bytes, cut to fit. */
static void bvCopy(LPSTR lpszDest, UINT cbDest, LPCSTR lpszSrc)
{
    UINT n = (UINT)strlen(lpszSrc);

    if (n >= cbDest)
        n = cbDest - 1;
    memcpy(lpszDest, lpszSrc, n);
    lpszDest[n] = '\0';
}

/* The size the picture shows at in a client area of cxRoom x cyRoom pixels:
   its own, or scaled down with its aspect kept where it is larger. */
static void bvFit(long cxBits, long cyBits, long cxRoom, long cyRoom, long FAR *pcx, long FAR *pcy)
{
    long cx = cxBits, cy = cyBits;

    if (cx > cxRoom) {
        cy = cy * cxRoom / cx;
        cx = cxRoom;
    }
    if (cy > cyRoom) {
        cx = cx * cyRoom / cy;
        cy = cyRoom;
    }
    *pcx = cx > 0 ? cx : 1;
    *pcy = cy > 0 ? cy : 1;
}

/* The width of a text in the system font, which the caption and the lines
   are written in. */
static long bvTextWidth(LPCSTR lpsz)
{
    HDC hdc = GetDC(0);
    SIZE size;

    if (!GetTextExtentPoint(hdc, lpsz, lstrlen(lpsz), &size))
        size.cx = 0;
    ReleaseDC(0, hdc);
    return size.cx;
}

/* The window's place on the screen, frame included: a client area as large
   as the picture shows, or as the line and the hint need, and at least as
   wide as the caption, so that the hint in it shows whole; the window in the
   middle of the screen. */
static void bvPlace(LPRECT lprc)
{
    RECT rcFrame;
    long cxScreen, cyScreen, cxRoom, cyRoom, cx, cy, cxCaption;
    BITMAPINFOHEADER FAR *lpbi;

    cxScreen = GetSystemMetrics(SM_CXSCREEN);
    cyScreen = GetSystemMetrics(SM_CYSCREEN);
    memset(&rcFrame, 0, sizeof(rcFrame));
    AdjustWindowRect(&rcFrame, BV_STYLE, FALSE);
    cxRoom = cxScreen - (rcFrame.right - rcFrame.left);
    cyRoom = cyScreen - (rcFrame.bottom - rcFrame.top);
    if (szBvMsg[0] == '\0' && ghDib && (lpbi = (BITMAPINFOHEADER FAR *)GlobalLock(ghDib)) != NULL) {
        bvFit(lpbi->biWidth, lpbi->biHeight, cxRoom, cyRoom, &cx, &cy);
        GlobalUnlock(ghDib);
    } else {
        cx = bvTextWidth(szBvMsg);
        if (bvTextWidth(szBvHint) > cx)
            cx = bvTextWidth(szBvHint);
        cx += 2 * BV_MARGIN;
        cy = 5 * BV_MARGIN;
    }
    /* The caption bar also holds the system-menu box, a square of its height,
       and centres its text clear of it. */
    cxCaption = bvTextWidth(szBvCaption) + 2 * GetSystemMetrics(SM_CYCAPTION) + BV_MARGIN;
    if (cx < cxCaption)
        cx = cxCaption;
    if (cx > cxRoom)
        cx = cxRoom;
    if (cy > cyRoom)
        cy = cyRoom;
    lprc->left = (INT)((cxRoom - cx) / 2);
    lprc->top = (INT)((cyRoom - cy) / 2);
    lprc->right = (INT)(lprc->left + cx + (rcFrame.right - rcFrame.left));
    lprc->bottom = (INT)(lprc->top + cy + (rcFrame.bottom - rcFrame.top));
}

static void bvPaint(HWND hWnd)
{
    PAINTSTRUCT ps;
    RECT rc;
    HDC hdc;
    long cx, cy, cxBits, cyBits;
    BITMAPINFOHEADER FAR *lpbi;

    hdc = BeginPaint(hWnd, &ps);
    GetClientRect(hWnd, &rc);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(255, 255, 255));
    if (szBvMsg[0] == '\0' && ghDib && (lpbi = (BITMAPINFOHEADER FAR *)GlobalLock(ghDib)) != NULL) {
        /* At its own size in the middle, or scaled down where the window is smaller. */
        cxBits = lpbi->biWidth;
        cyBits = lpbi->biHeight;
        bvFit(cxBits, cyBits, rc.right - rc.left, rc.bottom - rc.top, &cx, &cy);
        StretchDIBits(hdc, (INT)(rc.left + (rc.right - rc.left - cx) / 2),
                      (INT)(rc.top + (rc.bottom - rc.top - cy) / 2), (INT)cx, (INT)cy, 0, 0,
                      (INT)cxBits, (INT)cyBits, lpbi + 1, (BITMAPINFO FAR *)lpbi, DIB_RGB_COLORS,
                      SRCCOPY);
        GlobalUnlock(ghDib);
    } else {
        TextOut(hdc, BV_MARGIN, BV_MARGIN, szBvMsg, lstrlen(szBvMsg));
        TextOut(hdc, BV_MARGIN, 3 * BV_MARGIN, szBvHint, lstrlen(szBvHint));
    }
    EndPaint(hWnd, &ps);
}

static LRESULT FAR PASCAL bvWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        bvPaint(hWnd);
        return 0;

    /* A press closes the viewer; the release and the character of the
       key that opened it come here too and are let pass. */
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        DestroyWindow(hWnd);
        return 0;

    case WM_DESTROY:
        ghBvWnd = 0;
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

/* Reads the whole file named by the DOS path `lpszPath` into a new global
   memory block.  Returns BV_OK, BV_NOFILE, BV_NOTBITMAP (unreadable, empty,
   larger than any picture of a title, or with headers that bvCheckHeader
   refuses) or BV_NOMEMORY.  The headers are checked before any memory is
   asked for, and once against the largest file there can be before the
   rest is read, so that a file that claims a huge picture costs one read. */
static INT bvReadFile(LPCSTR lpszPath, HGLOBAL FAR *phFile, DWORD FAR *pcbFile)
{
    char sChunk[BV_CHUNK];
    BYTE sHead[BV_HEADSIZE];
    FILE *fp;
    DWORD cbFile, cbHead;
    size_t n;
    BYTE FAR *lpFile;
    HGLOBAL hFile;
    INT nResult;

    *phFile = 0;
    *pcbFile = 0;
    fp = fopen(lpszPath, "rb");
    if (fp == NULL)
        return BV_NOFILE;
    /* The size first, so that one block holds the file. */
    nResult = BV_OK;
    cbFile = 0;
    cbHead = 0;
    while (cbFile <= BV_MAXFILE && (n = fread(sChunk, 1, sizeof(sChunk), fp)) > 0) {
        if (cbHead < sizeof(sHead)) {
            DWORD cbMore = (DWORD)n < sizeof(sHead) - cbHead ? (DWORD)n : sizeof(sHead) - cbHead;
            memcpy(sHead + cbHead, sChunk, (size_t)cbMore);
            cbHead += cbMore;
            if (cbHead == sizeof(sHead) && !bvCheckHeader(sHead, cbHead, BV_MAXFILE, NULL)) {
                nResult = BV_NOTBITMAP;
                break;
            }
        }
        cbFile += (DWORD)n;
    }
    if (nResult == BV_OK && (ferror(fp) || cbFile == 0 || cbFile > BV_MAXFILE ||
                             !bvCheckHeader(sHead, cbHead, cbFile, NULL)))
        nResult = BV_NOTBITMAP;
    hFile = 0;
    if (nResult == BV_OK) {
        rewind(fp);
        hFile = GlobalAlloc(GHND, cbFile);
        lpFile = hFile ? (BYTE FAR *)GlobalLock(hFile) : NULL;
        if (lpFile == NULL)
            nResult = BV_NOMEMORY;
        else {
            if (ferror(fp) || fread(lpFile, 1, (size_t)cbFile, fp) != (size_t)cbFile)
                nResult = BV_NOTBITMAP;
            GlobalUnlock(hFile);
        }
    }
    fclose(fp);
    if (nResult != BV_OK) {
        if (hFile)
            GlobalFree(hFile);
        return nResult;
    }
    *phFile = hFile;
    *pcbFile = cbFile;
    return BV_OK;
}

/* Puts the picture of the file that `lpszPath` names into ghDib, or the
   line that says why there is none into szBvMsg. */
static void bvLoad(LPSTR lpszPath)
{
    HGLOBAL hFile;
    DWORD cbFile;
    LPVOID lpFile;
    INT nResult;

    szBvMsg[0] = '\0';
    nResult = bvReadFile(lpszPath, &hFile, &cbFile);
    if (nResult == BV_OK) {
        lpFile = GlobalLock(hFile);
        nResult = lpFile ? bvDecode(lpFile, cbFile, &ghDib) : BV_NOMEMORY;
        if (lpFile)
            GlobalUnlock(hFile);
        GlobalFree(hFile);
    }
    switch (nResult) {
    case BV_NOFILE:
        wsprintf(szBvMsg, "Cannot show %s: no such file", (LPSTR)szBvPath);
        break;
    case BV_NOTBITMAP:
        wsprintf(szBvMsg, "%s is not a bitmap", (LPSTR)szBvPath);
        break;
    case BV_NOMEMORY:
        wsprintf(szBvMsg, "Not enough memory to show %s", (LPSTR)szBvPath);
        break;
    case BV_NODECODER:
        wsprintf(szBvMsg, "Cannot show %s: the bitmap reader (SDL 2) is not installed",
                 (LPSTR)szBvPath);
        break;
    }
}

void FAR PASCAL bvShowBitmap(LPSTR lpszPath, HWND hwndOwner)
{
    MSG msg;
    RECT rc;

    if (lpszPath == NULL)
        lpszPath = (LPSTR) "";
    bvCopy(szBvPath, sizeof(szBvPath), lpszPath);
    bvLoad(lpszPath);

    wsprintf(szBvCaption, "%s - %s", (LPSTR)szBvPath, (LPSTR)szBvHint);
    if (ghBvWnd == 0 && bvRegister()) {
        bvPlace(&rc);
        ghBvWnd =
            CreateWindow(szBvClass, szBvCaption, BV_STYLE, rc.left, rc.top, rc.right - rc.left,
                         rc.bottom - rc.top, hwndOwner, 0, ghBvInst, NULL);
        if (ghBvWnd) {
            ShowWindow(ghBvWnd, SW_SHOW);
            /* The window's own cursor while it shows; the caller sets its own again after. */
            SetCursor(LoadCursor(0, IDC_ARROW));
            UpdateWindow(ghBvWnd);
            while (ghBvWnd && IsWindow(ghBvWnd)) {
                if (!GetMessage(&msg, 0, 0, 0)) {
                    /* The application is ending: close, and leave the quit
                       message for the loop that waits for it. */
                    if (ghBvWnd)
                        DestroyWindow(ghBvWnd);
                    if (msg.message == WM_QUIT)
                        PostQuitMessage((INT)msg.wParam);
                    break;
                }
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            ghBvWnd = 0;
        }
    }
    if (ghDib) {
        GlobalFree(ghDib);
        ghDib = 0;
    }
}
