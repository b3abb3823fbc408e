/*
 * lines.cpp - the line routines that every reader of the module uses.
 *
 * A line reaches its reader's buffer in pieces of what the buffer holds.
 * The reader takes the line's bytes one by one, the further pieces being
 * read into the same buffer as it goes; what it does not take is read past
 * before the next line, so a piece is never a line of its own.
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
        if (ferror(lpLines->fp))
            bFileFailed = TRUE;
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
   LF, or CR LF where fCrLf says so.  Only a line whose bytes a reader takes
   needs this; a line that it counts past is never measured. */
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

INT _LineEnd(LINES FAR *lpLines)
{
    return lpLines->cbLineEnd;
}

/*
 * The key is compared byte by byte as _LineByte gives the line, so that
 * neither the commas before it nor the key itself depend on where the
 * line's pieces end.  Compared over the keyword's length, a key that ends
 * first sorts before the keyword.
 */
INT _FindKey(LINES FAR *lpLines, LPCSTR lpKeyWord)
{
    const unsigned char *k;
    INT c;

    while (_ReadLine(lpLines) != NULL) {
        while ((c = _LineByte(lpLines)) == ',')
            ;
        /* A line without a key matches nothing and never stops the search. */
        if (c == EOF)
            continue;
        for (k = (const unsigned char *)lpKeyWord; *k != '\0' && c == *k && c != ','; k++)
            c = _LineByte(lpLines);
        if (c == ',' || c == EOF) {
            if (*k == '\0')
                return c;
        } else if (*k != '\0' && c > *k) {
            return 0;
        }
    }
    return 0;
}
