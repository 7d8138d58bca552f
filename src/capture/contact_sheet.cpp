/*
 * Renders the show at evenly spaced times and tiles the frames into one labelled PNG.
 * WriteContactSheet first checks its options and the final sheet size, returning 2 before any
 * rendering. It then sizes the cells, lays out a near-square grid, and for each time renders a
 * full-size frame, box-filters it down into its cell and draws a label band beneath it. Failures
 * once work has begun return 1. The whole sheet is held in memory and written once, after the last
 * frame.
 */
#include "capture/contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "capture/bitmap_font.h"
#include "capture/offline_show.h"
#include "capture/terminal_progress.h"
#include "capture/video_capture.h"
#include "platform/png_writer.h"
#include "sequencer/timeline.h"

namespace {
// This is the smallest --every accepted; below it ContactSheetTimes gives no times.
constexpr double SmallestStep = 0.02;
// This is the largest sheet side accepted, checked before rendering along with what the PNG writer
// can encode.
constexpr int MaxSheetSide = 32768;
// Labels are 7 font pixels high; frames this wide or wider get them doubled.
constexpr int WidthPerFontScale = 160;
// Frames are drawn at the size a viewer watches (the block scene's 512
// feedback region fills a 640 x 480 frame) and shown at most this large.
constexpr int LargestCellWidth = 320;
constexpr int LargestCellHeight = 240;

// Each destination pixel's share of the source pixels along one axis: the
// span [i * ratio, (i + 1) * ratio), fractional ends weighted by their part.
struct AxisTaps {
    std::vector<int> first; // first source pixel of each destination pixel
    std::vector<std::vector<double>> weights;
};

// Shrinking from `from` to `to` pixels with r = from / to, each source pixel overlapping a
// destination span gets its overlap divided by r, so one pixel's weights add up to 1. For 5 to 2,
// r = 2.5: pixel 0 takes sources 0, 1 and 2 at 0.4, 0.4 and 0.2, and pixel 1 takes 2, 3 and 4 at
// 0.2, 0.4 and 0.4.
AxisTaps AxisWeights(int from, int to)
{
    AxisTaps taps;
    const double ratio = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double begin = i * ratio;
        // Capping at `from` keeps rounding in (i + 1) * ratio from reaching past the last source
        // pixel.
        const double end = std::min<double>(from, (i + 1) * ratio);
        const int first = static_cast<int>(std::floor(begin));
        std::vector<double> weights;
        for (int source = first; source < end && source < from; ++source)
            weights.push_back((std::min<double>(source + 1, end) - std::max<double>(source, begin)) / ratio);
        taps.first.push_back(first);
        taps.weights.push_back(std::move(weights));
    }
    return taps;
}

// Fills the half-open rectangle [x0, x1) x [y0, y1) with an opaque colour, with no clipping.
void Fill(std::vector<uint8_t>& rgba, int width, int x0, int y0, int x1, int y1, const unsigned char colour[3])
{
    for (int y = y0; y < y1; ++y) {
        uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x0) * 4;
        for (int x = x0; x < x1; ++x, p += 4) {
            p[0] = colour[0];
            p[1] = colour[1];
            p[2] = colour[2];
            p[3] = 255;
        }
    }
}

// Failures after the checks have passed return 1, against Refuse's 2.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "vexilor: %s\n", message.c_str());
    return 1;
}

// A value the sheet cannot be made with: refused before any work, like a bad flag.
int Refuse(const std::string& message)
{
    std::fprintf(stderr, "vexilor: %s\n", message.c_str());
    return 2;
}
}

// The times are 0, every, 2 * every and so on, up to and including the show's end. Each is
// computed as k * every, so error does not build up from step to step. The 1e-9 lets a step that
// lands exactly on the end still count. NaN or a step under 0.02 gives no times. For every = 50
// the times are 0, 50, 100 and 150.
std::vector<double> ContactSheetTimes(double every)
{
    std::vector<double> times;
    if (!(every >= SmallestStep)) return times;
    for (int k = 0;; ++k) {
        const double t = k * every;
        if (t > ShowEndTime + 1e-9) break;
        times.push_back(t);
    }
    return times;
}

