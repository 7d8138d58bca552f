#pragma once
// What the viewer's keys do to the live show, as plain arithmetic and text:
// where a seek lands, the one line of text shown with Tab, the name of a
// saved picture, the frame rate.
#include <cstdint>
#include <string>
#include <vector>

constexpr double ShortSeekSeconds = 5.0; // Left / Right
constexpr double LongSeekSeconds = 30.0; // Page Up / Page Down

// `now` moved by `delta` seconds, kept inside the show (0 to its end).
double SeekTarget(double now, double delta);

// "96.04/195.5 s seg 6 50 fps", with " paused" while paused: short enough
// to stay inside the picture's top-left half.
std::string InfoLine(float musicTime, int segment, double framesPerSecond, bool paused);

// "1:36.0 / 3:15.5": the music time and the show's length, to a tenth.
std::string PositionText(float musicTime);

// How long the position bar stays after a seek, a pause or a resumption.
constexpr uint32_t PositionBarMs = 2000;

// The one line as a small picture: light text on a dark band, top-down RGBA.
struct InfoPicture {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
};
InfoPicture DrawInfoLine(const std::string& text);

// The position bar, `columns` pixels wide: a thin track along its top, lit
// from the left up to the share of the show played, over a dark band with a
// pause mark while paused and the PositionText. Top-down RGBA.
InfoPicture DrawPositionBar(float musicTime, bool paused, int columns);

// "vexilor-096.040.png" for the frame at 96.04 s of music; when that name is
// taken, "vexilor-096.040-2.png" and so on up to PictureAttempts, so that no
// picture is overwritten.
constexpr int PictureAttempts = 999;
std::string PictureName(float musicTime, int attempt);

// Writes the PNG bytes `png` in `folder` under the first free PictureName for
// `musicTime`, created exclusively: an existing file or link is never
// overwritten or written through. The name written, or "" with one line in
// *error naming the file and the cause.
std::string SaveNewPicture(const std::string& folder, float musicTime, const std::vector<uint8_t>& png,
                           std::string* error);

// Frames presented per second, over the last second or so.
class FrameRate {
public:
    void frame(uint32_t milliseconds);
    double perSecond() const { return perSecond_; }
    void restart()
    {
        counting_ = false;
        perSecond_ = 0.0;
    }

private:
    bool counting_ = false;
    uint32_t since_ = 0;
    int frames_ = 0;
    double perSecond_ = 0.0;
};
