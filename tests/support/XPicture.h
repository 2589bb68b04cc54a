#pragma once
// The pictures of whole programs' windows on the X server (Xvfb), for the
// tests that run the programs as processes: what the server shows, kept as
// PNG files to be looked at. Include it after gtest, whose templates Xlib's
// macros (None) would break.
#include <QImage>
#include <QString>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib names a type Bool, as gtest names a generator.
#undef Bool

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

namespace testsupport {

// The window's picture as the X server shows it; a null image when the window cannot be read.
inline QImage GrabXWindow(Display* display, unsigned long window) {
    XSync(display, 0);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!shot) return {};
    QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            picture.setPixel(x, y, static_cast<QRgb>(XGetPixel(shot, x, y)) | 0xFF000000u);
    XDestroyImage(shot);
    return picture;
}

// Whether every pixel of the picture has one colour: a window not drawn yet.
inline bool OneColour(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != picture.pixel(0, 0)) return false;
    return true;
}

// Waits until the window is drawn (more than one colour) and stays as it is
// (the same picture three looks in a row, 100 ms apart) and, when unlike is
// given, shows something else; the picture then, or a null one when that did
// not come within ms.
inline QImage WaitForSettledPicture(Display* display, unsigned long window, int ms,
                                    const QImage& unlike = {}) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    QImage last;
    for (int same = 0; std::chrono::steady_clock::now() < giveUp;
         std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
        QImage now = GrabXWindow(display, window);
        const bool drawn = !now.isNull() && now != unlike && !OneColour(now);
        same = drawn && now == last ? same + 1 : 0;
        last = std::move(now);
        if (same >= 2) return last;
    }
    return {};
}

// Keeps the picture as <name>.png in $TOLVANE_PNG_DIR, or in the folder given
// when that is unset; false when it could not be written.
inline bool KeepPicture(const QImage& picture, const std::string& name, const std::string& folder) {
    const char* dir = std::getenv("TOLVANE_PNG_DIR");
    const std::string into = dir && *dir ? dir : folder;
    std::filesystem::create_directories(into);
    return !picture.isNull() && picture.save(QString::fromStdString(into + "/" + name + ".png"));
}

} // namespace testsupport
