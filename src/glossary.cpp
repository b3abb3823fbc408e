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

static char glossBuff[LNKLINESIZE]; /* the line being examined, a piece at a time */
static char keyWord[KWORDSIZE];     /* the keyword, lower-cased */

/* Copies the rest of the line, the definition, into sGlossary.  A definition
   too long for it is cut at its capacity; the line end is kept, as read,
   only when it fits whole behind the definition. */
static void copyDefinition(LINES FAR *lpLines)
{
    size_t cb = 0;
    INT c;

    while ((c = _LineByte(lpLines)) != EOF && cb < sizeof(sGlossary) - 1)
        sGlossary[cb++] = (char)c;
    if (c == EOF && cb + _LineEnd(lpLines) < sizeof(sGlossary)) {
        if (_LineEnd(lpLines) == 2)
            sGlossary[cb++] = '\r';
        if (_LineEnd(lpLines) > 0)
            sGlossary[cb++] = '\n';
    }
    sGlossary[cb] = '\0';
}

/*
 * A line without a comma has its line end in its key, so it matches no
 * keyword; only the file's last line, a key alone with no line end after
 * it, is found, with an empty definition.
 */
INT _ReadGlossary(LPSTR tmpKeyWord)
{
    FILE *linkfp;
    LINES lines;
    INT c;

    /* A keyword longer than any key can be matches nothing. */
    if (strlen(tmpKeyWord) >= sizeof(keyWord))
        return 0;

    if ((linkfp = fopen(gLinkFile, "rb")) == NULL) {
        bFileFailed = TRUE;
        _ErrExit(0, SZ_NOLINKFILE);
        return 0;
    }

    lstrcpy(keyWord, tmpKeyWord);
    AnsiLower(keyWord);

    _BeginLines(&lines, linkfp, glossBuff, sizeof(glossBuff), TRUE);
    while ((c = _FindKey(&lines, keyWord)) != 0) {
        if (c == ',') {
            copyDefinition(&lines);
            fclose(linkfp);
            return 1;
        }
        if (_LineEnd(&lines) == 0 && feof(linkfp)) {
            sGlossary[0] = '\0';
            fclose(linkfp);
            return 1;
        }
    }

    fclose(linkfp);
    return 0;
}
