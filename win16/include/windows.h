/*
 * windows.h - the interface of our small Windows 3.1: KERNEL, USER and GDI
 * as the module sees them.
 *
 * Handles are 16-bit, as on Windows 3.1, so that a window handle still fits
 * the low word of a message's lParam.  Integers that are 16 bits wide on
 * Windows 3.1 (int, UINT, BOOL, WPARAM) are 16 bits wide here too: INT and
 * UINT stand for them.  Only LPARAM is wider than on Windows 3.1: it carries
 * far pointers, and a pointer of this machine is 64 bits.  Its low and high
 * words keep their Windows 3.1 meaning.
 */
#ifndef WIN16_WINDOWS_H
#define WIN16_WINDOWS_H

#include <stddef.h>
#include <stdint.h>

/* The layer exports every call declared here, and nothing else of its own
   but its embedding interface. */
#pragma GCC visibility push(default)

/* Markers of the Windows 3.1 calling convention; they generate nothing. */
#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define CONST const
#define VOID void

#ifndef NULL
#define NULL 0
#endif
#define FALSE 0
#define TRUE 1

/* Arithmetic on INT is done in the compiler's 32-bit int and cut back to 16 bits on assignment:
   30000 + 10000 stored in an INT becomes -25536. Keep intermediate sums and products in LONG when
   they can leave the 16-bit range. */
typedef int16_t INT;
typedef uint16_t UINT;
/* The 16 bits matter when a flag test is stored here: style & WS_VISIBLE is 0x10000000, whose low
   16 bits are zero, so the BOOL would read FALSE. Compare with zero first, then store. */
typedef int16_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
/* int32_t rather than C's long, which is 64 bits on 64-bit Linux and would change the layout of
   the bitmap headers below. */
typedef int32_t LONG;
typedef WORD ATOM;
typedef UINT WPARAM;
/* Signed and pointer-sized: a negative 32-bit value assigned directly fills the upper half with
   ones. Build packed values with MAKELPARAM, which leaves the upper half zero. */
typedef intptr_t LPARAM;
/* Narrower than LPARAM, so a message can receive a pointer but cannot return one; results must be
   numbers, packed words or handles. */
typedef LONG LRESULT;
typedef DWORD COLORREF;

typedef char FAR *LPSTR;
typedef const char FAR *LPCSTR;
typedef void FAR *LPVOID;
typedef const void FAR *LPCVOID;
typedef BYTE FAR *LPBYTE;
typedef WORD FAR *LPWORD;
typedef INT FAR *LPINT;

/* The handle types below are aliases of the same WORD, so the compiler accepts an HDC where an
   HWND belongs. Nothing but the caller's care keeps them apart. */
typedef WORD HANDLE;
typedef HANDLE HWND;
typedef HANDLE HINSTANCE;
typedef HANDLE HMODULE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE HCURSOR;
typedef HANDLE HICON;
typedef HANDLE HBRUSH;
typedef HANDLE HGDIOBJ;
typedef HANDLE HFONT;
typedef HANDLE HDC;
typedef HANDLE HMENU;
typedef HANDLE HTASK;

/* The empty parameter list means "unspecified" in C but "no arguments" in older C, C++ and C23
   alike only in part, so cast to the routine's real type before calling through it. */
typedef INT(FAR PASCAL *FARPROC)();
typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define LOBYTE(w) ((BYTE)(w))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
/* The result is unsigned. A signed coordinate needs a further cast: -5 packed in the low word
   reads back as 65531 until it is cast to INT. */
#define LOWORD(l) ((WORD)(DWORD)(l))
/* For 0x00120034 this gives 0x0012, while LOWORD gives 0x0034. The cast to DWORD drops the upper
   half of a 64-bit LPARAM and makes the shift unsigned. */
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
/* Both parts are cut to WORD before they are joined; otherwise a negative low part would spread
   its sign bits over the high word. MAKELONG(-2, 3) is 0x0003FFFE. */
