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
 * line end.  A line without a comma has its line end in its key, so it
 * matches no keyword; only the file's last line, a key alone with no line
 * end after it, is found, with an empty definition.
 */
INT _ReadGlossary(LPSTR tmpKeyWord)
{
    FILE *linkfp;
    char *ptrLine, *pLine;
    size_t cbLine, cbKeyWord;
    int compareValue;
    INT cLost;

    /* A keyword longer than any key can be matches nothing. */
    if (strlen(tmpKeyWord) >= sizeof(keyWord))
        return 0;

    if ((linkfp = fopen(gLinkFile, "rb")) == NULL) {
        _ErrExit(0, SZ_NOLINKFILE);
        return 0;
    }

    lstrcpy(keyWord, tmpKeyWord);
    AnsiLower(keyWord);
    cbKeyWord = strlen(keyWord);

    while ((ptrLine = _ReadLine(glossBuff, sizeof(glossBuff), linkfp, &cLost)) != NULL) {
        if ((compareValue = _PeekKey(ptrLine, keyWord)) < 0)
            continue;
        if (compareValue > 0)
            break;

        cbLine = strlen(ptrLine);
        if ((pLine = strtok(ptrLine, ",")) == NULL)
            continue;
        /* Equal over the keyword's length and no longer: the keyword's line. */
        compareValue = strncmp(pLine, keyWord, cbKeyWord);
        if (compareValue == 0 && pLine[cbKeyWord] == '\0') {
            if (pLine + cbKeyWord < ptrLine + cbLine) {
                lstrcpy(sGlossary, pLine + cbKeyWord + 1);
                fclose(linkfp);
                return 1;
            }
            if (feof(linkfp)) {
                sGlossary[0] = '\0';
                fclose(linkfp);
                return 1;
            }
        }
        if (compareValue > 0)
            break;
    }

    fclose(linkfp);
    return 0;
}
