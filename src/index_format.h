/*
 * index_format.h - a title's index files as QUORVEL reads them: their
 * names, the capacities of the readers' buffers and tables, and the records
 * of the hit tables.  The title tools read and write a title through these,
 * so that they keep the module's own limits.
 */
#ifndef INDEX_FORMAT_H
#define INDEX_FORMAT_H

#include <windows.h>

#define MAXIDS 500       /* ids of one kind that a lookup keeps */
#define KWORDSIZE 50     /* the keyword, as the book passed it */
#define PATHSIZE 50      /* each index file's path */
#define GLOSSSIZE 1024   /* a glossary definition */
#define LNKLINESIZE 1024 /* a link or glossary file's line buffer */
#define MAPLINESIZE 200  /* a map file's line buffer */
#define BMPPATHSIZE 80   /* a bitmap's path, as the viewer is given it */

/* The index files: for each body system (1 to 5, in this order) its article,
   illustration and glossary link files; then the two map files that serve
   them all, and the bitmap of an illustration from the title's root folder,
   the first four of its id's seven digits and the seven digits. */
#define NBODYSYSTEMS 5
#define LNK_TEXT 0
#define LNK_IMAGE 1
#define LNK_GLOSSARY 2
#define SZ_LINKFILES                                                                    \
    {                                                                                   \
        {"dtxt.lnk", "dimg.lnk", "dgls.lnk"}, {"mtxt.lnk", "mimg.lnk", "mgls.lnk"},     \
            {"ntxt.lnk", "nimg.lnk", "ngls.lnk"}, {"rtxt.lnk", "rimg.lnk", "rgls.lnk"}, \
            {"utxt.lnk", "uimg.lnk", "ugls.lnk"},                                       \
    }
#define SZ_TEXTMAPFILE "mapfile"
#define SZ_IMAGEMAPFILE "imgtit.map"
#define SZ_BITMAPPATH "%s\\dp\\%s\\%s.bmp"

/* The marks that a title of either map file may begin with: the record
   keeps the byte, and the hit list leaves it out. */
#define TITLEMARK1 0x82
#define TITLEMARK2 0x83

/* An id or a page id: 16 bits and signed, as the index files and the book
   mean it, whatever the width of INT. */
typedef short IDNUM;

/* One article hit: 152 bytes. */
typedef struct tagTSTRUCT {
    IDNUM pageId;
    char title[150];
} TSTRUCT;

/* One illustration hit: 75 bytes. */
typedef struct tagISTRUCT {
    char title[75];
} ISTRUCT;

#endif /* INDEX_FORMAT_H */
