/*
 * readmap.cpp - the readers of the two map files, which turn the ids of a
 * lookup into titles.
 *
 * "mapfile" is selected by line number (the line counted from 0 is the
 * article of that id): firstfield,pageid,title.  "imgtit.map" is keyed by
 * illustration id, in ascending order: id,title.  Both are read as text.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "quorvel.h"

static char textBuffer[200]; /* the line last read */
static INT idOrder[MAXIDS];  /* record numbers, in ascending order of their ids */

/* Copies a title into a record of cbTitle chars, cutting what does not fit. */
static void copyTitle(LPSTR lpTitle, LPCSTR lpSrc, size_t cbTitle)
{
    size_t cb = strlen(lpSrc);

    if (cb >= cbTitle)
        cb = cbTitle - 1;
    memcpy(lpTitle, lpSrc, cb);
    lpTitle[cb] = '\0';
}

/* Fills idOrder with 0 .. nIds - 1, sorted by id; records with equal ids keep
   their order.  A lookup has at most a few hundred ids. */
static void sortById(INT FAR *lpIds, INT nIds)
{
    INT i, j, iRecord;

    for (i = 0; i < nIds; i++) {
        iRecord = i;
        for (j = i; j > 0 && lpIds[idOrder[j - 1]] > lpIds[iRecord]; j--)
            idOrder[j] = idOrder[j - 1];
        idOrder[j] = iRecord;
    }
}

/* Fills an article record from the line in textBuffer. */
static void parseTextLine(TSTRUCT FAR *lpRecord)
{
    char *pPageId, *pTitle;

    /* The first field is skipped; the newline is an ordinary character
       until the title is taken. */
    strtok(textBuffer, ",");
    if ((pPageId = strtok(NULL, ",")) == NULL) {
        _ErrExit(0, SZ_BADPAGEID);
        return;
    }
    lpRecord->pageId = atoi(pPageId);
    if ((pTitle = strtok(NULL, "\n")) != NULL)
        copyTitle(lpRecord->title, pTitle, sizeof(lpRecord->title));
}

/*
 * The lines are visited in ascending order of the ids, so that one forward
 * pass serves every id in whatever order the link file gave them; a record
 * whose id repeats the one before is filled from the same line.  An id that
 * selects no line leaves its record as allocated.
 */
INT _RetrieveTxtMapLine(HGLOBAL hText, INT FAR *uniqIds, INT nUniqIds)
{
    FILE *mfp;
    TSTRUCT FAR *lpText;
    LONG mLine; /* lines read: the number of the next line.  Wider than an
                   id, as the line of id 32767 is counted past. */
    INT i, j, k, cLost;
    INT result = 1;

    if (nUniqIds > MAXIDS)
        nUniqIds = MAXIDS;

    if ((mfp = fopen(tMapFile, "rt")) == NULL) {
        _ErrExit(0, SZ_NOTEXTMAP);
        return 0;
    }
    if ((lpText = (TSTRUCT FAR *)GlobalLock(hText)) == NULL) {
        fclose(mfp);
        return 0;
    }

    sortById(uniqIds, nUniqIds);
    mLine = 0;
    for (j = 0; j < nUniqIds; j++) {
        i = idOrder[j];
        k = uniqIds[i];
        if (k < 0) {
            result = 0;
            continue;
        }
        if (k < mLine) {
            /* The same id as the record before, whose line is used up. */
            lpText[i] = lpText[idOrder[j - 1]];
            continue;
        }
        while (mLine <= k && _ReadLine(textBuffer, sizeof(textBuffer), mfp, &cLost) != NULL)
            mLine++;
        if (mLine <= k) {
            /* The file ended or failed before this line: it and the lines of
               every later id are not there. */
            result = 0;
            break;
        }
        parseTextLine(&lpText[i]);
    }

    GlobalUnlock(hText);
    fclose(mfp);
    return result;
}

/*
 * One forward pass that merges the ascending ids with the ascending lines.
 * A line whose id is larger than the one sought is kept for the next id.
 */
INT _RetrieveImgMapLine(HGLOBAL hImage, INT FAR *imageIds, INT nImageIds)
{
    FILE *mfp;
    ISTRUCT FAR *lpImage;
    char *textLine = NULL; /* the title of the line read and not used up */
    char *pId;
    size_t cbLine;
    INT i, iToken = 0, cLost;
    BOOL fHeld = FALSE; /* a line is read and not used up */
    INT result = 1;

    if ((mfp = fopen(iMapFile, "rt")) == NULL) {
        _ErrExit(0, SZ_NOIMAGEMAP);
        return 0;
    }
    if ((lpImage = (ISTRUCT FAR *)GlobalLock(hImage)) == NULL) {
        fclose(mfp);
        return 0;
    }

    for (i = 0; i < nImageIds; i++) {
        for (;;) {
            if (!fHeld) {
                if (_ReadLine(textBuffer, sizeof(textBuffer), mfp, &cLost) == NULL)
                    goto done;
                cbLine = strlen(textBuffer);
                if (cbLine > 0 && textBuffer[cbLine - 1] == '\n')
                    textBuffer[--cbLine] = '\0';
                /* The title is all that follows the comma after the id. */
                if ((pId = strtok(textBuffer, ",")) == NULL) {
                    iToken = 0;
                    textLine = textBuffer + cbLine;
                } else {
                    iToken = atoi(pId);
                    textLine = pId + strlen(pId);
                    if (textLine < textBuffer + cbLine)
                        textLine++;
                }
                fHeld = TRUE;
            }
            if (iToken == imageIds[i]) {
                copyTitle(lpImage[i].title, textLine, sizeof(lpImage[i].title));
                fHeld = FALSE;
                break;
            }
            if (iToken > imageIds[i]) {
                /* This id is not in the file. */
                result = 0;
                break;
            }
            fHeld = FALSE;
        }
    }

done:
    GlobalUnlock(hImage);
    fclose(mfp);
    return result;
}
