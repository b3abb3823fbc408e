/*
 * quorvel_res.h - what QUORVEL shows: the hit list dialog's template and
 * control ids, which its resource script and the programs that drive the
 * dialog share, and the texts of its message boxes.
 */
#ifndef QUORVEL_RES_H
#define QUORVEL_RES_H

/* The texts of the module's message boxes. */
#define SZ_MODULECAPTION "Quorvel version .6"
#define SZ_NOLINKFILE "Cannot open linkFile"
#define SZ_BADLINKTYPE "Unrecognized parameter for linkFile type"
#define SZ_NOTEXTMAP "Cannot open text mapfile"
#define SZ_BADPAGEID "Invalid PageID"
#define SZ_NOIMAGEMAP "Cannot open image mapfile"
#define SZ_BADBODYSYSTEM "Unrecognized bodySytem passed from Toolbook"
#define SZ_FREEMEMORY "Free Memory Error"
#define SZ_ALLOCTEXT "Memory Allocation Error -- 1"
#define SZ_ALLOCIMAGE "Memory Allocation Error -- 2"
#define SZ_NOPOPUP "Creation of popUp window failed"
#define SZ_NOCHILD "Creation of child window failed"
#define SZ_OUTOFMEMORY "Out of memory"

/* Dialog template and control ids of the hit list dialog. */
#define DLG_HITLIST 100
#define IDC_HITCOUNT 102
#define IDC_HITLIST 104
#define IDC_GLOSSARY 106
#define IDC_TOPIC 107
#define IDC_QUORVELICON 108
#define IDC_ARTICLES 109
#define IDC_ILLUSTRATIONS 110
#define IDC_GLOSSTEXT 401 /* the glossary popup's text control */
#define IDC_STATIC (-1)   /* a label that nothing addresses */

#endif /* QUORVEL_RES_H */