#define MAKELONG(low, high) ((LONG)(((WORD)(low)) | (((DWORD)((WORD)(high))) << 16)))
/* The step through DWORD stops sign extension: with a high word of 0x8000 the LONG is negative,
   and widening it directly would set the upper 32 bits of the LPARAM. */
#define MAKELPARAM(low, high) ((LPARAM)(DWORD)MAKELONG(low, high))
/* Carries a number in a string parameter: 32512 becomes the pointer value 0x7F00. It must be
   recognised with IS_INTRESOURCE before the text is read, since nothing is stored at that address. */
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)((WORD)(i)))
/* Tests the whole pointer above its low 16 bits, not just one word of it. A null pointer also
   passes, so code that treats null separately has to check for it first. */
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)
/* Red is in the lowest byte: RGB(255, 128, 0) is 0x000080FF. Components are cut to a byte, so 256
   wraps to 0 instead of saturating. */
#define RGB(r, g, b) \
    ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
/* The cast to WORD removes blue before the shift, and the outer cast keeps the remaining byte:
   0x000080FF gives 0x80. */
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

/* By the Windows convention right and bottom lie just outside the rectangle, so left 10 and right
   30 make a width of 20 with no 1 to add. */
typedef struct tagRECT {
    INT left;
    INT top;
    INT right;
    INT bottom;
} RECT, FAR *LPRECT;
typedef const RECT FAR *LPCRECT;

typedef struct tagPOINT {
    INT x;
    INT y;
} POINT, FAR *LPPOINT;

typedef struct tagSIZE {
    INT cx;
    INT cy;
} SIZE, FAR *LPSIZE;

/* BeginPaint fills this in and EndPaint takes the same structure back, so keep it unchanged
   between the two calls. */
typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
} PAINTSTRUCT, FAR *LPPAINTSTRUCT;

typedef struct tagWNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    INT cbClsExtra;
    INT cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    /* Windows also accepts a system colour index plus one in place of a brush handle; the one is
       added because COLOR_SCROLLBAR is 0 and would look like no brush. COLOR_WINDOW is thus passed
       as 6. */
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASS, FAR *LPWNDCLASS;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, FAR *LPMSG;

typedef struct tagCREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    INT cy;
    INT cx;
    INT y;
    INT x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCT, FAR *LPCREATESTRUCT;

/* ---- Window messages ---- */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_CTLCOLOR 0x0019
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
/* Windows 3.1 has no wheel; the front ends' wheel reaches controls as this.
   wParam (16 bits here) is the signed delta, 120 per line, positive away
   from the user (upwards); lParam holds the screen point. */
#define WM_MOUSEWHEEL 0x020A
#define WHEEL_DELTA 120
#define GET_WHEEL_DELTA_WPARAM(wp) ((INT)(WORD)(wp))
#define WM_USER 0x0400

/* WM_SYSCOMMAND */
#define SC_CLOSE 0xF060

/* WM_ACTIVATE */
#define WA_INACTIVE 0
#define WA_ACTIVE 1

/* WM_SIZE */
#define SIZE_RESTORED 0

/* WM_GETDLGCODE results */
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

/* WM_VSCROLL / WM_HSCROLL codes */
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8

/* ---- Window styles ---- */
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define CW_USEDEFAULT ((INT)0x8000)

/* Class styles */
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_GLOBALCLASS 0x4000

/* Dialog styles */
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

/* Button styles, messages and notifications */
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define BS_CHECKBOX 0x02L
#define BS_AUTOCHECKBOX 0x03L
#define BS_RADIOBUTTON 0x04L
#define BS_3STATE 0x05L
#define BS_AUTO3STATE 0x06L
#define BS_GROUPBOX 0x07L
#define BS_USERBUTTON 0x08L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_OWNERDRAW 0x0BL
#define BS_LEFTTEXT 0x20L
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BN_CLICKED 0
#define BST_UNCHECKED 0
#define BST_CHECKED 1

