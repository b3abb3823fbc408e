// The font mapper of a display with two fixed-pitch fonts: the system font
// (8 x 16 cells) and the dialog font (6 x 13).
#include <windows.h>

#include "private.h"

// The nearest of the two: a request at least as tall as the system font's
// cell gets it, every other one the dialog font, whatever the face.
HFONT WINAPI CreateFont(INT nHeight, INT nWidth, INT nEscapement, INT nOrientation, INT fnWeight,
                        BYTE fbItalic, BYTE fbUnderline, BYTE fbStrikeOut, BYTE fbCharSet,
                        BYTE fbOutputPrecision, BYTE fbClipPrecision, BYTE fbQuality,
                        BYTE fbPitchAndFamily, LPCSTR lpszFace)
{
    (void)nWidth, (void)nEscapement, (void)nOrientation, (void)fnWeight, (void)fbItalic;
    (void)fbUnderline, (void)fbStrikeOut, (void)fbCharSet, (void)fbOutputPrecision;
    (void)fbClipPrecision, (void)fbQuality, (void)fbPitchAndFamily;
    const int height = nHeight < 0 ? -nHeight : nHeight;
    if (height >= win16::gdi::font_cell(win16::gdi::system_font()).cy)
        return win16::gdi::system_font();
    return win16::gdi::dialog_font(lpszFace ? lpszFace : "", 8);
}
