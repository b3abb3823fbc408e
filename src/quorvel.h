/*
 * quorvel.h - the QUORVEL module's shared declarations: the module-global
 * state, the two record types of the hit tables, the place of a reader in
 * its lines, and the routines that the units call across.
 *
 * Everything here has C linkage: the loader finds the exports and the
 * import by their symbols, and the book stand-in and the tests look at the
 * module's state the same way.
 */
#ifndef QUORVEL_H
#define QUORVEL_H

#include <stdio.h>
#include <windows.h>

#define MAXIDS 500       /* ids of one kind that a lookup keeps */
#define KWORDSIZE 50     /* the keyword, as the book passed it */
#define PATHSIZE 50      /* each index file's path */
#define GLOSSSIZE 1024   /* a glossary definition */
#define LNKLINESIZE 1024 /* a link or glossary file's line buffer */
#define MAPLINESIZE 200  /* a map file's line buffer */
#define BMPPATHSIZE 80   /* a bitmap's path, as the viewer is given it */

/* The index files: for each body system (1 to 5, in this order) its article,
   illustration and glossary link files; then the two map files that serve
   them all, and the bitmap of an illustration from the title's root folder,
   the first four of its id's seven digits and the seven digits. */
#define NBODYSYSTEMS 5
#define LNK_TEXT 0
#define LNK_IMAGE 1
#define LNK_GLOSSARY 2
#define SZ_LINKFILES                                                                    \
    {                                                                                   \
        {"dtxt.lnk", "dimg.lnk", "dgls.lnk"}, {"mtxt.lnk", "mimg.lnk", "mgls.lnk"},     \
            {"ntxt.lnk", "nimg.lnk", "ngls.lnk"}, {"rtxt.lnk", "rimg.lnk", "rgls.lnk"}, \
            {"utxt.lnk", "uimg.lnk", "ugls.lnk"},                                       \
    }
#define SZ_TEXTMAPFILE "mapfile"
#define SZ_IMAGEMAPFILE "imgtit.map"
#define SZ_BITMAPPATH "%s\\dp\\%s\\%s.bmp"

/* The marks that a title of either map file may begin with: the record
   keeps the byte, and the hit list leaves it out. */
#define TITLEMARK1 0x82
#define TITLEMARK2 0x83

/* The texts of the module's message boxes. */
#define SZ_MODULECAPTION "Quorvel version .6"
#define SZ_NOLINKFILE "Cannot open linkFile"
#define SZ_BADLINKTYPE "Unrecognized parameter for linkFile type"
#define SZ_NOTEXTMAP "Cannot open text mapfile"
#define SZ_BADPAGEID "Invalid PageID"
#define SZ_NOIMAGEMAP "Cannot open image mapfile"
#define SZ_BADBODYSYSTEM "Unrecognized bodySytem passed from Toolbook"
#define SZ_FREEMEMORY "Free Memory Error"
#define SZ_ALLOCTEXT "Memory Allocation Error -- 1"
#define SZ_ALLOCIMAGE "Memory Allocation Error -- 2"
#define SZ_NOPOPUP "Creation of popUp window failed"
#define SZ_NOCHILD "Creation of child window failed"
#define SZ_OUTOFMEMORY "Out of memory"

/* Dialog template and control ids of the hit list dialog. */
#define DLG_HITLIST 100
#define IDC_HITCOUNT 102
#define IDC_HITLIST 104
#define IDC_GLOSSARY 106
#define IDC_TOPIC 107
#define IDC_QUORVELICON 108
#define IDC_ARTICLES 109
#define IDC_ILLUSTRATIONS 110
#define IDC_GLOSSTEXT 401 /* the glossary popup's text control */
#define IDC_STATIC (-1)   /* a label that nothing addresses */

/* An id or a page id: 16 bits and signed, as the index files and the book
   mean it, whatever the width of INT. */
typedef short IDNUM;

/* One article hit: 152 bytes. */
typedef struct tagTSTRUCT {
    IDNUM pageId;
    char title[150];
} TSTRUCT;

/* One illustration hit: 75 bytes. */
typedef struct tagISTRUCT {
    char title[75];
} ISTRUCT;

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