/* Static styles */
#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L
#define SS_BLACKRECT 0x04L
#define SS_SIMPLE 0x0BL
#define SS_NOPREFIX 0x80L
#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)

/* List box styles, messages and notifications */
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)
#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_GETITEMRECT (WM_USER + 25)
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

/* Edit styles, messages and notifications */
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_GETRECT (WM_USER + 2)
#define EM_SETRECT (WM_USER + 3)
#define EM_SETRECTNP (WM_USER + 4)
#define EM_LINESCROLL (WM_USER + 6)
#define EM_GETMODIFY (WM_USER + 8)
#define EM_SETMODIFY (WM_USER + 9)
#define EM_GETLINECOUNT (WM_USER + 10)
#define EM_LINEINDEX (WM_USER + 11)
#define EM_LINELENGTH (WM_USER + 17)
#define EM_REPLACESEL (WM_USER + 18)
#define EM_GETLINE (WM_USER + 20)
#define EM_LIMITTEXT (WM_USER + 21)
#define EM_LINEFROMCHAR (WM_USER + 25)
#define EM_GETFIRSTVISIBLELINE (WM_USER + 30)
#define EM_SETREADONLY (WM_USER + 31)
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

/* Dialog ids */
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

/* MessageBox */
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x00F0
#define MB_DEFBUTTON1 0x0000
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000

/* ShowWindow */
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWNA 8
#define SW_RESTORE 9

/* GetWindowLong / GetWindowWord */
#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define DWL_MSGRESULT 0

/* GetWindow */
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

/* Stock cursors and icons */
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

/* Stock objects */
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define SYSTEM_FONT 13

/* Background modes */
#define TRANSPARENT 1
#define OPAQUE 2

/* System colours (GetSysColor) */
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20

/* GetSystemMetrics */
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37

/* Virtual keys */
#define VK_LBUTTON 0x01
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73

/* Mouse key states in wParam */
#define MK_LBUTTON 0x0001
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

/* Global memory */
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_DISCARDABLE 0x0100
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

/* LoadLibrary results below this are errors */
#define HINSTANCE_ERROR ((HINSTANCE)32)

/* Why WEP is called */
#define WEP_FREE_DLL 0
#define WEP_SYSTEM_EXIT 1

/* ---- KERNEL ---- */
HGLOBAL WINAPI GlobalAlloc(UINT fuFlags, DWORD cbBytes);
/* A global handle is not an address. Use the pointer between this call and the matching
   GlobalUnlock, and check it for null first. */
void FAR *WINAPI GlobalLock(HGLOBAL hglb);
BOOL WINAPI GlobalUnlock(HGLOBAL hglb);
/* Returns zero on success and the handle itself on failure, the opposite of the usual sense. */
HGLOBAL WINAPI GlobalFree(HGLOBAL hglb);
DWORD WINAPI GlobalSize(HGLOBAL hglb);
void WINAPI UnlockSegment(UINT uSegment);
void WINAPI LockSegment(UINT uSegment);

LPSTR WINAPI lstrcpy(LPSTR lpszString1, LPCSTR lpszString2);
LPSTR WINAPI lstrcat(LPSTR lpszString1, LPCSTR lpszString2);
INT WINAPI lstrlen(LPCSTR lpszString);

FARPROC WINAPI MakeProcInstance(FARPROC lpProc, HINSTANCE hinst);
void WINAPI FreeProcInstance(FARPROC lpProc);

/* A failure is a small nonzero error code, so test the result against HINSTANCE_ERROR; a test for
   zero would take an error such as 2 for a loaded module. */
HINSTANCE WINAPI LoadLibrary(LPCSTR lpszLibFileName);
void WINAPI FreeLibrary(HINSTANCE hinst);
FARPROC WINAPI GetProcAddress(HINSTANCE hinst, LPCSTR lpszProcName);
INT WINAPI GetModuleUsage(HINSTANCE hinst);
HMODULE WINAPI GetModuleHandle(LPCSTR lpszModuleName);
/* A DWORD of milliseconds wraps after about 49.7 days. Unsigned subtraction of an earlier reading
   still gives the right interval across one wrap, whereas comparing two readings directly does
   not. */
