#pragma once
// One picture of the whole show: frames at regular moments in a grid, each
// labelled with its time and segment.
#include <cstdint>
#include <string>
#include <vector>

struct ContactSheetOptions {
    std::string output; // FILE.png
    double every = 4.0; // seconds between frames
    int width = 640;    // render size of each frame, scaled down into its cell
    int height = 480;
};

// 0 on success, 1 on failure (with one clear line on stderr).
int WriteContactSheet(const ContactSheetOptions& options);

// The moments shown: 0, every, 2 * every, ... up to the show's end.
std::vector<double> ContactSheetTimes(double every);

// "96.0s  seg 6": the time (two decimals when every is finer than a tenth)
// and the segment drawn at it.
std::string ContactSheetLabel(double t, double every);

struct ContactSheetLayout {
    int columns = 0;
    int rows = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    int labelHeight = 0; // the strip under each frame
    int gap = 0;         // between cells and round the edge
    int fontScale = 1;
    int width = 0; // the whole sheet
    int height = 0;
};

// The cell a frame of width x height is shown in: scaled down to fit
// 320 x 240 with its shape kept, never enlarged.
void ContactSheetCellSize(int width, int height, int* cellWidth, int* cellHeight);

// An RGBA picture scaled down to toWidth x toHeight, each pixel the mean of
// the source area under it (fractional edges weighted by their share).
std::vector<uint8_t> ScaleDownPicture(const std::vector<uint8_t>& rgba, int width, int height, int toWidth,
                                      int toHeight);

// A near-square grid, filled row by row.
ContactSheetLayout LayoutContactSheet(int frames, int frameWidth, int frameHeight);
// Top-left corner of cell i's frame; its label strip starts right under it.
void ContactSheetCell(const ContactSheetLayout& layout, int index, int* x, int* y);

constexpr unsigned char SheetBackground[3] = {40, 40, 40};
constexpr unsigned char LabelBackground[3] = {0, 0, 0};
constexpr unsigned char LabelInk[3] = {255, 255, 255};
