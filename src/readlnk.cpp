/*
 * readlnk.cpp - the link-file reader, and the line routines that every
 * reader of the module uses.
 *
 * A link file holds one keyword per line, sorted by key in unsigned byte
 * order: key,id,id,...  The reader looks for the line of the lower-cased
 * keyword and gives up at the first key that sorts after it.
 */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "quorvel.h"

static char lnkBuffer[1024];    /* the first piece of the line being examined */
static char keyWord[KWORDSIZE]; /* the keyword, lower-cased */

/*
 * The line being read.  A line reaches its buffer in pieces of what the
 * buffer holds; the first piece is what the readers examine, and a reader
 * that needs more of the line takes its bytes one by one, the further
 * pieces being read into the same buffer as it goes.  What nobody takes is
 * read past before the next line, so a piece is never a line of its own.
 */
static FILE *fpLine;    /* the stream whose lines are read */
static BOOL fLineCrLf;  /* a CR right before the LF belongs to the line end */
static LPSTR lpPiece;   /* the reader's line buffer, holding the last piece */
static INT cbPiece;     /* the size of that buffer */
static BOOL fPieceFull; /* the piece filled the buffer */
static BOOL fLineOpen;  /* the stream stands within the line, past the piece */
static BOOL fMeasured;  /* the piece's end is found and its line end cut */
static LPSTR pNextByte; /* the next byte of the piece that _LineByte gives */
static LPSTR pPieceEnd; /* the end of the piece's bytes */
static BOOL fPieceNul;  /* the piece's bytes stop at a NUL: the line has no more */
static INT cbLineEnd;   /* the line end cut from the line's last piece */

/* The id being converted, by the rules of the runtime's atoi. */
#define ID_BLANKS 0 /* blanks and tabs so far */
#define ID_NUMBER 1 /* in the sign and digits */
#define ID_ENDED 2  /* past the first other byte: the value is settled */
static INT idState;
static BOOL fIdNegative;
static WORD wIdValue;

/* Reads the next piece of the line into the buffer.  FALSE, with an empty
   piece, at the end of the file or on a read error. */
static BOOL readPiece(void)
{
    /* fgets puts its terminator in the last byte only when the piece filled
       the buffer; a newline before it means the line fitted exactly.  The
       line's own bytes cannot tell this, as a line may hold a NUL byte. */
    lpPiece[cbPiece - 1] = 'x';
    if (fgets(lpPiece, cbPiece, fpLine) == NULL) {
        lpPiece[0] = lpPiece[cbPiece - 1] = '\0';
        pNextByte = pPieceEnd = lpPiece;
        fPieceFull = fLineOpen = fPieceNul = FALSE;
        fMeasured = TRUE;
        cbLineEnd = 0;
        return FALSE;
    }
    fPieceFull = lpPiece[cbPiece - 1] == '\0';
    if (fPieceFull) {
        fLineOpen = lpPiece[cbPiece - 2] != '\n';
    } else {
        lpPiece[cbPiece - 1] = '\0';
        fLineOpen = FALSE;
    }
    fMeasured = FALSE;
    return TRUE;
}

/* Finds the end of the piece's bytes and cuts the line end that is there:
   LF, or CR LF where fLineCrLf says so.  Only the lines that a reader
   examines need this; the others are passed over on their first bytes. */
static void measurePiece(void)
{
    size_t cb = strlen(lpPiece);

    /* As the string routines see a line, it ends at its first NUL byte. */
    fPieceNul = fPieceFull && cb < (size_t)cbPiece - 1;
    cbLineEnd = 0;
    if (!fPieceNul && cb > 0 && lpPiece[cb - 1] == '\n') {
        lpPiece[--cb] = '\0';
        cbLineEnd = 1;
        if (fLineCrLf && cb > 0 && lpPiece[cb - 1] == '\r') {
            lpPiece[--cb] = '\0';
            cbLineEnd = 2;
        }
    }
    pNextByte = lpPiece;
    pPieceEnd = lpPiece + cb;
    fMeasured = TRUE;
}

void _BeginLines(FILE *fp, LPSTR lpLine, INT cbLine, BOOL fCrLf)
{
    fpLine = fp;
    fLineCrLf = fCrLf;
    lpPiece = lpLine;
    cbPiece = cbLine;
    pNextByte = pPieceEnd = lpLine;
    fPieceFull = fLineOpen = fPieceNul = FALSE;
    fMeasured = TRUE;
    cbLineEnd = 0;
}

LPSTR _ReadLine(void)
{
    while (fLineOpen)
        readPiece();
    return readPiece() ? lpPiece : NULL;
}

LPSTR _LineText(void)
{
    if (!fMeasured)
        measurePiece();
    return lpPiece;
}

