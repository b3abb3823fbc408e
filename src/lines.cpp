/*
 * lines.cpp - the line routines that every reader of the module uses.
 *
 * A line reaches its reader's buffer in pieces of what the buffer holds;
 * the first piece is what a reader examines, and a reader that needs more
 * of the line takes its bytes one by one, the further pieces being read
 * into the same buffer as it goes.  What nobody takes is read past before
 * the next line, so a piece is never a line of its own.
 */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "quorvel.h"

/* Reads the next piece of the line into the buffer.  FALSE, with an empty
   piece, at the end of the file or on a read error. */
static BOOL readPiece(LINES FAR *lpLines)
{
    LPSTR lpPiece = lpLines->lpPiece;
    INT cbPiece = lpLines->cbPiece;

    /* fgets puts its terminator in the last byte only when the piece filled
       the buffer; a newline before it means the line fitted exactly.  The
       line's own bytes cannot tell this, as a line may hold a NUL byte. */
    lpPiece[cbPiece - 1] = 'x';
    if (fgets(lpPiece, cbPiece, lpLines->fp) == NULL) {
        lpPiece[0] = lpPiece[cbPiece - 1] = '\0';
        lpLines->pNextByte = lpLines->pPieceEnd = lpPiece;
        lpLines->fPieceFull = lpLines->fLineOpen = lpLines->fPieceNul = FALSE;
        lpLines->fMeasured = TRUE;
        lpLines->cbLineEnd = 0;
        return FALSE;
    }
    lpLines->fPieceFull = lpPiece[cbPiece - 1] == '\0';
    if (lpLines->fPieceFull) {
        lpLines->fLineOpen = lpPiece[cbPiece - 2] != '\n';
    } else {
        lpPiece[cbPiece - 1] = '\0';
        lpLines->fLineOpen = FALSE;
    }
    lpLines->fMeasured = FALSE;
    return TRUE;
}

/* Finds the end of the piece's bytes and cuts the line end that is there:
   LF, or CR LF where fCrLf says so.  Only the lines that a reader examines
   need this; the others are passed over on their first bytes. */
static void measurePiece(LINES FAR *lpLines)
{
    LPSTR lpPiece = lpLines->lpPiece;
    size_t cb = strlen(lpPiece);

    /* As the string routines see a line, it ends at its first NUL byte. */
    lpLines->fPieceNul = lpLines->fPieceFull && cb < (size_t)lpLines->cbPiece - 1;
    lpLines->cbLineEnd = 0;
    if (!lpLines->fPieceNul && cb > 0 && lpPiece[cb - 1] == '\n') {
        lpPiece[--cb] = '\0';
        lpLines->cbLineEnd = 1;
        if (lpLines->fCrLf && cb > 0 && lpPiece[cb - 1] == '\r') {
            lpPiece[--cb] = '\0';
            lpLines->cbLineEnd = 2;
        }
    }
    lpLines->pNextByte = lpPiece;
    lpLines->pPieceEnd = lpPiece + cb;
    lpLines->fMeasured = TRUE;
}

void _BeginLines(LINES FAR *lpLines, FILE *fp, LPSTR lpLine, INT cbLine, BOOL fCrLf)
{
    lpLines->fp = fp;
    lpLines->fCrLf = fCrLf;
    lpLines->lpPiece = lpLine;
    lpLines->cbPiece = cbLine;
    lpLines->pNextByte = lpLines->pPieceEnd = lpLine;
    lpLines->fPieceFull = lpLines->fLineOpen = lpLines->fPieceNul = FALSE;
    lpLines->fMeasured = TRUE;
    lpLines->cbLineEnd = 0;
}

LPSTR _ReadLine(LINES FAR *lpLines)
{
    while (lpLines->fLineOpen)
        readPiece(lpLines);
    return readPiece(lpLines) ? lpLines->lpPiece : NULL;
}

/* Cuts from the piece the line end that is there (LF, or CR LF). */
static LPSTR lineText(LINES FAR *lpLines)
{
    if (!lpLines->fMeasured)
        measurePiece(lpLines);
    return lpLines->lpPiece;
}

INT _LineByte(LINES FAR *lpLines)
{
    for (;;) {
        if (!lpLines->fMeasured)
            measurePiece(lpLines);
        if (lpLines->pNextByte < lpLines->pPieceEnd) {
            /* A CR in the last place of a piece may be the first half of
               the line end, which then comes alone as the next piece. */
            if (*lpLines->pNextByte == '\r' && lpLines->pNextByte + 1 == lpLines->pPieceEnd &&
                lpLines->fLineOpen && lpLines->fCrLf && !lpLines->fPieceNul) {
                if (readPiece(lpLines)) {
                    measurePiece(lpLines);
                    if (lpLines->pPieceEnd == lpLines->lpPiece && lpLines->cbLineEnd == 1 &&
                        !lpLines->fLineOpen) {
                        lpLines->cbLineEnd = 2;
                        return EOF;
                    }
                }
                return '\r';
            }
            return (unsigned char)*lpLines->pNextByte++;
        }
        if (!lpLines->fLineOpen || lpLines->fPieceNul || !readPiece(lpLines))
            return EOF;
    }
}

/* Places _LineByte past a key that strtok cut from the piece at pKeyEnd and
   gives the byte that ended the key: ',' or EOF, or another byte when the
   key goes on past the piece (it is then longer than the keyword). */
static INT keyEnd(LINES FAR *lpLines, LPSTR pKeyEnd)
{
    if (pKeyEnd < lpLines->pPieceEnd) {
        /* strtok put its terminator on the comma. */
        lpLines->pNextByte = pKeyEnd + 1;
        return ',';
    }
    lpLines->pNextByte = lpLines->pPieceEnd;
    return _LineByte(lpLines);
}

INT _LineEnd(LINES FAR *lpLines)
{
    return lpLines->cbLineEnd;
}

/* Settles, where the first byte in which a line's key (its first field)
   differs from the keyword is enough, how the key sorts against the keyword
   over the keyword's length: -1 before, 1 after; 0 when only a comparison
   of the whole key can tell (a match, a prefix, the key's end).  Most lines
   of a link or glossary file are passed over on this alone. */
static INT peekKey(LPCSTR lpLine, LPCSTR lpKeyWord)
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

INT _FindKey(LINES FAR *lpLines, LPCSTR lpKeyWord)
{
    size_t cbKeyWord = strlen(lpKeyWord);
    char *pKey;
    int compareValue;
    INT c;

    while (_ReadLine(lpLines) != NULL) {
        if ((compareValue = peekKey(lpLines->lpPiece, lpKeyWord)) < 0)
            continue;
        if (compareValue > 0)
            break;

        if ((pKey = strtok(lineText(lpLines), ",")) == NULL)
            continue;
        /* Equal over the keyword's length and no longer: the keyword's line,
           unless the key goes on past the line's first piece. */
        if ((compareValue = strncmp(pKey, lpKeyWord, cbKeyWord)) == 0 && pKey[cbKeyWord] == '\0') {
            c = keyEnd(lpLines, pKey + cbKeyWord);
            if (c == ',' || c == EOF)
                return c;
        }
        if (compareValue > 0)
            break;
    }
    return 0;
}