std::string ContactSheetLabel(double t, double every)
{
    // Two decimals are used unless the step is a whole number of tenths, so with every = 0.25 the
    // labels 0.25 and 0.50 stay distinct.
    const bool tenths = std::fabs(every * 10 - std::round(every * 10)) < 1e-6;
    char text[48];
    std::snprintf(text, sizeof text, tenths ? "%.1fs  seg %d" : "%.2fs  seg %d", t,
                  SegmentIndexAt(static_cast<float>(t)));
    return text;
}

ContactSheetLayout LayoutContactSheet(int frames, int frameWidth, int frameHeight)
{
    ContactSheetLayout layout;
    if (frames <= 0) return layout;
    // The grid has ceil(sqrt(frames)) columns and as many rows as the rest needs. For 40 frames
    // that is 7 columns and 6 rows, with the last two cells left empty.
    layout.columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(frames))));
    layout.rows = (frames + layout.columns - 1) / layout.columns;
    layout.frameWidth = frameWidth;
    layout.frameHeight = frameHeight;
    // The font grows one step per 160 pixels of cell width. The label band is the glyph height
    // plus 2 font pixels above and below, and cells are 2 font pixels apart.
    layout.fontScale = std::max(1, frameWidth / WidthPerFontScale);
    layout.labelHeight = (GlyphHeight + 4) * layout.fontScale;
    layout.gap = 2 * layout.fontScale;
    // A gap follows every column and row, plus one leading gap; each row also holds its label
    // band.
    layout.width = layout.columns * (frameWidth + layout.gap) + layout.gap;
    layout.height = layout.rows * (frameHeight + layout.labelHeight + layout.gap) + layout.gap;
    return layout;
}

void ContactSheetCellSize(int width, int height, int* cellWidth, int* cellHeight)
{
    // The tightest limit sets the scale, which is never above 1. For 1920 x 1080, min(1, 0.1667,
    // 0.2222) gives a 320 x 180 cell.
    const double scale =
        std::min({1.0, static_cast<double>(LargestCellWidth) / width, static_cast<double>(LargestCellHeight) / height});
    *cellWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    *cellHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
}

std::vector<uint8_t> ScaleDownPicture(const std::vector<uint8_t>& rgba, int width, int height, int toWidth,
                                      int toHeight)
{
    // A target larger than the source, or a buffer that is not width * height * 4 bytes, gives an
    // empty vector.
    if (width <= 0 || height <= 0 || toWidth <= 0 || toHeight <= 0 || toWidth > width || toHeight > height ||
        rgba.size() != static_cast<size_t>(width) * height * 4)
        return {};
    // At the same size the input is returned as it is, with no round trip through doubles.
    if (toWidth == width && toHeight == height) return rgba;
    const AxisTaps across = AxisWeights(width, toWidth);
    const AxisTaps down = AxisWeights(height, toHeight);
    // Rows first, into doubles, then columns.
    std::vector<double> rows(static_cast<size_t>(height) * toWidth * 4, 0.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < toWidth; ++x)
            for (size_t k = 0; k < across.weights[x].size(); ++k) {
                // across.first[x] + k stays inside the row, because AxisWeights stops its taps at
                // the source width.
                const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + across.first[x] + k) * 4;
                double* q = rows.data() + (static_cast<size_t>(y) * toWidth + x) * 4;
                for (int c = 0; c < 4; ++c) q[c] += across.weights[x][k] * p[c];
            }
    std::vector<uint8_t> scaled(static_cast<size_t>(toWidth) * toHeight * 4);
    for (int y = 0; y < toHeight; ++y)
        for (int x = 0; x < toWidth; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < down.weights[y].size(); ++k) {
                const double* p = rows.data() + ((down.first[y] + k) * toWidth + x) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += down.weights[y][k] * p[c];
            }
            uint8_t* q = scaled.data() + (static_cast<size_t>(y) * toWidth + x) * 4;
            // Each channel is rounded once, here at the end, and clamped to 0..255 before it is
            // narrowed to a byte.
            for (int c = 0; c < 4; ++c) q[c] = static_cast<uint8_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
        }
    return scaled;
}

void ContactSheetCell(const ContactSheetLayout& layout, int index, int* x, int* y)
{
    // The cells are in row-major order: index 9 with 4 columns is column 1, row 2.
    const int column = index % layout.columns;
    const int row = index / layout.columns;
    *x = layout.gap + column * (layout.frameWidth + layout.gap);
    *y = layout.gap + row * (layout.frameHeight + layout.labelHeight + layout.gap);
}

