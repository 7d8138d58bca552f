#pragma once
// Where a picture of a fixed shape goes inside an area of another shape.

struct PictureRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest size of exactly aspectWidth:aspectHeight (whole multiples of
// both) that fits inside width x height; 0 x 0 when even one step does not fit.
PictureRect FitAspect(int width, int height, int aspectWidth, int aspectHeight);

// A picture of pictureWidth x pictureHeight scaled as large as it goes inside
// width x height keeping its shape, centred: the rest is bars.
PictureRect FitCentred(int width, int height, int pictureWidth, int pictureHeight);

// The picture one pixel for one pixel, centred, when it fits inside width x
// height; else as FitCentred (scaled down to fit).
PictureRect PlaceCentred(int width, int height, int pictureWidth, int pictureHeight);

// The largest side the show draws at in a window, as for the offline
// products; a larger window shows that picture scaled.
constexpr int MaxWindowPictureSide = 8192;

// The size the show draws at in a window's client area of width x height:
// the largest 4:3 size that fits, at most MaxWindowPictureSide a side.
PictureRect WindowPictureSize(int width, int height);
