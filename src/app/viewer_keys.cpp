/*
 * Helpers for the live viewer's keys and overlays. They clamp seek targets to the show, format the
 * info line and the minutes:seconds position, and draw both as opaque RGBA pictures with the
 * bitmap font. They also name and save pictures without overwriting existing files, and count
 * frames per second over one-second periods.
 */
#include "app/viewer_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "capture/bitmap_font.h"
#include "platform/output_file.h"
#include "sequencer/timeline.h"

namespace {
constexpr int InfoPadding = 2;
constexpr uint8_t InfoInk[3] = {255, 255, 255};
constexpr int TrackRows = 2;
constexpr uint8_t TrackPlayed[3] = {255, 102, 0};
constexpr uint8_t TrackToCome[3] = {77, 77, 77};
constexpr int PauseBarWidth = 2;
constexpr int PauseMarkWidth = 3 * PauseBarWidth;
constexpr uint32_t FrameRatePeriodMs = 1000;
}

double SeekTarget(double now, double delta)
{
    const double target = now + delta;
    // The negated test also sends NaN to 0. For example, now 3 with delta -5 gives 0, and a target
    // past the end is cut to ShowEndTime.
    if (!(target > 0.0)) return 0.0;
    return std::min(target, ShowEndTime);
}

std::string InfoLine(float musicTime, int segment, double framesPerSecond, bool paused)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.2f/%.1f s seg %d %.0f fps%s", static_cast<double>(musicTime), ShowEndTime,
                  segment, framesPerSecond, paused ? " paused" : "");
    return text;
}

namespace {
std::string MinutesAndSeconds(double seconds)
{
    // Rounds to tenths first so the fields never disagree. For example, 83.46 s gives 835 tenths,
    // which prints as 1:23.5; negative times print as 0:00.0.
    const long tenths = std::lround(std::max(0.0, seconds) * 10.0);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths % 600 / 10, tenths % 10);
    return text;
}
}

std::string PositionText(float musicTime)
{
    return MinutesAndSeconds(static_cast<double>(musicTime)) + " / " + MinutesAndSeconds(ShowEndTime);
}

InfoPicture DrawPositionBar(float musicTime, bool paused, int columns)
{
    InfoPicture picture;
    // At least one column wide, even when the window reports no columns.
    picture.width = std::max(1, columns);
    picture.height = TrackRows + GlyphHeight + 2 * InfoPadding;
    picture.rgba.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
    // Every alpha byte is set to 255, so the background is opaque black.
    for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
    auto fill = [&](int x0, int y0, int x1, int y1, const uint8_t colour[3]) {
        for (int y = std::max(0, y0); y < std::min(y1, picture.height); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, picture.width); ++x)
                std::copy(colour, colour + 3, &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4]);
    };
    const double played = std::min(1.0, std::max(0.0, static_cast<double>(musicTime) / ShowEndTime));
    // For example, at half the show on a 200-column bar, 100 columns are lit as played and the
    // other 100 show what is to come.
    const int lit = static_cast<int>(std::lround(played * picture.width));
    fill(0, 0, lit, TrackRows, TrackPlayed);
    fill(lit, 0, picture.width, TrackRows, TrackToCome);
    const int top = TrackRows + InfoPadding;
    int x = InfoPadding;
    // The pause mark is two 2-pixel bars with a 2-pixel gap between them, and the text starts one
    // glyph advance after it.
    if (paused) {
        fill(x, top, x + PauseBarWidth, top + GlyphHeight, InfoInk);
        fill(x + 2 * PauseBarWidth, top, x + PauseMarkWidth, top + GlyphHeight, InfoInk);
        x += PauseMarkWidth + GlyphAdvance;
    }
    // The clip rectangle starts below the track rows, so the text can never paint over the track.
    DrawText(picture.rgba.data(), picture.width, picture.height, x, top, PositionText(musicTime), 1, InfoInk,
             PixelRect{0, TrackRows, picture.width, picture.height});
    return picture;
}

InfoPicture DrawInfoLine(const std::string& text)
{
    InfoPicture picture;
    // The picture is just wide enough for the text plus padding on both sides.
    picture.width = TextWidth(text, 1) + 2 * InfoPadding;
    picture.height = GlyphHeight + 2 * InfoPadding;
    picture.rgba.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
    for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
    DrawText(picture.rgba.data(), picture.width, picture.height, InfoPadding, InfoPadding, text, 1, InfoInk,
             PixelRect{0, 0, picture.width, picture.height});
    return picture;
}

std::string PictureName(float musicTime, int attempt)
{
    // Seconds padded to three digits (the show is under 1000 s), so that
    // names sort in the order of the moments they hold.
    char name[64];
    const double seconds = std::max(0.0, static_cast<double>(musicTime));
    // The first attempt has no suffix, and later ones add "-N". For example, 12.5 s on attempt 3
    // gives vexilor-012.500-3.png.
    if (attempt <= 1)
        std::snprintf(name, sizeof name, "vexilor-%07.3f.png", seconds);
    else
        std::snprintf(name, sizeof name, "vexilor-%07.3f-%d.png", seconds, attempt);
    return name;
}

std::string SaveNewPicture(const std::string& folder, float musicTime, const std::vector<uint8_t>& png,
                           std::string* error)
{
    // With no folder or ".", the file is written under the bare name, so the returned name is also
    // the path written.
    const std::string prefix = folder.empty() || folder == "." ? "" : folder + "/";
    for (int attempt = 1; attempt <= PictureAttempts; ++attempt) {
        const std::string name = PictureName(musicTime, attempt);
        OutputFile file;
        std::string why;
        if (!file.open(prefix + name, &why, ExistingFile::Keep)) {
            // Only a name already taken moves on to the next attempt; any other open failure ends
            // the save at once.
            if (file.taken()) continue;
            *error = "cannot write " + why;
            return "";
        }
        if (!file.write(png.data(), png.size(), &why) || !file.commit(&why)) {
            *error = "cannot write " + why;
            return "";
        }
        return name;
    }
    *error = "cannot write " + PictureName(musicTime, 1) + ": it and " + std::to_string(PictureAttempts - 1) +
             " more names for this moment are taken";
    return "";
}

void FrameRate::frame(uint32_t milliseconds)
{
    // The first call only starts the period; frames are counted from the next call on.
    if (!counting_) {
        counting_ = true;
        since_ = milliseconds;
        frames_ = 0;
        return;
    }
    ++frames_;
    // Unsigned subtraction keeps elapsed right across a tick wraparound.
    const uint32_t elapsed = milliseconds - since_;
    if (elapsed < FrameRatePeriodMs) return;
    // For example, 50 frames over 1000 ms give 50.0, and that value stays until the next full
    // period ends.
    perSecond_ = frames_ * 1000.0 / elapsed;
    since_ = milliseconds;
    frames_ = 0;
}
