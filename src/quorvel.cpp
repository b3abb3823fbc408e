/*
 * quorvel.cpp - the QUORVEL module: the book's entry point DISPLAYDIALOG
 * with the lookup state and its cache, the hit list dialog, the display of
 * an illustration through BITVUE, the glossary popup, and the module's
 * start-up and exit.
 */
#include <string.h>
#include <windows.h>
#include <windowsx.h>

#include "quorvel.h"

/* ---- Module-global state, zero at load ---- */

HWND ghTbWnd;
HINSTANCE ghInst;
char kWord[KWORDSIZE];
char tLinkFile[PATHSIZE];
char iLinkFile[PATHSIZE];
char gLinkFile[PATHSIZE];
char tMapFile[PATHSIZE];
char iMapFile[PATHSIZE];
IDNUM uniqIds[MAXIDS];
IDNUM imageIds[MAXIDS];
INT nUniqIds;
INT nImageIds;
INT nGlossary;
HGLOBAL hText;
HGLOBAL hImage;
HWND ghGlsWnd;
HWND ghGlsChldWnd;
LPCSTR szPopupName = "GlossWndClass";
BOOL bFileFailed;
BOOL bTablesFailed;

void(FAR PASCAL *BitVueShow)(LPSTR lpszPath, HWND hwndOwner);

/*
 * The rest of the key of the last lookup.  The results are reused only
 * when the keyword, the body system and the index folder all equal those of
 * a lookup that ran to its end: bLookupDone is cleared before every lookup
 * and set only when getIdxData has filled every table and every reader
 * read its whole file.  A file that could not be read may be there at the
 * next call (the title may be on a disc that was taken out), so that
 * call reads again.
 */
static WORD kBodySystem;
static char kIndexPath[PATHSIZE];
static BOOL bLookupDone;

/* A procedure instance is an untyped FARPROC; going through void (*)(void)
   tells the compiler that the change of function type is meant. */
typedef void(FAR PASCAL *ANYPROC)(void);

/* ---- The lookup ---- */

static const char *szLinkFiles[NBODYSYSTEMS][3] = SZ_LINKFILES;

/*
 * Forms one path from the index folder and a file name.  A path that does
 * not fit its buffer is never cut (a cut path could name another file): it
 * is left empty, so that its reader fails to open it and says so.
 */
static void makePath(LPSTR lpPath, WORD cbPath, LPCSTR indexPath, LPCSTR fileName)
{
    if (strlen(indexPath) + strlen(fileName) < cbPath)
        wsprintf(lpPath, "%s%s", indexPath, fileName);
    else
        lpPath[0] = '\0';
}

INT whichIdxFiles(WORD bodySystem, LPSTR indexPath)
{
    const char **names;

    if (bodySystem < 1 || bodySystem > NBODYSYSTEMS) {
        /* The boxes that this unit raises itself have no caption, on
           purpose: Windows titles them "Error".  Only the readers' boxes,
           through _ErrExit, carry the module's name. */
        MessageBox(GetFocus(), SZ_BADBODYSYSTEM, NULL, MB_OK | MB_ICONSTOP);
        return 0;
    }
    names = szLinkFiles[bodySystem - 1];
    makePath(tLinkFile, sizeof(tLinkFile), indexPath, names[LNK_TEXT]);
    makePath(iLinkFile, sizeof(iLinkFile), indexPath, names[LNK_IMAGE]);
    makePath(gLinkFile, sizeof(gLinkFile), indexPath, names[LNK_GLOSSARY]);
    makePath(tMapFile, sizeof(tMapFile), indexPath, SZ_TEXTMAPFILE);
    makePath(iMapFile, sizeof(iMapFile), indexPath, SZ_IMAGEMAPFILE);
    return 1;
}

/* Replaces a hit table by a zero-filled one of cbTable bytes; 0 when the
   old block cannot be released or the new one cannot be had, after the
   box that says so. */
static BOOL newTable(HGLOBAL FAR *phTable, DWORD cbTable, LPCSTR szAllocError)
{
    if (*phTable != 0) {
        if (GlobalFree(*phTable) != 0) {
            MessageBox(GetFocus(), SZ_FREEMEMORY, NULL, MB_OK | MB_ICONSTOP);
            bTablesFailed = TRUE;
            return FALSE;
        }
        *phTable = 0;
    }
    *phTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cbTable);
    if (*phTable == 0) {
        MessageBox(GetFocus(), szAllocError, NULL, MB_OK | MB_ICONSTOP);
        bTablesFailed = TRUE;
        return FALSE;
    }
    return TRUE;
}

