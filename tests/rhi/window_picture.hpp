// The program's window read back from the X server for tests that check the console's picture at
// probe points: the picture sits centred in the window, with bars at the sides or above and below.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace strata_test {

struct WindowPicture {
    std::vector<uint32_t> pixels; // 0x00RRGGBB, row by row
    int width = 0, height = 0;

    // The window's pixel under the centre of pixel (px, py) of the console's picture of
    // picture_w x picture_h.
    uint32_t at(int px, int py, int picture_w = 320, int picture_h = 240) const {
        if (width == 0 || height == 0)
            return ~0u;
        const int shown_w = std::min(width, height * picture_w / picture_h), shown_h = shown_w * picture_h / picture_w;
        const int x = (width - shown_w) / 2 + (2 * px + 1) * shown_w / (2 * picture_w);
        const int y = (height - shown_h) / 2 + (2 * py + 1) * shown_h / (2 * picture_h);
        return pixels[size_t(y) * size_t(width) + size_t(x)];
    }

    // A binary PPM beside the build, for a look at a failed run.
    void save(const std::filesystem::path& path) const {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (uint32_t p : pixels)
            out.put(char(p >> 16)).put(char(p >> 8)).put(char(p));
    }
};

// The window as the X server holds it, read on a connection of the calling thread's own: SDL's
// connection belongs to the thread that made the window.
inline WindowPicture readWindow(SDL_Window* window) {
    WindowPicture picture;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return picture;
    // The server the window lives on, which an earlier test of the program may have chosen.
    Display* display = XOpenDisplay(XDisplayString(info.info.x11.display));
    if (display == nullptr)
        return picture;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, info.info.x11.window, &attributes);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        picture.width = attributes.width;
        picture.height = attributes.height;
        picture.pixels.resize(size_t(attributes.width) * size_t(attributes.height));
        for (int y = 0; y < attributes.height; y++)
            for (int x = 0; x < attributes.width; x++)
                picture.pixels[size_t(y) * size_t(attributes.width) + size_t(x)] =
                    uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return picture;
}

// Each of the three channels within `tolerance`.
inline bool nearColour(uint32_t got, uint32_t want, int tolerance) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

} // namespace strata_test
