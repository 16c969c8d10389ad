// The 4:3 fit of the screen in an output: the largest picture, a whole factor where one gives it.
#include "host/render/screen_fit.h"

#include "host/render/rgb_renderer.h"

#include <algorithm>

ScreenFit screen_fit(int width, int height) {
    ScreenFit f;
    if (width <= 0 || height <= 0) return f;
    // The largest 4:3 picture: as wide as the output, or as high.
    int w = width, h = width * 3 / 4;
    if (h > height) {
        h = height;
        w = std::min(width, height * 4 / 3);
    }
    const int whole = std::min(width / kScreenWidth, height / kAspectHeight);
    if (whole >= 1 && (w - kScreenWidth * whole) * 1000 <= w * kWholeSlack) {
        f.factor = whole;
        w = kScreenWidth * whole;
        h = kAspectHeight * whole;
    } else {
        f.factor = (w + kScreenWidth - 1) / kScreenWidth; // the next whole factor up
    }
    f.width = w;
    f.height = h;
    f.x = (width - w) / 2;
    f.y = (height - h) / 2;
    return f;
}