DWORD WINAPI GetTickCount(void);

/* ---- USER: strings ---- */
INT WINAPI lstrcmp(LPCSTR lpszString1, LPCSTR lpszString2);
INT WINAPI lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2);
LPSTR WINAPI AnsiLower(LPSTR lpszString);
LPSTR WINAPI AnsiUpper(LPSTR lpszString);
BOOL WINAPI IsCharAlpha(char ch);
BOOL WINAPI IsCharUpper(char ch);
BOOL WINAPI IsCharLower(char ch);
/* %d %i %u %x %c read a 16-bit argument as Windows 3.1 does; %ld %lu %lx a
   32-bit one; %s a string.  Widths, "-" and "0" padding are understood. */
INT FAR wsprintf(LPSTR lpszOutput, LPCSTR lpszFormat, ...);
INT WINAPI wvsprintf(LPSTR lpszOutput, LPCSTR lpszFormat, __builtin_va_list lpvArglist);

/* ---- USER: classes and windows ---- */
ATOM WINAPI RegisterClass(const WNDCLASS FAR *lpwc);
BOOL WINAPI UnregisterClass(LPCSTR lpszClassName, HINSTANCE hinst);
/* For a WS_CHILD window hmenu carries the control's id instead of a menu. lpvCreateParams reaches
   the window procedure as lpCreateParams in the CREATESTRUCT. */
HWND WINAPI CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, INT x, INT y,
                         INT nWidth, INT nHeight, HWND hwndParent, HMENU hmenu, HINSTANCE hinst,
                         void FAR *lpvCreateParams);
BOOL WINAPI DestroyWindow(HWND hwnd);
BOOL WINAPI ShowWindow(HWND hwnd, INT nCmdShow);
void WINAPI UpdateWindow(HWND hwnd);
BOOL WINAPI IsWindow(HWND hwnd);
BOOL WINAPI IsWindowVisible(HWND hwnd);
BOOL WINAPI IsWindowEnabled(HWND hwnd);
BOOL WINAPI EnableWindow(HWND hwnd, BOOL fEnable);
BOOL WINAPI IsChild(HWND hwndParent, HWND hwndChild);
HWND WINAPI GetParent(HWND hwnd);
HWND WINAPI GetWindow(HWND hwnd, UINT fuRel);
HWND WINAPI GetActiveWindow(void);
HWND WINAPI SetActiveWindow(HWND hwnd);
void WINAPI SetWindowText(HWND hwnd, LPCSTR lpsz);
/* cbMax counts the terminating zero, so a buffer of 10 bytes receives at most 9 characters. */
INT WINAPI GetWindowText(HWND hwnd, LPSTR lpsz, INT cbMax);
INT WINAPI GetWindowTextLength(HWND hwnd);
LONG WINAPI GetWindowLong(HWND hwnd, INT nOffset);
LONG WINAPI SetWindowLong(HWND hwnd, INT nOffset, LONG nVal);
WORD WINAPI GetWindowWord(HWND hwnd, INT nOffset);
WORD WINAPI SetWindowWord(HWND hwnd, INT nOffset, WORD wVal);
/* The window rectangle whose client area is *lprc, for a window of this style. */
BOOL WINAPI AdjustWindowRect(LPRECT lprc, DWORD dwStyle, BOOL fMenu);
INT WINAPI GetClassName(HWND hwnd, LPSTR lpszClassName, INT cchClassName);
void WINAPI GetClientRect(HWND hwnd, LPRECT lprc);
void WINAPI GetWindowRect(HWND hwnd, LPRECT lprc);
void WINAPI MoveWindow(HWND hwnd, INT nLeft, INT nTop, INT nWidth, INT nHeight, BOOL fRepaint);
void WINAPI ClientToScreen(HWND hwnd, LPPOINT lppt);
void WINAPI ScreenToClient(HWND hwnd, LPPOINT lppt);
INT WINAPI GetSystemMetrics(INT nIndex);
DWORD WINAPI GetSysColor(INT nIndex);

