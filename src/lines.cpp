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
    lpLines->pNextByte = lpPiece;
    lpLines->fLineEnded = FALSE;
    lpLines->cbLineEnd = 0;
    if (fgets(lpPiece, cbPiece, lpLines->fp) == NULL) {
        if (ferror(lpLines->fp))
            bFileFailed = TRUE;
        lpPiece[0] = lpPiece[cbPiece - 1] = '\0';
        lpLines->fPieceFull = lpLines->fLineOpen = FALSE;
        return FALSE;
    }
    lpLines->fPieceFull = lpPiece[cbPiece - 1] == '\0';
    if (lpLines->fPieceFull) {
        lpLines->fLineOpen = lpPiece[cbPiece - 2] != '\n';
    } else {
        lpPiece[cbPiece - 1] = '\0';
        lpLines->fLineOpen = FALSE;
    }
    return TRUE;
}

/* The line ends here, with a line end of cbLineEnd bytes; every further
   call for the line gives EOF. */
static INT lineEnded(LINES FAR *lpLines, INT cbLineEnd)
{
    lpLines->fLineEnded = TRUE;
    lpLines->cbLineEnd = cbLineEnd;
    return EOF;
}

void _BeginLines(LINES FAR *lpLines, FILE *fp, LPSTR lpLine, INT cbLine, BOOL fCrLf)
{
    lpLines->fp = fp;
    lpLines->fCrLf = fCrLf;
    lpLines->lpPiece = lpLine;
    lpLines->cbPiece = cbLine;
    lpLines->pNextByte = lpLine;
    lpLines->fPieceFull = lpLines->fLineOpen = FALSE;
    lpLines->fLineEnded = TRUE;
    lpLines->cbLineEnd = 0;
}

LPSTR _ReadLine(LINES FAR *lpLines)
{
    while (lpLines->fLineOpen)
        readPiece(lpLines);
    return readPiece(lpLines) ? lpLines->lpPiece : NULL;
}

/*
 * The piece is walked as it stands, never measured first: a reader that
 * looks at a line's first bytes only pays for those.  fgets stops at the
 * first LF, so an LF that the walk meets is the last byte of the piece and
 * the line's end.  The piece's bytes end at its first NUL: the terminator
 * of a full piece stands in its last place, and a NUL anywhere before it is
 * the line's own, which ends the line as the string routines see it.
 */
INT _LineByte(LINES FAR *lpLines)
{
    LPSTR p;

    if (lpLines->fLineEnded)
        return EOF;
    for (;;) {
        p = lpLines->pNextByte;
        switch (*p) {
        case '\n':
            return lineEnded(lpLines, 1);
        case '\r':
            if (!lpLines->fCrLf)
                break;
            if (p[1] == '\n')
                return lineEnded(lpLines, 2);
            /* A CR in the last place of a full piece may be the first half
               of the line end, which then comes alone as the next piece. */
            if (p[1] == '\0' && lpLines->fLineOpen &&
                p + 2 == lpLines->lpPiece + lpLines->cbPiece) {
                if (readPiece(lpLines) && lpLines->lpPiece[0] == '\n')
                    return lineEnded(lpLines, 2);
                return '\r';
            }
            break;
        case '\0':
            if (lpLines->fLineOpen && p + 1 == lpLines->lpPiece + lpLines->cbPiece &&
                readPiece(lpLines))
                continue;
            return lineEnded(lpLines, 0);
        }
        lpLines->pNextByte = p + 1;
        return (unsigned char)*p;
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
