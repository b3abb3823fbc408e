/*
 * The viewer's decoder in the browser's build, which has no SDL to read
 * bitmaps with: a file that passes the header check is said to have no
 * decoder, as the native viewer says where SDL cannot be loaded.
 */
#include "bvdecode.h"
#include "bvcheck.h"

INT bvDecode(const void FAR *lpFile, DWORD cbFile, HGLOBAL FAR *phDib)
{
    BVHEADER bh;

    *phDib = 0;
    if (lpFile == NULL || cbFile == 0 || cbFile > 0x7FFFFFFFUL)
        return BV_NOTBITMAP;
    if (!bvCheckHeader(lpFile, cbFile < BV_HEADSIZE ? cbFile : BV_HEADSIZE, cbFile, &bh))
        return BV_NOTBITMAP;
    return BV_NODECODER;
}
