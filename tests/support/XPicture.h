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

#include <cstdlib>
#include <filesystem>
#include <string>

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

// Keeps the picture as <name>.png in $TOLVANE_PNG_DIR, or in the folder given
// when that is unset; false when it could not be written.
inline bool KeepPicture(const QImage& picture, const std::string& name, const std::string& folder) {
    const char* dir = std::getenv("TOLVANE_PNG_DIR");
    const std::string into = dir && *dir ? dir : folder;
    std::filesystem::create_directories(into);
    return !picture.isNull() && picture.save(QString::fromStdString(into + "/" + name + ".png"));
}

} // namespace testsupport
