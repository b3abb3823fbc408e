#pragma once

#include "model.h"

namespace win16rc {

// Decodes one image of an icon into `icon` (size, depth, pixels): a
// device-independent bitmap of twice the icon's height, the colour image and
// then the AND mask.  Faults throw Error with `where` for the place.
void read_icon_image(const std::vector<unsigned char> &image, const std::string &where, Icon &icon);

}  // namespace win16rc
