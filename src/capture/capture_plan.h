#pragma once
// The arithmetic and the command line of a capture, kept apart from the
// rendering so that they can be checked on their own.
#include <string>
#include <vector>

#include "capture/video_capture.h"

// Frames in [start, end) at fps frames a second; the first is at start.
int CaptureFrameCount(double start, double end, int fps);
double CaptureFrameTime(double start, int frame, int fps);

// "DIR/" or an existing folder takes numbered PNG frames; anything else is a video file.
bool IsFrameFolder(const std::string& output);
// DIR/frame_000042.png
std::string FramePngPath(const std::string& folder, int frame);

// Checks sizes, rate and range; clamps the end to the show's end and, for a
// video, rounds odd sizes down to even ones (the encoder's colour format
// needs them). False with the reason otherwise.
bool ValidateCapture(CaptureOptions* options, bool video, std::string* error);

// The encoder's arguments: raw RGBA frames on standard input, the song from
// the start for duration seconds, padded with silence where the song is
// shorter (none when songPath is empty), H.264 and AAC in MP4. Paths are passed with the file: prefix so that no name can be read
// as an option or another protocol.
std::vector<std::string> FfmpegArguments(const CaptureOptions& options, const std::string& songPath, double duration);
