// The pictures the fresh-machine stage (scripts/test-fresh.sh) reads back:
//
//   fresh_check sheet SHEET.png
//     a contact sheet as `vexilor --contact-sheet` writes it by default (a
//     frame every 4 s, drawn at 640x480): passes when at least 45 of its 49
//     cells show a picture (more than 5 % of the cell's pixels not black).
//     A build without its data pack leaves most of the show black.
//   fresh_check frame GOT.png REFERENCE.png NO_DATA.png
//     a frame from an installed copy: passes when it is the reference frame
//     (drawn by the build with its data pack; under 1 % of the pixels differ
//     by more than 8 levels) and not the frame drawn without data.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "capture/contact_sheet.h"

namespace {
constexpr int LitLevel = 16;           // a channel above this is not black
constexpr double LitShare = 0.05;      // a cell shows a picture above this share of lit pixels
constexpr int CellsNeeded = 45;        // of the default sheet's 49
constexpr int SameLevels = 8;          // a pixel is the same within this many levels
constexpr double SameShare = 0.01;     // frames are the same below this share of differing pixels
constexpr double DifferentShare = 0.1; // and different above it

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

bool Load(const char* path, Picture* picture)
{
    int channels = 0;
    unsigned char* data = stbi_load(path, &picture->width, &picture->height, &channels, 3);
    if (!data) {
        std::fprintf(stderr, "fresh_check: cannot read %s: %s\n", path, stbi_failure_reason());
        return false;
    }
    picture->rgb.assign(data, data + static_cast<size_t>(picture->width) * picture->height * 3);
    stbi_image_free(data);
    return true;
}

int CheckSheet(const char* path)
{
    Picture sheet;
    if (!Load(path, &sheet)) return 1;
    const int frames = static_cast<int>(ContactSheetTimes(4.0).size());
    int cellWidth = 0, cellHeight = 0;
    ContactSheetCellSize(640, 480, &cellWidth, &cellHeight);
    const ContactSheetLayout layout = LayoutContactSheet(frames, cellWidth, cellHeight);
    if (sheet.width != layout.width || sheet.height != layout.height) {
        std::fprintf(stderr, "fresh_check: %s is %dx%d, not the %dx%d sheet of %d frames\n", path, sheet.width,
                     sheet.height, layout.width, layout.height, frames);
        return 1;
    }
    int shown = 0;
    std::string dark;
    for (int i = 0; i < frames; ++i) {
        int x0 = 0, y0 = 0;
        ContactSheetCell(layout, i, &x0, &y0);
        long lit = 0;
        for (int y = y0; y < y0 + cellHeight; ++y)
            for (int x = x0; x < x0 + cellWidth; ++x) {
                const unsigned char* p = sheet.at(x, y);
                if (p[0] > LitLevel || p[1] > LitLevel || p[2] > LitLevel) ++lit;
            }
        if (lit > LitShare * cellWidth * cellHeight)
            ++shown;
        else
            dark += " " + std::to_string(i * 4) + "s";
    }
    std::printf("fresh_check: %d of %d cells of the contact sheet show a picture (at least %d needed)%s%s\n", shown,
                frames, CellsNeeded, dark.empty() ? "" : "; dark at", dark.c_str());
    return shown >= CellsNeeded ? 0 : 1;
}

double DifferingShare(const Picture& a, const Picture& b)
{
    long differing = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3)
        for (int c = 0; c < 3; ++c)
            if (std::abs(a.rgb[i + c] - b.rgb[i + c]) > SameLevels) {
                ++differing;
                break;
            }
    return static_cast<double>(differing) / (static_cast<double>(a.width) * a.height);
}

int CheckFrame(const char* gotPath, const char* referencePath, const char* noDataPath)
{
    Picture got, reference, noData;
    if (!Load(gotPath, &got) || !Load(referencePath, &reference) || !Load(noDataPath, &noData)) return 1;
    if (got.width != reference.width || got.height != reference.height || got.width != noData.width ||
        got.height != noData.height) {
        std::fprintf(stderr, "fresh_check: the three frames differ in size\n");
        return 1;
    }
    const double fromReference = DifferingShare(got, reference);
    const double fromNoData = DifferingShare(got, noData);
    std::printf("fresh_check: %.2f %% of the pixels differ from the frame drawn with the data pack, %.2f %% from the "
                "frame drawn without data\n",
                100 * fromReference, 100 * fromNoData);
    if (fromNoData <= DifferentShare) {
        std::printf("fresh_check: the frame looks drawn without its data\n");
        return 1;
    }
    return fromReference < SameShare ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "sheet" && argc == 3) return CheckSheet(argv[2]);
    if (what == "frame" && argc == 5) return CheckFrame(argv[2], argv[3], argv[4]);
    std::fprintf(stderr, "usage: fresh_check sheet SHEET.png | fresh_check frame GOT.png REFERENCE.png NO_DATA.png\n");
    return 2;
}
