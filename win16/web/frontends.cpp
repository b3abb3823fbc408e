// The front ends of the browser's build.  The window is the page's canvas
// (canvas.h); offscreen, it is the raster part alone: a scripted session
// with screens draws into its frame, and each screen goes to the page
// (quorvel_screen).
#include <win16/frontends.h>

#include "canvas.h"
#include "raster.h"

#include <emscripten.h>

#include <vector>

namespace win16 {

namespace {

// The page keeps the screen `name`: `pixels` rows of 0xFFRRGGBB.
EM_JS(void, quorvel_screen, (const char *name, const uint32_t *pixels, int width, int height), {
    if (Module.quorvelScreen) {
        Module.quorvelScreen(UTF8ToString(name), HEAPU8.slice(pixels, pixels + width * height * 4),
                             width, height);
    }
});

}  // namespace

std::vector<std::string> front_end_names()
{
    return {"window"};
}

std::unique_ptr<FrontEnd> open_front_end(std::string_view name, std::string &error,
                                         const FrontEndOptions &options)
{
    if (name == "window" && options.offscreen)
        return std::make_unique<Raster>();
    if (name == "window" || name.empty())
        return std::make_unique<CanvasFrontEnd>();
    error = "there is no front end '" + std::string(name) + "' in the browser (there is: window)";
    return nullptr;
}

// As the window saves a screen: the caret drawn in, one pixel a pixel
// (the page scales it).
bool save_screen(FrontEnd &fe, const std::string &path, std::string &error)
{
    auto *raster = dynamic_cast<Raster *>(&fe);
    if (!raster) {
        error = "only the window front end makes screens";
        return false;
    }
    std::vector<uint32_t> shown(size_t(Raster::kWidth) * Raster::kHeight);
    for (int y = 0; y < Raster::kHeight; ++y)
        for (int x = 0; x < Raster::kWidth; ++x)
            shown[size_t(y) * Raster::kWidth + x] = 0xFF000000u | raster->shown_pixel(x, y);
    quorvel_screen(path.c_str(), shown.data(), Raster::kWidth, Raster::kHeight);
    return true;
}

}  // namespace win16
