/*
 * quorvel.h - the QUORVEL module's shared declarations: the module-global
 * state, the place of a reader in its lines, and the routines that the
 * units call across.  What others see of the module as well comes from the
 * two headers below: its resources and texts (quorvel_res.h), and its index
 * files' names, records and limits (index_format.h).
 *
 * Everything here has C linkage: the loader finds the exports and the
 * import by their symbols, and the module's own unit tests look at its
 * state the same way.
 */
#ifndef QUORVEL_H
#define QUORVEL_H

#include <stdio.h>
#include <windows.h>

#include "quorvel_res.h"
#include "index_format.h"

/*
 * Where a reader stands in the lines of its stream (lines.cpp).  A line
 * reaches the reader's buffer in pieces of what the buffer holds; a piece
 * is read on demand, and its end is found only when the line is examined.
 */
typedef struct tagLINES {
    FILE *fp;        /* the stream whose lines are read */
    BOOL fCrLf;      /* a CR right before the LF belongs to the line end */
    LPSTR lpPiece;   /* the reader's line buffer, holding the last piece */
    INT cbPiece;     /* the size of that buffer */
    BOOL fPieceFull; /* the piece filled the buffer */
    BOOL fLineOpen;  /* the stream stands within the line, past the piece */
    LPSTR pNextByte; /* the next byte of the piece that _LineByte gives */
    BOOL fLineEnded; /* _LineByte came to the line's end */
    INT cbLineEnd;   /* then the size of the line end there: 0, 1 or 2 */
} LINES;

extern "C" {

/* quorvel */
extern HWND ghTbWnd;
extern HINSTANCE ghInst;
extern char kWord[KWORDSIZE];
extern char tLinkFile[PATHSIZE];
extern char iLinkFile[PATHSIZE];
extern char gLinkFile[PATHSIZE];
extern char tMapFile[PATHSIZE];
extern char iMapFile[PATHSIZE];
extern IDNUM uniqIds[MAXIDS];
extern IDNUM imageIds[MAXIDS];
extern INT nUniqIds;
extern INT nImageIds;
extern INT nGlossary;
extern HGLOBAL hText;
extern HGLOBAL hImage;
extern HWND ghGlsWnd;
extern HWND ghGlsChldWnd;
extern LPCSTR szPopupName;
/* A reader could not open or read its file during the lookup. */
extern BOOL bFileFailed;
/* A hit table could not be replaced, allocated or locked during the lookup. */
extern BOOL bTablesFailed;

/* The viewer's export 4, filled by the loader from the module's IMPORTS. */
extern void(FAR PASCAL *BitVueShow)(LPSTR lpszPath, HWND hwndOwner);

INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine);
INT FAR PASCAL WEP(INT nParameter);
INT FAR PASCAL displayDialog(HWND hWnd, WORD bodySystem, LPSTR keyWord, LPSTR indexPath);
BOOL FAR PASCAL quorvelDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT FAR PASCAL glossWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

INT whichIdxFiles(WORD bodySystem, LPSTR indexPath);
INT getIdxData(LPSTR keyWord);
INT _GlossaryTerm(HWND hDlg);

/* lines */
/* Starts reading the lines of a stream just opened into lpLine (cbLine with
   the terminator).  fCrLf: the stream is read byte for byte, and a CR right
   before the LF belongs to the line end. */
void _BeginLines(LINES FAR *lpLines, FILE *fp, LPSTR lpLine, INT cbLine, BOOL fCrLf);
/* _ReadLine reads the next line's first piece, as much as its buffer holds,
   as fgets gives it; what is left of the line before is read past first, so
   that the rest of a long line is never taken for a line of its own.  NULL
   at the end of the file or on a read error.  _LineByte gives the line's
   bytes one by one from where it stands (the start of the piece after
   _ReadLine), reading the further pieces of the line into the buffer as it
   goes; EOF at the line end, which it does not give, or at a NUL byte.
   _LineEnd is then the size of the line end that was cut: 0, 1 or 2. */
LPSTR _ReadLine(LINES FAR *lpLines);
INT _LineByte(LINES FAR *lpLines);
INT _LineEnd(LINES FAR *lpLines);
/* Reads on to the next line whose key, its first field, is lpKeyWord, and
   gives the byte that ended the key there: ',' when the fields follow
   (_LineByte gives them), EOF when the line ends with the key.  0 when no
   line further on can hold the key: the file ends, fails, or comes to a key
   that sorts after it (the keys stand in ascending unsigned byte order). */
INT _FindKey(LINES FAR *lpLines, LPCSTR lpKeyWord);

/* readlnk */
INT _ReadLnkFile(IDNUM FAR *ptrIds, LPSTR tmpKeyWord, INT type);
/* Converts an id, or a page id, that arrives byte by byte, by the rules of
   the runtime's atoi with its 16-bit int: blanks and tabs skipped, one
   optional sign, then the digits up to the first other byte; of a longer
   number only the low 16 bits remain. */
void _IdBegin(void);
void _IdByte(INT c);
IDNUM _IdValue(void);

/* readmap */
INT _RetrieveTxtMapLine(HGLOBAL hText, IDNUM FAR *uniqIds, INT nUniqIds);
INT _RetrieveImgMapLine(HGLOBAL hImage, IDNUM FAR *imageIds, INT nImageIds);

/* glossary */
extern char sGlossary[GLOSSSIZE];
INT _ReadGlossary(LPSTR tmpKeyWord);

/* err */
void _ErrExit(HWND hwnd, LPCSTR s);
void _Warning(LPCSTR s);
}

#endif /* QUORVEL_H */