INT getIdxData(LPSTR keyWord)
{
    nUniqIds = _ReadLnkFile(uniqIds, keyWord, 0);
    if (nUniqIds != 0) {
        if (!newTable(&hText, (DWORD)nUniqIds * sizeof(TSTRUCT), SZ_ALLOCTEXT))
            return 0;
        _RetrieveTxtMapLine(hText, uniqIds, nUniqIds);
    }

    nImageIds = _ReadLnkFile(imageIds, keyWord, 1);
    if (nImageIds != 0) {
        if (!newTable(&hImage, (DWORD)nImageIds * sizeof(ISTRUCT), SZ_ALLOCIMAGE))
            return 0;
        _RetrieveImgMapLine(hImage, imageIds, nImageIds);
    }

    nGlossary = _ReadGlossary(keyWord);
    return nUniqIds + nImageIds + nGlossary;
}

INT FAR PASCAL displayDialog(HWND hWnd, WORD bodySystem, LPSTR keyWord, LPSTR indexPath)
{
    FARPROC lpfnQuorvelDlgProc;
    INT nHits;
    INT nResult;

    ghTbWnd = hWnd;

    if (!bLookupDone || lstrcmp(keyWord, kWord) != 0 || bodySystem != kBodySystem ||
        lstrcmp(indexPath, kIndexPath) != 0) {
        /* A bad body system names no files: nothing is read and nothing is
           remembered, so the last lookup's results stay as they were. */
        if (!whichIdxFiles(bodySystem, indexPath)) {
            MessageBeep(MB_ICONQUESTION);
            return 0;
        }
        /* No key of a link file is longer than the keyword buffer holds.
           The paths have changed, so the last results are not reused. */
        if (strlen(keyWord) >= sizeof(kWord)) {
            bLookupDone = FALSE;
            MessageBeep(MB_ICONQUESTION);
            return 0;
        }
        lstrcpy(kWord, keyWord);
        kBodySystem = bodySystem;
        kIndexPath[0] = '\0';
        if (strlen(indexPath) < sizeof(kIndexPath))
            lstrcpy(kIndexPath, indexPath);

        bLookupDone = FALSE;
        bTablesFailed = FALSE;
        bFileFailed = FALSE;
        nHits = getIdxData(keyWord);
        /* An incomplete lookup is never reused, nor one whose index folder
           was too long to remember (its paths fitted no buffer). */
        bLookupDone = !bTablesFailed && !bFileFailed && lstrcmp(indexPath, kIndexPath) == 0;
        if (nHits == 0) {
            MessageBeep(MB_ICONQUESTION);
            return 0;
        }
    } else if (nUniqIds == 0 && nImageIds == 0 && nGlossary == 0) {
        MessageBeep(MB_ICONQUESTION);
        return 0;
    }

    lpfnQuorvelDlgProc = MakeProcInstance((FARPROC)(ANYPROC)quorvelDlgProc, ghInst);
    nResult = DialogBox(ghInst, MAKEINTRESOURCE(DLG_HITLIST), ghTbWnd,
                        (DLGPROC)(ANYPROC)lpfnQuorvelDlgProc);
    /* Win32 makes it a macro that only gives back its argument. */
    (void)FreeProcInstance(lpfnQuorvelDlgProc);
    return nResult;
}

/* ---- The illustration display ---- */

static char sImageId[10];
static char cdRom[80];
static char zeros[10];
static char dpPath[10];
static char sTemp[BMPPATHSIZE];

/*
 * Shows illustration hit dwIndex.  Its bitmap lies in the folder "dp" of
 * the folder above the index folder, in a subfolder named by the first
 * four of the id's seven digits: E:\TITLE\INDEX\ and 1234 give
 * E:\TITLE\dp\0001\0001234.bmp.
 */
static void showIllustration(WORD dwIndex)
{
    INT nLen;
    INT nSlashes;
    INT i;

    wsprintf(sImageId, "%d", imageIds[dwIndex]);

    /* Cut at the second backslash from the end; the first character is
       never looked at, so "\INDEX\mapfile" stays whole. */
    lstrcpy(cdRom, tMapFile);
    nSlashes = 0;
    for (i = lstrlen(cdRom) - 1; i > 0; i--) {
        if (cdRom[i] == '\\' && ++nSlashes == 2) {
            cdRom[i] = '\0';
            break;
        }
    }

    zeros[0] = '\0';
    for (nLen = lstrlen(sImageId); nLen < 7; nLen++)
        lstrcat(zeros, "0");
    lstrcat(zeros, sImageId);

    lstrcpy(dpPath, zeros);
    dpPath[4] = '\0';

    wsprintf(sTemp, SZ_BITMAPPATH, cdRom, dpPath, zeros);

    /* The viewer returns only when the user has closed the picture. */
    SetCursor(LoadCursor(0, IDC_WAIT));
    if (BitVueShow != NULL)
        BitVueShow(sTemp, ghTbWnd);
    SetCursor(LoadCursor(0, IDC_ARROW));
}

