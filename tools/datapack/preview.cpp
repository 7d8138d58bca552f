/*
 * Builds two inspection images from a written data pack: a contact sheet that reads back every TGA
 * and scales it into a labelled 4:3 cell, and a plot of 20 ms peaks of the decoded song's left
 * channel with the segment bounds drawn in, followed by a printed loudness table per segment. Both
 * images are RGBA byte buffers filled through Put and saved with WritePng; the first failure stops
 * the run with its message in error.
 */
#include "preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "canvas.h"
#include "lettering.h"
#include "pictures.h"
#include "platform/png_writer.h"
#include "platform/song_decoder.h"
#include "sequencer/timeline.h"
#include "song.h"

namespace {

// Segment bounds, the show's end closing the last.
std::vector<double> SegmentBounds()
{
    // SegmentCount start times plus ShowEndTime, so segment s spans entries s - 1 and s; the
    // loudness table reads entries 0 to 13.
    std::vector<double> bounds(SegmentStarts, SegmentStarts + SegmentCount);
    bounds.push_back(ShowEndTime);
    return bounds;
}
const std::vector<double> kSegmentStarts = SegmentBounds();

bool DecodeLeft(const std::string& path, std::vector<int16_t>* left, std::string* error)
{
    SongPcm song;
    if (!DecodeSong(path, &song, error)) return false;
    left->reserve(song.frames());
    // Samples are interleaved stereo, so the even indices hold the left channel.
    for (size_t i = 0; i < song.frames(); ++i) left->push_back(song.samples[i * 2]);
    return true;
}

void Put(std::vector<uint8_t>& image, int width, int x, int y, Rgb c)
{
    // No bounds check: callers keep x below width and y inside the image. Channels are clamped to
    // 0..1 and truncated, so 0.5 becomes 127.
    uint8_t* p = &image[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255);
    p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255);
    p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255);
    p[3] = 255;
}

