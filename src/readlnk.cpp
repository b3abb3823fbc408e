/*
 * readlnk.cpp - the link-file reader, and the line routine that every
 * reader of the module uses.
 *
 * A link file holds one keyword per line, sorted by key in unsigned byte
 * order: key,id,id,...  The reader looks for the line of the lower-cased
 * keyword and gives up at the first key that sorts after it.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "quorvel.h"

static char lnkBuffer[1024];    /* the line being examined */
static char keyWord[KWORDSIZE]; /* the keyword, lower-cased */

LPSTR _ReadLine(LPSTR lpLine, INT cbLine, FILE *fp, INT FAR *lpcLost)
{
    int c, cPrev, cFirst;
    long cbRest;

    *lpcLost = EOF;
    /* fgets puts its terminator in the last byte only when the line filled
       the buffer; a newline before it means the line fitted exactly.  The
       line's own bytes cannot tell this, as a line may hold a NUL byte. */
    lpLine[cbLine - 1] = 'x';
    if (fgets(lpLine, cbLine, fp) == NULL) {
        lpLine[cbLine - 1] = '\0';
        return NULL;
    }
    if (lpLine[cbLine - 1] != '\0') {
        lpLine[cbLine - 1] = '\0';
        return lpLine;
    }
    if (lpLine[cbLine - 2] == '\n')
        return lpLine;

    cFirst = cPrev = EOF;
    cbRest = 0;
    while ((c = fgetc(fp)) != EOF && c != '\n') {
        if (cbRest++ == 0)
            cFirst = c;
        cPrev = c;
    }
    if (cbRest == 0) {
        /* Only the newline was left over: the line is whole, but a CR in
           the last place of the buffer is then the first half of its end. */
        if (c == '\n' && lpLine[cbLine - 2] == '\r')
            lpLine[cbLine - 2] = '\0';
    } else if (!(cbRest == 1 && cPrev == '\r' && c == '\n')) {
        *lpcLost = cFirst;
    }
    return lpLine;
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

/* Cuts the line end that is there: LF, or CR LF. */
static void cutLineEnd(LPSTR lpLine)
{
    size_t cb = strlen(lpLine);

    if (cb > 0 && lpLine[cb - 1] == '\n') {
        lpLine[--cb] = '\0';
        if (cb > 0 && lpLine[cb - 1] == '\r')
            lpLine[--cb] = '\0';
    }
}

INT _ReadLnkFile(INT FAR *ptrIds, LPSTR tmpKeyWord, INT type)
{
    FILE *linkfp;
    LPSTR lpszLinkFile;
    char *pKey, *pToken, *pLast;
    size_t cbKeyWord;
    INT numberOfIds = 0;
    int compareValue;
    INT cLost;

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

    while (_ReadLine(lnkBuffer, sizeof(lnkBuffer), linkfp, &cLost) != NULL) {
        if ((compareValue = _PeekKey(lnkBuffer, keyWord)) < 0)
            continue;
        if (compareValue > 0)
            break;

        cutLineEnd(lnkBuffer);
        /* Of a line cut short, the last id may have lost digits: only the
           ids that stand whole in the buffer count. */
        if (cLost != EOF && cLost != ',' && (pLast = strrchr(lnkBuffer, ',')) != NULL)
            *pLast = '\0';

        if ((pKey = strtok(lnkBuffer, ",")) == NULL)
            continue;
        /* Equal over the keyword's length and no longer: the keyword's line. */
        if ((compareValue = strncmp(pKey, keyWord, cbKeyWord)) == 0 && pKey[cbKeyWord] == '\0') {
            while (numberOfIds < MAXIDS && (pToken = strtok(NULL, ",")) != NULL)
                ptrIds[numberOfIds++] = atoi(pToken);
            break;
        }
        if (compareValue > 0)
            break;
    }

    fclose(linkfp);
    return numberOfIds;
}