/* ---- USER: messages ---- */
LRESULT WINAPI SendMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
/* Returns before the message is handled, unlike SendMessage, so a pointer in lParam must stay
   valid until the receiver has run. A local buffer does not meet that. */
BOOL WINAPI PostMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(INT nExitCode);
BOOL WINAPI GetMessage(LPMSG lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax);
BOOL WINAPI TranslateMessage(const MSG FAR *lpmsg);
LONG WINAPI DispatchMessage(const MSG FAR *lpmsg);
LRESULT WINAPI DefWindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
/* Used when subclassing a window: the replacement procedure hands on what it does not handle to
   the procedure it replaced. */
LRESULT WINAPI CallWindowProc(WNDPROC wndprcPrev, HWND hwnd, UINT uMsg, WPARAM wParam,
                              LPARAM lParam);

/* ---- USER: focus, caret, capture, cursor, sound ---- */
HWND WINAPI SetFocus(HWND hwnd);
HWND WINAPI GetFocus(void);
HWND WINAPI SetCapture(HWND hwnd);
void WINAPI ReleaseCapture(void);
HWND WINAPI GetCapture(void);
/* The state of a key (VK_SHIFT, VK_CONTROL, VK_MENU, VK_LBUTTON) when the
   message last taken from the queue was made: negative while it is down. */
INT WINAPI GetKeyState(INT nVirtKey);
void WINAPI CreateCaret(HWND hwnd, HANDLE hbmp, INT nWidth, INT nHeight);
void WINAPI DestroyCaret(void);
/* Hides add up, so the caret reappears after an equal number of ShowCaret calls. */
void WINAPI HideCaret(HWND hwnd);
void WINAPI ShowCaret(HWND hwnd);
void WINAPI SetCaretPos(INT x, INT y);
HCURSOR WINAPI LoadCursor(HINSTANCE hinst, LPCSTR pszCursor);
HCURSOR WINAPI SetCursor(HCURSOR hcur);
HICON WINAPI LoadIcon(HINSTANCE hinst, LPCSTR pszIcon);
void WINAPI MessageBeep(UINT uAlert);
INT WINAPI MessageBox(HWND hwndParent, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle);

/* ---- USER: the clipboard ---- */
#define CF_TEXT 1
BOOL WINAPI OpenClipboard(HWND hwnd);
BOOL WINAPI CloseClipboard(void);
BOOL WINAPI EmptyClipboard(void);
/* Call this between OpenClipboard and CloseClipboard, after EmptyClipboard. On success the
   clipboard owns the memory handle, and the caller must no longer free it. */
HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hData);
HANDLE WINAPI GetClipboardData(UINT uFormat);
BOOL WINAPI IsClipboardFormatAvailable(UINT uFormat);

/* ---- USER: painting ---- */
HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT lpps);
void WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT FAR *lpps);
/* A null lprc marks the whole client area. Painting happens later, through WM_PAINT, unless
   UpdateWindow forces it at once. */
void WINAPI InvalidateRect(HWND hwnd, LPCRECT lprc, BOOL fErase);
void WINAPI ValidateRect(HWND hwnd, LPCRECT lprc);
HDC WINAPI GetDC(HWND hwnd);
INT WINAPI ReleaseDC(HWND hwnd, HDC hdc);
INT WINAPI FillRect(HDC hdc, LPCRECT lprc, HBRUSH hbr);
INT WINAPI FrameRect(HDC hdc, LPCRECT lprc, HBRUSH hbr);
BOOL WINAPI DrawIcon(HDC hdc, INT x, INT y, HICON hicon);

