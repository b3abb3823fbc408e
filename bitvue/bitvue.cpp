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

#define BV_PATHSIZE 128 /* a DOS path as the caller gives it */
#define BV_MSGSIZE 200  /* the line shown instead of a picture */
#define BV_MARGIN 16    /* pixels round the line shown instead of a picture */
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
static HGLOBAL ghDib;      /* the picture: its BITMAPINFO, then its pixels */
static BVHEADER gBvHead;   /* what the picture's headers say */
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

    cxScreen = GetSystemMetrics(SM_CXSCREEN);
    cyScreen = GetSystemMetrics(SM_CYSCREEN);
    memset(&rcFrame, 0, sizeof(rcFrame));
    AdjustWindowRect(&rcFrame, BV_STYLE, FALSE);
    cxRoom = cxScreen - (rcFrame.right - rcFrame.left);
    cyRoom = cyScreen - (rcFrame.bottom - rcFrame.top);
    if (szBvMsg[0] == '\0' && ghDib) {
        bvFit(gBvHead.cx, gBvHead.cy, cxRoom, cyRoom, &cx, &cy);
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
    long cx, cy;
    BYTE FAR *lpDib;

    hdc = BeginPaint(hWnd, &ps);
    GetClientRect(hWnd, &rc);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(255, 255, 255));
    if (szBvMsg[0] == '\0' && ghDib && (lpDib = (BYTE FAR *)GlobalLock(ghDib)) != NULL) {
        /* At its own size in the middle, or scaled down where the window is
           smaller.  GDI reads every form of the file's DIB itself. */
        bvFit(gBvHead.cx, gBvHead.cy, rc.right - rc.left, rc.bottom - rc.top, &cx, &cy);
        StretchDIBits(hdc, (INT)(rc.left + (rc.right - rc.left - cx) / 2),
                      (INT)(rc.top + (rc.bottom - rc.top - cy) / 2), (INT)cx, (INT)cy, 0, 0,
                      (INT)gBvHead.cx, (INT)gBvHead.cy, lpDib + gBvHead.cbInfo,
                      (BITMAPINFO FAR *)lpDib, DIB_RGB_COLORS, SRCCOPY);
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

/* Stores a DWORD at `lp` as a DIB's header holds it, least significant
   byte first. */
static void bvPutDword(BYTE FAR *lp, DWORD dw)
{
    lp[0] = (BYTE)dw;
    lp[1] = (BYTE)(dw >> 8);
    lp[2] = (BYTE)(dw >> 16);
    lp[3] = (BYTE)(dw >> 24);
}

/* Reads the `cb` bytes at `off` of the file into `lp`; FALSE when they are
   not all there. */
static BOOL bvReadAt(FILE *fp, DWORD off, BYTE FAR *lp, DWORD cb)
{
    if (off > 0x7FFFFFFFUL || fseek(fp, (long)off, SEEK_SET) != 0)
        return FALSE;
    return cb == 0 || fread(lp, 1, (size_t)cb, fp) == (size_t)cb;
}

/* Reads the picture of the file named by the DOS path `lpszPath` into a new
   global memory block: its BITMAPINFO (gBvHead.cbInfo bytes) followed by
   its pixels, the packed DIB that GDI draws.  The headers are checked
   against the file's size before any memory is asked for, and no more of
   the file is read than they say the picture needs: what follows, and any
   bytes between the colour table and the pixels, are passed by.  Returns
   BV_OK, BV_NOFILE, BV_NOTBITMAP (unreadable, cut short, or with headers
   that bvCheckBitmap refuses), BV_TOOLARGE (the sides in gBvHead) or
   BV_NOMEMORY. */
static INT bvReadFile(LPCSTR lpszPath, HGLOBAL FAR *phDib)
{
    BYTE sHead[BV_HEADSIZE];
    FILE *fp;
    long lSize;
    DWORD cbFile, cbHead;
    BYTE FAR *lpDib;
    HGLOBAL hDib;
    INT nResult;

    *phDib = 0;
    fp = fopen(lpszPath, "rb");
    if (fp == NULL)
        return BV_NOFILE;
    /* A size that the run time cannot tell (past 2 GB where a long has 32
       bits) counts as the most the check can count: the reads below still
       find a file cut short.  A file that cannot be sought cannot be read
       as a bitmap. */
    cbHead = 0;
    if (fseek(fp, 0, SEEK_END) == 0) {
        lSize = ftell(fp);
        cbFile = lSize < 0 || (unsigned long)lSize > 0xFFFFFFFFUL ? 0xFFFFFFFFUL : (DWORD)lSize;
        if (fseek(fp, 0, SEEK_SET) == 0)
            cbHead = (DWORD)fread(sHead, 1, sizeof(sHead), fp);
    } else
        cbFile = 0;
    nResult = bvCheckBitmap(sHead, cbHead < cbFile ? cbHead : cbFile, cbFile, &gBvHead);
    hDib = 0;
    if (nResult == BV_OK) {
        hDib = GlobalAlloc(GHND, gBvHead.cbInfo + gBvHead.cbData);
        lpDib = hDib ? (BYTE FAR *)GlobalLock(hDib) : NULL;
        if (lpDib == NULL)
            nResult = BV_NOMEMORY;
        else {
            if (!bvReadAt(fp, 14, lpDib, gBvHead.cbInfo) ||
                !bvReadAt(fp, gBvHead.offBits, lpDib + gBvHead.cbInfo, gBvHead.cbData))
                nResult = BV_NOTBITMAP;
            /* GDI reads an RLE bitmap's runs no further than its image
               size: here the bytes that were read. */
            else if (gBvHead.dwCompression != BI_RGB)
                bvPutDword(lpDib + 20, gBvHead.cbData);
            GlobalUnlock(hDib);
        }
    }
    fclose(fp);
    if (nResult != BV_OK) {
        if (hDib)
            GlobalFree(hDib);
        return nResult;
    }
    *phDib = hDib;
    return BV_OK;
}

/* Puts the picture of the file that `lpszPath` names into ghDib, or the
   line that says why there is none into szBvMsg. */
static void bvLoad(LPSTR lpszPath)
{
    szBvMsg[0] = '\0';
    switch (bvReadFile(lpszPath, &ghDib)) {
    case BV_NOFILE:
        wsprintf(szBvMsg, "Cannot show %s: no such file", (LPSTR)szBvPath);
        break;
    case BV_NOTBITMAP:
        wsprintf(szBvMsg, "%s is not a bitmap", (LPSTR)szBvPath);
        break;
    case BV_TOOLARGE:
        wsprintf(szBvMsg, "%s is too large to show: %ld x %ld", (LPSTR)szBvPath, gBvHead.cx,
                 gBvHead.cy);
        break;
    case BV_NOMEMORY:
        wsprintf(szBvMsg, "Not enough memory to show %s", (LPSTR)szBvPath);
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
