/*
 * readmap.cpp - the readers of the two map files, which turn the ids of a
 * lookup into titles.
 *
 * "mapfile" is selected by line number (the line counted from 0 is the
 * article of that id): firstfield,pageid,title.  "imgtit.map" is keyed by
 * illustration id, in ascending order: id,title.  Both are read as text.
 */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "quorvel.h"

static char textBuffer[MAPLINESIZE]; /* the first piece of the line last read */
static INT idOrder[MAXIDS];          /* record numbers, in ascending order of their ids */
static BOOL fNewlineGiven;           /* fieldByte has given the line end of the line */

/* Copies the rest of the line into a title of cbTitle chars, cutting what
   does not fit. */
static void copyTitle(LINES FAR *lpLines, LPSTR lpTitle, size_t cbTitle)
{
    size_t cb = 0;
    INT c;

    while (cb < cbTitle - 1 && (c = _LineByte(lpLines)) != EOF)
        lpTitle[cb++] = (char)c;
    lpTitle[cb] = '\0';
}

/* Fills idOrder with 0 .. nIds - 1, sorted by id; records with equal ids keep
   their order.  A lookup has at most a few hundred ids. */
static void sortById(IDNUM FAR *lpIds, INT nIds)
{
    INT i, j, iRecord;

    for (i = 0; i < nIds; i++) {
        iRecord = i;
        for (j = i; j > 0 && lpIds[idOrder[j - 1]] > lpIds[iRecord]; j--)
            idOrder[j] = idOrder[j - 1];
        idOrder[j] = iRecord;
    }
}

/* The next byte of the first two fields of an article line, in which the
   line end, when there is one, counts as an ordinary byte: a newline. */
static INT fieldByte(LINES FAR *lpLines)
{
    INT c = _LineByte(lpLines);

    if (c == EOF && !fNewlineGiven && _LineEnd(lpLines) > 0) {
        fNewlineGiven = TRUE;
        c = '\n';
    }
    return c;
}

/* Fills an article record from the line just read. */
static void parseTextLine(LINES FAR *lpLines, TSTRUCT FAR *lpRecord)
{
    INT c;

    /* The first field is skipped, with the commas around it. */
    fNewlineGiven = FALSE;
    while ((c = fieldByte(lpLines)) == ',')
        ;
    while (c != ',' && c != EOF)
        c = fieldByte(lpLines);
    while (c == ',')
        c = fieldByte(lpLines);
    if (c == EOF) {
        _ErrExit(0, SZ_BADPAGEID);
        return;
    }
    _IdBegin();
    for (; c != ',' && c != EOF; c = fieldByte(lpLines))
        _IdByte(c);
    lpRecord->pageId = _IdValue();
    /* The title is the rest of the line after the comma that ends the page
       id. */
    if (c == ',')
        copyTitle(lpLines, lpRecord->title, sizeof(lpRecord->title));
}

/*
 * The lines are visited in ascending order of the ids, so that one forward
 * pass serves every id in whatever order the link file gave them; a record
 * whose id repeats the one before is filled from the same line.  An id that
 * selects no line leaves its record as allocated.
 */
INT _RetrieveTxtMapLine(HGLOBAL hText, IDNUM FAR *uniqIds, INT nUniqIds)
{
    FILE *mfp;
    LINES lines;
    TSTRUCT FAR *lpText;
    LONG mLine; /* lines read: the number of the next line.  Wider than an
                   id, as the line of id 32767 is counted past. */
    INT i, j, k;
    INT result = 1;

    if (nUniqIds > MAXIDS)
        nUniqIds = MAXIDS;

    if ((mfp = fopen(tMapFile, "rt")) == NULL) {
        bFileFailed = TRUE;
        _ErrExit(0, SZ_NOTEXTMAP);
        return 0;
    }
    if ((lpText = (TSTRUCT FAR *)GlobalLock(hText)) == NULL) {
        /* The table stays empty: this lookup is not complete. */
        bTablesFailed = TRUE;
        fclose(mfp);
        return 0;
    }

    sortById(uniqIds, nUniqIds);
    _BeginLines(&lines, mfp, textBuffer, sizeof(textBuffer), FALSE);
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
        while (mLine <= k && _ReadLine(&lines) != NULL)
            mLine++;
        if (mLine <= k) {
            /* The file ended or failed before this line: it and the lines of
               every later id are not there. */
            result = 0;
            break;
        }
        parseTextLine(&lines, &lpText[i]);
    }

    GlobalUnlock(hText);
    fclose(mfp);
    return result;
}

/*
 * One forward pass that merges the ascending ids with the ascending lines.
 * A line whose id is larger than the one sought is kept for the next id.
 */
INT _RetrieveImgMapLine(HGLOBAL hImage, IDNUM FAR *imageIds, INT nImageIds)
{
    FILE *mfp;
    LINES lines;
    ISTRUCT FAR *lpImage;
    INT i, iToken = 0, c;
    BOOL fHeld = FALSE;  /* a line is read and not used up */
    BOOL fTitle = FALSE; /* a comma ends its id field: the title follows */
    INT result = 1;

    if ((mfp = fopen(iMapFile, "rt")) == NULL) {
        bFileFailed = TRUE;
        _ErrExit(0, SZ_NOIMAGEMAP);
        return 0;
    }
    if ((lpImage = (ISTRUCT FAR *)GlobalLock(hImage)) == NULL) {
        bTablesFailed = TRUE;
        fclose(mfp);
        return 0;
    }

    _BeginLines(&lines, mfp, textBuffer, sizeof(textBuffer), FALSE);
    for (i = 0; i < nImageIds; i++) {
        for (;;) {
            if (!fHeld) {
                if (_ReadLine(&lines) == NULL)
                    goto done;
                /* The id field is the text before the first comma, after
                   the commas at the start of the line. */
                while ((c = _LineByte(&lines)) == ',')
                    ;
                _IdBegin();
                for (; c != ',' && c != EOF; c = _LineByte(&lines))
                    _IdByte(c);
                iToken = _IdValue();
                fTitle = c == ',';
                fHeld = TRUE;
            }
            if (iToken == imageIds[i]) {
                if (fTitle)
                    copyTitle(&lines, lpImage[i].title, sizeof(lpImage[i].title));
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
