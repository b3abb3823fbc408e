/*
 * glossary.cpp - the glossary reader and the definition it keeps.
 *
 * A glossary link file holds one term per line, sorted by key in unsigned
 * byte order: key,definition CR LF.  The definition is the rest of the
 * line, commas and line end included.
 */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "quorvel.h"

char sGlossary[GLOSSSIZE]; /* the definition of the last keyword that had one */

static char glossBuff[1024];    /* the line being examined */
static char keyWord[KWORDSIZE]; /* the keyword, lower-cased */

/*
 * A line too long for glossBuff gives the definition that fits, without a
 * line end.  A line without a comma has no definition, last line or not: it
 * matches no keyword, and its text only serves the early stop.
 */
INT _ReadGlossary(LPSTR tmpKeyWord)
{
    FILE *linkfp;
    char *ptrLine, *pLine;
    size_t cbLine, cbKeyWord;
    INT compareValue, cLost;

    /* A keyword longer than any key can be matches nothing. */
    if (lstrlen(tmpKeyWord) >= (INT)sizeof(keyWord))
        return 0;

    if ((linkfp = fopen(gLinkFile, "rb")) == NULL) {
        _ErrExit(0, SZ_NOLINKFILE);
        return 0;
    }

    lstrcpy(keyWord, tmpKeyWord);
    AnsiLower(keyWord);
    cbKeyWord = strlen(keyWord);

    while ((ptrLine = _ReadLine(glossBuff, sizeof(glossBuff), linkfp, &cLost)) != NULL) {
        cbLine = strlen(ptrLine);
        if ((pLine = strtok(ptrLine, ",")) == NULL)
            continue;
        compareValue = strcmp(pLine, keyWord);
        if (compareValue == 0 && pLine + lstrlen(pLine) < ptrLine + cbLine) {
            lstrcpy(sGlossary, pLine + lstrlen(pLine) + 1);
            fclose(linkfp);
            return 1;
        }
        if (strncmp(pLine, keyWord, cbKeyWord) > 0)
            break;
    }

    fclose(linkfp);
    return 0;
}