/* ---- The hit list dialog ---- */

/*
 * Lists the titles of one kind of hit (IDC_ARTICLES or IDC_ILLUSTRATIONS)
 * with its count, and checks its radio button.  Entry k is record k of the
 * table; a title's leading 0x82 or 0x83 is a mark of the title file, not
 * part of the title, and is not shown.
 */
static void showKind(HWND hDlg, INT idKind)
{
    HGLOBAL hTable;
    INT nCount;
    LPSTR lpTable;
    LPSTR lpTitle;
    INT k;

    if (idKind == IDC_ARTICLES) {
        hTable = hText;
        nCount = nUniqIds;
    } else {
        hTable = hImage;
        nCount = nImageIds;
    }

    SendDlgItemMessage(hDlg, IDC_HITLIST, LB_RESETCONTENT, 0, 0L);
    lpTable = (LPSTR)GlobalLock(hTable);
    if (lpTable != NULL) {
        for (k = 0; k < nCount; k++) {
            if (idKind == IDC_ARTICLES)
                lpTitle = ((TSTRUCT FAR *)lpTable)[k].title;
            else
                lpTitle = ((ISTRUCT FAR *)lpTable)[k].title;
            if ((BYTE)lpTitle[0] == TITLEMARK1 || (BYTE)lpTitle[0] == TITLEMARK2)
                lpTitle++;
            SendDlgItemMessage(hDlg, IDC_HITLIST, LB_ADDSTRING, 0, (LPARAM)lpTitle);
        }
        GlobalUnlock(hTable);
    }
    SetDlgItemInt(hDlg, IDC_HITCOUNT, (UINT)nCount, FALSE);
    CheckRadioButton(hDlg, IDC_ARTICLES, IDC_ILLUSTRATIONS, idKind);
}

/* OK, or a double-click in the list.  An article ends the dialog with its
   page id; an illustration is shown, and the dialog stays open.  With
   nothing selected the dialog ends with 0, as Cancel ends it, and FALSE is
   returned; FALSE too when the article table cannot be read, the dialog
   then staying open. */
static BOOL chooseHit(HWND hDlg)
{
    WORD dwIndex;
    TSTRUCT FAR *lpText;
    IDNUM pageId;

    dwIndex = (WORD)SendDlgItemMessage(hDlg, IDC_HITLIST, LB_GETCURSEL, 0, 0L);
    if (dwIndex == (WORD)LB_ERR) {
        EndDialog(hDlg, 0);
        return FALSE;
    }
    if (IsDlgButtonChecked(hDlg, IDC_ARTICLES)) {
        if ((lpText = (TSTRUCT FAR *)GlobalLock(hText)) == NULL)
            return FALSE;
        pageId = lpText[dwIndex].pageId;
        GlobalUnlock(hText);
        EndDialog(hDlg, pageId);
        return TRUE;
    }
    showIllustration(dwIndex);
    return TRUE;
}

