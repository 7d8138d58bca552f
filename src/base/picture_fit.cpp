/*
 * Works out where a picture goes inside an area. FitAspect snaps a size to whole steps of a ratio.
 * FitCentred scales a picture to fit, keeping its shape, with integer rounding. PlaceCentred keeps
 * the picture unscaled when it fits and otherwise falls back to FitCentred. WindowPictureSize caps
 * each side of the window and then asks FitAspect for 4:3.
 */
#include "base/picture_fit.h"

#include <algorithm>

PictureRect FitAspect(int width, int height, int aspectWidth, int aspectHeight)
{
    if (width <= 0 || height <= 0 || aspectWidth <= 0 || aspectHeight <= 0) return {};
    // The step count is set by the tighter side. For 1000 x 700 at 4:3, min(250, 233) = 233 steps,
    // giving 932 x 699.
    const int steps = std::min(width / aspectWidth, height / aspectHeight);
    return PictureRect{0, 0, steps * aspectWidth, steps * aspectHeight};
}

PictureRect FitCentred(int width, int height, int pictureWidth, int pictureHeight)
{
    if (width <= 0 || height <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {};
    // Compared in integers: the side that limits the scale is kept whole.
    PictureRect fit;
    // Cross-multiplying in 64 bits decides which side limits without division or overflow. The
    // other side is rounded to nearest by adding half the divisor: for 800 x 800 and a 640 x 480
    // picture, (768000 + 640) / 1280 = 600.
    if (static_cast<long long>(width) * pictureHeight <= static_cast<long long>(height) * pictureWidth) {
        fit.width = width;
        fit.height =
            static_cast<int>((static_cast<long long>(width) * pictureHeight * 2 + pictureWidth) / (2LL * pictureWidth));
    } else {
        fit.height = height;
        fit.width = static_cast<int>((static_cast<long long>(height) * pictureWidth * 2 + pictureHeight) /
                                     (2LL * pictureHeight));
    }
    // A very thin picture can round to 0 on one side; at least one pixel keeps the rectangle
    // non-empty.
    fit.width = std::max(1, fit.width);
    fit.height = std::max(1, fit.height);
    fit.x = (width - fit.width) / 2;
    fit.y = (height - fit.height) / 2;
    return fit;
}

PictureRect PlaceCentred(int width, int height, int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || pictureWidth > width || pictureHeight > height)
        return FitCentred(width, height, pictureWidth, pictureHeight);
    return PictureRect{(width - pictureWidth) / 2, (height - pictureHeight) / 2, pictureWidth, pictureHeight};
}

PictureRect WindowPictureSize(int width, int height)
{
    return FitAspect(std::min(width, MaxWindowPictureSide), std::min(height, MaxWindowPictureSide), 4, 3);
}