bool ContactSheet(const std::string& dataDir, const std::string& outDir, std::string* error)
{
    const int cellW = 256, cellH = 192, gap = 8, columns = 7, rows = 4;
    // Seven columns by four rows give the 28 cells; each 256×192 cell has an 8 gap and a 20-high
    // label strip above it, making the sheet 1856 × 888.
    const int width = columns * (cellW + gap) + gap, height = rows * (cellH + gap + 20) + gap;
    std::vector<uint8_t> sheet(static_cast<size_t>(width) * height * 4, 48);
    Canvas labels(width, height);
    for (int n = 1; n <= 28; ++n) {
        Picture picture;
        if (!ReadTga(dataDir + "/" + PictureFileName(n), &picture, error)) return false;
        const int left = gap + ((n - 1) % columns) * (cellW + gap);
        const int top = gap + ((n - 1) / columns) * (cellH + gap + 20) + 20;
        // Texture row 0 is the bottom of the screen; the reader gives rows top-down.
        for (int y = 0; y < cellH; ++y)
            for (int x = 0; x < cellW; ++x) {
                // Nearest-sample scaling: a 512 picture's column x maps to texel 2x and a 256
                // one's to x, so the square pictures are stretched to 4:3.
                const int sx = x * picture.width / cellW, sy = y * picture.height / cellH;
                const uint8_t* p = &picture.rgba[(static_cast<size_t>(sy) * picture.width + sx) * 4];
                Put(sheet, width, left + x, top + y, {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f});
            }
        char label[64];
        std::snprintf(label, sizeof label, "%02d  %dx%d", n, picture.width, picture.height);
        TextStyle style;
        style.face = Face::Mono;
        // The label's position and size are converted from sheet pixels to screen units, with
        // widthScale undoing the difference between the sheet's and the screen's aspect; it sits
        // 60 right of the cell's left edge and 10 above its top.
        style.height = 10.0f * kScreenHeight / height;
        style.widthScale = static_cast<float>(height) / width * kScreenWidth / kScreenHeight;
        const Mask text =
            TextMask(labels, label, (left + 60) * kScreenWidth / width, (top - 10) * kScreenHeight / height, style);
        // The whole sheet is scanned for each label, and mask values above 0.3 become solid white,
        // so the text stays hard-edged.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (text.at(x, y) > 0.3f) Put(sheet, width, x, y, {1, 1, 1});
    }
    const std::string path = outDir + "/contact_sheet.png";
    if (!WritePng(path, width, height, sheet.data())) {
        *error = "cannot write " + path;
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

bool LoudnessPlot(const std::string& dataDir, const std::string& outDir, std::string* error)
{
    std::vector<int16_t> left;
    if (!DecodeLeft(dataDir + "/song.mp3", &left, error)) return false;
    std::printf("decoded song: %.3f s\n", left.size() / 44100.0);
    const size_t window = 882; // 20 ms
    std::vector<float> peaks;
    // Only whole 20 ms windows are measured; a partial window at the end is dropped.
    for (size_t at = 0; at + window <= left.size(); at += window) {
        int peak = 0;
        for (size_t i = at; i < at + window; ++i) peak = std::max(peak, std::abs(static_cast<int>(left[i])));
        peaks.push_back(peak / 32768.0f);
    }

    const int width = 1600, height = 400;
    std::vector<uint8_t> image(static_cast<size_t>(width) * height * 4, 16);
    const double secondsShown = 200.0;
    for (size_t i = 0; i < peaks.size(); ++i) {
        // At 200 s over 1600 columns each column covers 0.125 s, about six windows; each draws a
        // bar down from its peak, so a column shows the highest of them. A full-scale peak reaches
        // row 19, and windows after 200 s are not drawn.
        const int x = static_cast<int>(i * 0.02 / secondsShown * width);
        if (x >= width) break;
        const int top = height - 1 - static_cast<int>(peaks[i] * (height - 20));
        for (int y = std::max(0, top); y < height; ++y) Put(image, width, x, y, {0.3f, 0.8f, 1.0f});
    }
    for (double bound : kSegmentStarts) {
        const int x = static_cast<int>(bound / secondsShown * width);
        // Bounds are dashed on every second row, and a bound at or past 200 s lands on the last
        // column.
        for (int y = 0; y < height; y += 2) Put(image, width, std::min(x, width - 1), y, {1.0f, 0.3f, 0.2f});
    }
    const std::string path = outDir + "/loudness.png";
    if (!WritePng(path, width, height, image.data())) {
        *error = "cannot write " + path;
        return false;
    }
    std::printf("wrote %s\n", path.c_str());

    std::printf("segment  from      below     mean peak  max peak  rms dBFS\n");
    for (int s = 0; s < 13; ++s) {
        // Window index is time / 0.02 and sample index is window × 882; segment 2 from 30 s, for
        // example, starts at window 1500.
        const size_t from = static_cast<size_t>(kSegmentStarts[s] / 0.02),
                     below = static_cast<size_t>(kSegmentStarts[s + 1] / 0.02);
        double sum = 0, energy = 0;
        float maxPeak = 0;
        for (size_t i = from; i < below && i < peaks.size(); ++i)
            sum += peaks[i], maxPeak = std::max(maxPeak, peaks[i]);
        for (size_t i = from * window; i < below * window && i < left.size(); ++i) energy += double(left[i]) * left[i];
        const double count = static_cast<double>(below - from);
        // count is the number of windows between the bounds; a silent span is floored at 1e-9 and
        // prints -180 dBFS, and an rms of 0.1 prints -20.
        const double rms = std::sqrt(energy / (count * window)) / 32768.0;
        std::printf("%7d  %8.3f  %8.3f  %9.3f  %8.3f  %8.1f\n", s + 1, kSegmentStarts[s], kSegmentStarts[s + 1],
                    sum / count, maxPeak, 20 * std::log10(std::max(rms, 1e-9)));
    }
    return true;
}

} // namespace

bool WritePreview(const std::string& dataDir, const std::string& outDir, std::string* error)
{
    // The loudness plot runs only if the contact sheet succeeded, and error holds the message of
    // whichever step failed.
    return ContactSheet(dataDir, outDir, error) && LoudnessPlot(dataDir, outDir, error);
}