BOOL FAR PASCAL quorvelDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    char keyWord[KWORDSIZE];
    /* "&" becomes "and": room for the two letters more. */
    char newKTerm[KWORDSIZE + 2];
    char *pAmp;

    /* Win32 packs WM_COMMAND's notification into wParam, and leaves
       lParam unread. */
    (void)lParam;

    switch (message) {
    case WM_INITDIALOG:
        lstrcpy(keyWord, kWord);
        pAmp = strchr(keyWord, '&');
        if (pAmp != NULL) {
            *pAmp = '\0';
            lstrcpy(newKTerm, keyWord);
            lstrcat(newKTerm, "and");
            lstrcat(newKTerm, pAmp + 1);
        } else {
            lstrcpy(newKTerm, keyWord);
        }
        SetDlgItemText(hDlg, IDC_TOPIC, newKTerm);

        if (nUniqIds == 0)
            EnableWindow(GetDlgItem(hDlg, IDC_ARTICLES), FALSE);
        else
            showKind(hDlg, IDC_ARTICLES);

        if (nImageIds == 0)
            EnableWindow(GetDlgItem(hDlg, IDC_ILLUSTRATIONS), FALSE);
        else if (nUniqIds == 0)
            showKind(hDlg, IDC_ILLUSTRATIONS);

        if (nGlossary == 0)
            EnableWindow(GetDlgItem(hDlg, IDC_GLOSSARY), FALSE);
        return TRUE;

    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK:
            return chooseHit(hDlg);

        case IDC_HITLIST:
            if (GET_WM_COMMAND_CMD(wParam, lParam) == LBN_DBLCLK)
                return chooseHit(hDlg);
            return FALSE;

        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;

        case IDC_GLOSSARY:
            _GlossaryTerm(hDlg);
            return TRUE;

        case IDC_ARTICLES:
        case IDC_ILLUSTRATIONS:
            showKind(hDlg, GET_WM_COMMAND_ID(wParam, lParam));
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

/* ---- The glossary popup ---- */

INT _GlossaryTerm(HWND hDlg)
{
    static char keyWord[KWORDSIZE];

    lstrcpy(keyWord, kWord);
    AnsiUpper(keyWord);

    if (ghGlsWnd == 0)
        ghGlsWnd = CreateWindow(szPopupName, keyWord, WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 150,
                                350, 200, hDlg, 0, ghInst, NULL);
    if (ghGlsWnd != 0)
        ShowWindow(ghGlsWnd, SW_SHOW);
    else
        MessageBox(0, SZ_NOPOPUP, NULL, MB_OK | MB_ICONSTOP);
    return 0;
}

LRESULT FAR PASCAL glossWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    RECT pRect;
    RECT cRect;
    PAINTSTRUCT ps;

    switch (message) {
    case WM_CREATE:
        GetClientRect(hWnd, &pRect);
        if (ghGlsChldWnd == 0)
            ghGlsChldWnd = CreateWindow(
                "Edit", NULL,
                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_LEFT | ES_AUTOVSCROLL | ES_MULTILINE, 0, 0,
                pRect.right - pRect.left, pRect.bottom - pRect.top, hWnd, (HMENU)IDC_GLOSSTEXT,
                ghInst, NULL);
        if (ghGlsChldWnd == 0) {
            /* The popup opens all the same, empty; a click closes it. */
            MessageBox(0, SZ_NOCHILD, NULL, MB_OK | MB_ICONSTOP);
            return 0;
        }
        SendMessage(ghGlsChldWnd, EM_SETREADONLY, TRUE, 0L);
        SendMessage(ghGlsChldWnd, EM_GETRECT, 0, (LPARAM)(LPRECT)&cRect);
        cRect.left += 8;
        cRect.top += 8;
        cRect.right -= 8;
        SendMessage(ghGlsChldWnd, EM_SETRECT, 0, (LPARAM)(LPRECT)&cRect);
        SendMessage(ghGlsChldWnd, WM_SETTEXT, 0, (LPARAM)(LPSTR)sGlossary);
        return 0;

    case WM_DESTROY:
        ghGlsWnd = 0;
        ghGlsChldWnd = 0;
        return DefWindowProc(hWnd, message, wParam, lParam);

    case WM_SIZE:
        return 0;

    case WM_SETFOCUS:
        SetFocus(ghGlsChldWnd);
        return 0;

    case WM_PAINT:
        /* The class's white brush erases; the text control draws itself. */
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        HideCaret(ghGlsChldWnd);
        return 0;

    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDC_GLOSSTEXT:
            if (GET_WM_COMMAND_CMD(wParam, lParam) == EN_ERRSPACE)
                MessageBox(GetFocus(), SZ_OUTOFMEMORY, NULL, MB_OK | MB_ICONSTOP);
            break;
        }
        return DefWindowProc(hWnd, message, wParam, lParam);

    case WM_LBUTTONUP:
        DestroyWindow(hWnd);
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

/* ---- Start-up and exit ---- */

INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine)
{
    WNDCLASS wc;

    (void)wDataSeg;
    (void)lpszCmdLine;

    /* The start-up leaves the data segment locked after making the heap. */
    if (cbHeapSize != 0)
        UnlockSegment((UINT)-1);

    ghInst = hLib;

    wc.style = 0;
    wc.lpfnWndProc = glossWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = ghInst;
    wc.hIcon = 0;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = szPopupName;

    return RegisterClass(&wc) != 0 ? 1 : 0;
}

INT FAR PASCAL WEP(INT nParameter)
{
    (void)nParameter;
    return 1;
}