/* ---- USER: dialogs ---- */
INT WINAPI DialogBox(HINSTANCE hinst, LPCSTR lpszDlgTemp, HWND hwndOwner, DLGPROC dlgprc);
void WINAPI EndDialog(HWND hwndDlg, INT nResult);
LRESULT WINAPI DefDlgProc(HWND hwndDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
HWND WINAPI GetDlgItem(HWND hwndDlg, INT idControl);
INT WINAPI GetDlgCtrlID(HWND hwnd);
void WINAPI SetDlgItemText(HWND hwndDlg, INT idControl, LPCSTR lpsz);
INT WINAPI GetDlgItemText(HWND hwndDlg, INT idControl, LPSTR lpsz, INT cbMax);
void WINAPI SetDlgItemInt(HWND hwndDlg, INT idControl, UINT uValue, BOOL fSigned);
/* Zero is both a valid number and the failure result; *lpfTranslated tells them apart. With
   fSigned set, cast the result to INT: -5 comes back as 65531. */
UINT WINAPI GetDlgItemInt(HWND hwndDlg, INT idControl, BOOL FAR *lpfTranslated, BOOL fSigned);
LRESULT WINAPI SendDlgItemMessage(HWND hwndDlg, INT idDlgItem, UINT uMsg, WPARAM wParam,
                                  LPARAM lParam);
void WINAPI CheckRadioButton(HWND hwndDlg, INT idFirstButton, INT idLastButton, INT idCheckButton);
void WINAPI CheckDlgButton(HWND hwndDlg, INT idButton, UINT uCheck);
UINT WINAPI IsDlgButtonChecked(HWND hwndDlg, INT idButton);
HWND WINAPI GetNextDlgTabItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious);
HWND WINAPI GetNextDlgGroupItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious);
/* A nonzero result means the message has been dealt with, so the loop must not pass it to
   TranslateMessage and DispatchMessage as well. */
BOOL WINAPI IsDialogMessage(HWND hwndDlg, LPMSG lpmsg);
void WINAPI MapDialogRect(HWND hwndDlg, LPRECT lprc);

/* ---- GDI ---- */
HGDIOBJ WINAPI GetStockObject(INT fnObject);
HBRUSH WINAPI CreateSolidBrush(COLORREF clrref);
BOOL WINAPI DeleteObject(HGDIOBJ hgdiobj);
/* Returns the object it replaces. Keep that handle and select it back before deleting your own
   object or releasing the DC. */
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ hgdiobj);
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF clrref);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF clrref);
INT WINAPI SetBkMode(HDC hdc, INT fnBkMode);
BOOL WINAPI TextOut(HDC hdc, INT nXStart, INT nYStart, LPCSTR lpszString, INT cbString);
/* Packs the width in the low word and the height in the high word; GetTextExtentPoint writes the
   same two measures to a SIZE. */
DWORD WINAPI GetTextExtent(HDC hdc, LPCSTR lpszString, INT cbString);
BOOL WINAPI GetTextExtentPoint(HDC hdc, LPCSTR lpszString, INT cbString, LPSIZE lpSize);

#define FW_NORMAL 400
#define ANSI_CHARSET 0
HFONT WINAPI CreateFont(INT nHeight, INT nWidth, INT nEscapement, INT nOrientation, INT fnWeight,
                        BYTE fbItalic, BYTE fbUnderline, BYTE fbStrikeOut, BYTE fbCharSet,
                        BYTE fbOutputPrecision, BYTE fbClipPrecision, BYTE fbQuality,
                        BYTE fbPitchAndFamily, LPCSTR lpszFace);

/* Device-independent bitmaps, as a .bmp file holds them: the file header,
   then the BITMAPINFO (header and colour table), then the rows of pixels,
   the bottom row first, each padded to a multiple of four bytes. */
