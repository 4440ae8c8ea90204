// Window positions and sizes in twips, as the windows are laid out: 15 twips to the pixel.
#pragma once

#include <QRect>
#include <QSize>

namespace platform {

constexpr int kTwipsPerPixel = 15;

inline int twipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}
inline int pixelsToTwips(int px) {
    return px * kTwipsPerPixel;
}

// The screen's size in twips.
QSize screenSizeTwips();

// Centring: left = (screen width - window width) \ 2, top likewise, in whole twips.
int centredOffset(int screenTwips, int windowTwips);

}  // namespace platform
