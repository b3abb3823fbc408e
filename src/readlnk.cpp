/*
 * readlnk.cpp - the link-file reader, and the conversion of ids that every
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

static char lnkBuffer[LNKLINESIZE]; /* the line being examined, a piece at a time */
static char keyWord[KWORDSIZE];     /* the keyword, lower-cased */

/* The id being converted, by the rules of the runtime's atoi. */
#define ID_BLANKS 0 /* blanks and tabs so far */
#define ID_NUMBER 1 /* in the sign and digits */
#define ID_ENDED 2  /* past the first other byte: the value is settled */
static INT idState;
static BOOL fIdNegative;
static WORD wIdValue;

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

IDNUM _IdValue(void)
{
    return (IDNUM)(fIdNegative ? (WORD)(0 - wIdValue) : wIdValue);
}

/* Stores the ids of the rest of the line, at most MAXIDS of them; an id may
   stand across the end of a piece. */
static INT readIds(LINES FAR *lpLines, IDNUM FAR *ptrIds)
{
    INT numberOfIds = 0;
    BOOL fToken = FALSE;
    INT c;

    do {
        c = _LineByte(lpLines);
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

INT _ReadLnkFile(IDNUM FAR *ptrIds, LPSTR tmpKeyWord, INT type)
{
    FILE *linkfp;
    LINES lines;
    LPSTR lpszLinkFile;
    INT numberOfIds = 0;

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
        bFileFailed = TRUE;
        _ErrExit(0, SZ_NOLINKFILE);
        return 0;
    }

    lstrcpy(keyWord, tmpKeyWord);
    AnsiLower(keyWord);

    _BeginLines(&lines, linkfp, lnkBuffer, sizeof(lnkBuffer), TRUE);
    if (_FindKey(&lines, keyWord) != 0)
        numberOfIds = readIds(&lines, ptrIds);

    fclose(linkfp);
    return numberOfIds;
}