INT _LineByte(void)
{
    for (;;) {
        if (!fMeasured)
            measurePiece();
        if (pNextByte < pPieceEnd) {
            /* A CR in the last place of a piece may be the first half of
               the line end, which then comes alone as the next piece. */
            if (*pNextByte == '\r' && pNextByte + 1 == pPieceEnd && fLineOpen && fLineCrLf &&
                !fPieceNul) {
                if (readPiece()) {
                    measurePiece();
                    if (pPieceEnd == lpPiece && cbLineEnd == 1 && !fLineOpen) {
                        cbLineEnd = 2;
                        return EOF;
                    }
                }
                return '\r';
            }
            return (unsigned char)*pNextByte++;
        }
        if (!fLineOpen || fPieceNul || !readPiece())
            return EOF;
    }
}

INT _KeyEnd(LPSTR pKeyEnd)
{
    if (pKeyEnd < pPieceEnd) {
        /* strtok put its terminator on the comma. */
        pNextByte = pKeyEnd + 1;
        return ',';
    }
    pNextByte = pPieceEnd;
    return _LineByte();
}

INT _LineEnd(void)
{
    return cbLineEnd;
}

void _IdBegin(void)
{
    idState = ID_BLANKS;
    fIdNegative = FALSE;
    wIdValue = 0;
}

void _IdByte(INT c)
{
    if (idState == ID_BLANKS && (c == ' ' || c == '\t'))
        return;
    if (idState == ID_BLANKS && (c == '+' || c == '-')) {
        fIdNegative = c == '-';
        idState = ID_NUMBER;
    } else if (idState != ID_ENDED && c >= '0' && c <= '9') {
        /* Of a longer number only the low 16 bits remain. */
        wIdValue = (WORD)(wIdValue * 10 + (c - '0'));
        idState = ID_NUMBER;
    } else {
        idState = ID_ENDED;
    }
}

INT _IdValue(void)
{
    return (INT)(fIdNegative ? (WORD)(0 - wIdValue) : wIdValue);
}

INT _PeekKey(LPCSTR lpLine, LPCSTR lpKeyWord)
{
    const unsigned char *p = (const unsigned char *)lpLine;
    const unsigned char *k = (const unsigned char *)lpKeyWord;

    while (*p == ',')
        p++;
    while (*k != '\0' && *p == *k) {
        p++;
        k++;
    }
    if (*k == '\0' || *p == '\0' || *p == ',' || *p == '\r' || *p == '\n')
        return 0;
    return *p < *k ? -1 : 1;
}

/* Stores the ids of the rest of the line, at most MAXIDS of them; an id may
   stand across the end of a piece. */
static INT readIds(INT FAR *ptrIds)
{
    INT numberOfIds = 0;
    BOOL fToken = FALSE;
    INT c;

    do {
        c = _LineByte();
        if (c != ',' && c != EOF) {
            if (!fToken)
                _IdBegin();
            fToken = TRUE;
            _IdByte(c);
        } else if (fToken) {
            ptrIds[numberOfIds++] = _IdValue();
            fToken = FALSE;
        }
    } while (c != EOF && numberOfIds < MAXIDS);
    return numberOfIds;
}

INT _ReadLnkFile(INT FAR *ptrIds, LPSTR tmpKeyWord, INT type)
{
    FILE *linkfp;
    LPSTR lpszLinkFile;
    char *pKey;
    size_t cbKeyWord;
    INT numberOfIds = 0;
    int compareValue;
    INT c;

    switch (type) {
    case 0:
        lpszLinkFile = tLinkFile;
        break;
    case 1:
        lpszLinkFile = iLinkFile;
        break;
    default:
        _ErrExit(0, SZ_BADLINKTYPE);
        return 0;
    }

    /* A keyword longer than any key can be matches nothing. */
    if (strlen(tmpKeyWord) >= sizeof(keyWord))
        return 0;

    if ((linkfp = fopen(lpszLinkFile, "rb")) == NULL) {
        _ErrExit(0, SZ_NOLINKFILE);
        return 0;
    }

    lstrcpy(keyWord, tmpKeyWord);
    AnsiLower(keyWord);
    cbKeyWord = strlen(keyWord);

    _BeginLines(linkfp, lnkBuffer, sizeof(lnkBuffer), TRUE);
    while (_ReadLine() != NULL) {
        if ((compareValue = _PeekKey(lnkBuffer, keyWord)) < 0)
            continue;
        if (compareValue > 0)
            break;

        if ((pKey = strtok(_LineText(), ",")) == NULL)
            continue;
        /* Equal over the keyword's length and no longer: the keyword's line,
           unless the key goes on past the line's first piece. */
        if ((compareValue = strncmp(pKey, keyWord, cbKeyWord)) == 0 && pKey[cbKeyWord] == '\0') {
            c = _KeyEnd(pKey + cbKeyWord);
            if (c == ',' || c == EOF) {
                numberOfIds = readIds(ptrIds);
                break;
            }
        }
        if (compareValue > 0)
            break;
    }

    fclose(linkfp);
    return numberOfIds;
}