int WriteContactSheet(const ContactSheetOptions& options)
{
    // These checks all return before the renderer is started, so a bad value costs no drawing.
    if (options.output.empty()) return Refuse("--contact-sheet needs FILE.png");
    if (options.width <= 0 || options.height <= 0 || options.width > MaxSheetFrameSide ||
        options.height > MaxSheetFrameSide)
        return Refuse("the contact sheet's frame size must be between 1x1 and " + std::to_string(MaxSheetFrameSide) +
                      "x" + std::to_string(MaxSheetFrameSide));
    if (!(options.every >= SmallestStep) || !std::isfinite(options.every))
        return Refuse("--every must be 0.02 seconds or more");
    const std::vector<double> times = ContactSheetTimes(options.every);
    const int count = static_cast<int>(times.size());
    int cellWidth = 0, cellHeight = 0;
    ContactSheetCellSize(options.width, options.height, &cellWidth, &cellHeight);
    // The layout is built from the cell size, not the render size: frames are drawn at
    // options.width x options.height and shrunk.
    const ContactSheetLayout layout = LayoutContactSheet(count, cellWidth, cellHeight);
    // What the PNG writer cannot encode is never rendered.
    if (layout.width > MaxSheetSide || layout.height > MaxSheetSide || !PngSizeEncodable(layout.width, layout.height))
        return Refuse("a contact sheet of " + std::to_string(layout.width) + "x" + std::to_string(layout.height) +
                      " is too large to write; use a larger --every or a smaller --size");

    OfflineShow show;
    std::string error;
    if (!show.start(OfflineOptions{options.width, options.height}, &error))
        return Fail("cannot render off screen: " + error);

    std::vector<uint8_t> sheet(static_cast<size_t>(layout.width) * layout.height * 4);
    Fill(sheet, layout.width, 0, 0, layout.width, layout.height, SheetBackground);
    const size_t frameBytes = static_cast<size_t>(options.width) * options.height * 4;
    const size_t rowBytes = static_cast<size_t>(cellWidth) * 4;
    std::fprintf(stderr, "vexilor: drawing %d frames for the contact sheet\n", count);
    TerminalProgress progress(count, stderr);
    for (int i = 0; i < count; ++i) {
        // Each frame is rendered afresh at its own time. A result of the wrong size ends the run
        // with 1, and no file is written.
        const std::vector<uint8_t> frame = show.renderAt(times[i]);
        if (frame.size() != frameBytes)
            return Fail("the renderer returned no picture for " + std::to_string(times[i]) + " s");
        const std::vector<uint8_t> cell = ScaleDownPicture(frame, options.width, options.height, cellWidth, cellHeight);
        int x = 0, y = 0;
        ContactSheetCell(layout, i, &x, &y);
        // Rows are copied one at a time, because the cell is narrower than the sheet's row.
        for (int row = 0; row < cellHeight; ++row)
            std::memcpy(sheet.data() + (static_cast<size_t>(y + row) * layout.width + x) * 4,
                        cell.data() + row * rowBytes, rowBytes);
        const int labelTop = y + cellHeight;
        // The label band sits right under the cell. The text is inset by 2 font pixels and clipped
        // to the band, so a long label cannot spill into the neighbouring cell.
        Fill(sheet, layout.width, x, labelTop, x + cellWidth, labelTop + layout.labelHeight, LabelBackground);
        DrawText(sheet.data(), layout.width, layout.height, x + 2 * layout.fontScale, labelTop + 2 * layout.fontScale,
                 ContactSheetLabel(times[i], options.every), layout.fontScale, LabelInk,
                 PixelRect{x, labelTop, x + cellWidth, labelTop + layout.labelHeight});
        progress.update(i + 1);
    }
    progress.finish(count);
    bool replaced = false;
    // The file is written only once every frame has succeeded; `replaced` decides the extra
    // message below.
    if (!WritePng(options.output, layout.width, layout.height, sheet.data(), &error, &replaced))
        return Fail("cannot write " + error);
    if (replaced) std::fprintf(stderr, "vexilor: replaced the earlier %s\n", options.output.c_str());
    std::fprintf(stderr, "vexilor: wrote the contact sheet (%d frames, %dx%d) to %s\n", count, layout.width,
                 layout.height, options.output.c_str());
    return 0;
}
