// Drawing that Windows 3.1 does with device-independent bitmaps, in the
// shape this layer needs: a picture of 0xAARRGGBB pixels drawn into a DC.
#pragma once

#include <windows.h>

#include <cstdint>

#pragma GCC visibility push(default)  // the layer exports what is declared here

namespace win16 {

// Draws `width` x `height` pixels (top row first) stretched to `dest`, in
// the DC's coordinates, clipped as the DC clips.
void draw_picture(HDC hdc, const RECT &dest, const uint32_t *pixels, int width, int height);

}  // namespace win16
#pragma GCC visibility pop
