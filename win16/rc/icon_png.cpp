// win16icon: writes a module's icon, as its compiled resources hold it, as
// PNG files for a desktop's icon theme: DIR/NxN/apps/NAME.png for each size.
//
// The icon is pixel art of 32 x 32, so it is only ever scaled by whole
// factors: 16 takes each 2 x 2 block's mean, 64 and 128 repeat each pixel,
// and 48, which no whole factor reaches, holds the icon at its own size in
// the middle of a clear square.
#include "res_file.h"

#include <CLI/CLI.hpp>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

struct Picture {
    int size = 0;
    std::vector<uint32_t> pixels;  // top row first, 0xAARRGGBB
};

// Each channel the mean of a 2 x 2 block's, weighed by its alpha, so that a
// clear pixel lends the block no colour.
Picture halved(const Picture &in)
{
    Picture out{in.size / 2, {}};
    out.pixels.resize(size_t(out.size) * out.size);
    for (int y = 0; y < out.size; ++y) {
        for (int x = 0; x < out.size; ++x) {
            unsigned a = 0, r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                uint32_t p = in.pixels[size_t(2 * y + k / 2) * in.size + 2 * x + k % 2];
                unsigned pa = p >> 24;
                a += pa;
                r += pa * ((p >> 16) & 0xff);
                g += pa * ((p >> 8) & 0xff);
                b += pa * (p & 0xff);
            }
            uint32_t p = 0;
            if (a != 0)
                p = uint32_t((a + 2) / 4) << 24 | uint32_t((r + a / 2) / a) << 16 |
                    uint32_t((g + a / 2) / a) << 8 | uint32_t((b + a / 2) / a);
            out.pixels[size_t(y) * out.size + x] = p;
        }
    }
    return out;
}

Picture enlarged(const Picture &in, int factor)
{
    Picture out{in.size * factor, {}};
    out.pixels.resize(size_t(out.size) * out.size);
    for (int y = 0; y < out.size; ++y)
        for (int x = 0; x < out.size; ++x)
            out.pixels[size_t(y) * out.size + x] =
                in.pixels[size_t(y / factor) * in.size + x / factor];
    return out;
}

Picture centred(const Picture &in, int size)
{
    Picture out{size, std::vector<uint32_t>(size_t(size) * size, 0)};
    int at = (size - in.size) / 2;
    for (int y = 0; y < in.size; ++y)
        for (int x = 0; x < in.size; ++x)
            out.pixels[size_t(y + at) * size + x + at] = in.pixels[size_t(y) * in.size + x];
    return out;
}

void write_png(const fs::path &file, const Picture &picture)
{
    std::vector<unsigned char> rgba(picture.pixels.size() * 4);
    for (size_t k = 0; k < picture.pixels.size(); ++k) {
        uint32_t p = picture.pixels[k];
        rgba[4 * k] = (p >> 16) & 0xff;
        rgba[4 * k + 1] = (p >> 8) & 0xff;
        rgba[4 * k + 2] = p & 0xff;
        rgba[4 * k + 3] = p >> 24;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.size;
    image.height = picture.size;
    image.format = PNG_FORMAT_RGBA;
    fs::create_directories(file.parent_path());
    if (!png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + file.string() + ": " + image.message);
}

}  // namespace

int main(int argc, char **argv)
{
    CLI::App app{"win16icon: writes a module's icon as the PNG files of a desktop's icon theme"};
    std::string res_file, icon_name, file_name, output;
    app.add_option("--res", res_file, "the compiled resources (.res)")->required();
    app.add_option("--icon", icon_name, "the icon's resource name")->required();
    app.add_option("--name", file_name, "the name of the PNG files, without .png")->required();
    app.add_option("-o", output, "the theme's folder (DIR/NxN/apps/NAME.png)")->required();
    CLI11_PARSE(app, argc, argv);

    try {
        win16rc::Resources resources = win16rc::read_resource_file(res_file);
        const win16rc::Icon *icon = nullptr;
        for (const win16rc::Icon &i : resources.icons)
            if (i.name.text == icon_name)
                icon = &i;
        if (icon == nullptr)
            throw std::runtime_error(res_file + " has no icon " + icon_name);
        if (icon->width != 32 || icon->height != 32)
            throw std::runtime_error(icon_name + " is " + std::to_string(icon->width) + " x " +
                                     std::to_string(icon->height) + ", not 32 x 32");
        const Picture own{32, icon->pixels};
        const Picture half = halved(own);
        const std::pair<int, Picture> sizes[] = {
            {16, half},
            {32, own},
            {48, centred(own, 48)},
            {64, enlarged(own, 2)},
            {128, enlarged(own, 4)},
        };
        for (const auto &[size, picture] : sizes) {
            std::string folder = std::to_string(size) + "x" + std::to_string(size);
            write_png(fs::path(output) / folder / "apps" / (file_name + ".png"), picture);
        }
    } catch (const std::exception &e) {
        std::cerr << "win16icon: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