#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
    WORD bfType; /* "BM" */
    /* The two-byte packing puts this at offset 2, straight after bfType, as in the file. With
       natural alignment it would move to offset 4 and the header would grow from 14 to 16 bytes. */
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits; /* from the start of the file to the pixels */
} BITMAPFILEHEADER, FAR *LPBITMAPFILEHEADER;
#pragma pack(pop)

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    /* Sets the row length together with biWidth: 5 pixels at 24 bits take 15 bytes and are padded
       to 16; 33 pixels at 1 bit take 5 bytes and are padded to 8. */
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    /* Zero stands for the full table of the bit depth, for example 16 entries at 4 bits per pixel,
       so it does not mean that the table is absent. */
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, FAR *LPBITMAPINFOHEADER;

/* Blue comes first here but red comes first in a COLORREF, so convert with RGB(rgbRed, rgbGreen,
   rgbBlue) instead of copying the four bytes. */
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    /* Stands for a table of variable length. sizeof(BITMAPINFO) covers one entry, 44 bytes; a
       bitmap with 256 colours needs 40 + 256 * 4 = 1064 bytes before its pixels. */
    RGBQUAD bmiColors[1];
} BITMAPINFO, FAR *LPBITMAPINFO;

/* The OS/2 form of the header, told apart by its size of 12: sides of one
   WORD each, no compression, and a colour table of three bytes an entry. */
typedef struct tagBITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
} BITMAPCOREHEADER, FAR *LPBITMAPCOREHEADER;

typedef struct tagRGBTRIPLE {
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
} RGBTRIPLE;

typedef struct tagBITMAPCOREINFO {
    BITMAPCOREHEADER bmciHeader;
    RGBTRIPLE bmciColors[1];
} BITMAPCOREINFO, FAR *LPBITMAPCOREINFO;

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define SRCCOPY 0x00CC0020L

/* Draws the source rectangle of a DIB (its origin the bottom left corner,
   or the top left one for rows that run from the top, a negative height)
   stretched to the destination rectangle.  Returns the number of scan lines
   drawn, 0 when nothing could be.  This display takes DIB_RGB_COLORS and
   SRCCOPY, and bitmaps of 1, 4, 8 and 24 bits per pixel, BI_RGB, BI_RLE8
   and BI_RLE4, with a BITMAPINFOHEADER (or a later, longer header) or a
   BITMAPCOREHEADER.  An RLE bitmap's data is biSizeImage bytes long; the
   pixels that its runs leave out are not drawn. */
INT WINAPI StretchDIBits(HDC hdc, INT XDest, INT YDest, INT cxDest, INT cyDest, INT XSrc, INT YSrc,
                         INT cxSrc, INT cySrc, const void FAR *lpvBits, const BITMAPINFO FAR *lpbmi,
                         UINT fuColorUse, DWORD fdwRop);
/* The same at the DIB's own size: the source rectangle of dwWidth x
   dwHeight pixels at (XSrc, YSrc) drawn with its top left corner at
   (XDest, YDest).  lpvBits holds cScanLines rows starting with row
   uStartScan (counted from the bottom); an RLE bitmap is given whole.
   Returns the number of scan lines drawn, 0 when nothing could be. */
INT WINAPI SetDIBitsToDevice(HDC hdc, INT XDest, INT YDest, DWORD dwWidth, DWORD dwHeight, INT XSrc,
                             INT YSrc, UINT uStartScan, UINT cScanLines, const void FAR *lpvBits,
                             const BITMAPINFO FAR *lpbmi, UINT fuColorUse);

/* Scroll bars of a window's WS_VSCROLL / WS_HSCROLL frame. */
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
INT WINAPI SetScrollPos(HWND hwnd, INT fnBar, INT nPos, BOOL fRedraw);
INT WINAPI GetScrollPos(HWND hwnd, INT fnBar);
void WINAPI SetScrollRange(HWND hwnd, INT fnBar, INT nMinPos, INT nMaxPos, BOOL fRedraw);
void WINAPI GetScrollRange(HWND hwnd, INT fnBar, LPINT lpnMinPos, LPINT lpnMaxPos);
void WINAPI ShowScrollBar(HWND hwnd, INT fnBar, BOOL fShow);

#pragma GCC visibility pop

#endif /* WIN16_WINDOWS_H */
