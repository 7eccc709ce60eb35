// show_listener.h — the generated music as the show hears it.
//
// RecordShowSpectrum plays a file from the build's Data folder through the audio library
// on its virtual clock and reads the spectrum once per picture frame, exactly as the show's
// per-frame read does (frame n at t = n / fps), keeping the three bins the pictures use.
// DecodedFile gives a file's samples as the audio library decodes them (gapless).
// Window helpers answer questions about a stretch of the recording.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stereo_buffer.h"

struct ShowFrame {
  double t;
  float bin1, bin31, bin90;
};
using Recording = std::vector<ShowFrame>;

inline constexpr int kShowFps = 60;

Recording RecordShowSpectrum(const char* windowsName, double seconds);
StereoBuffer DecodedFile(const std::string& dataFile);

struct Window {
  double from, to;
};

// The frames with from <= t < to.
std::vector<ShowFrame> FramesIn(const Recording& recording, Window window);
// The longest time within the window between frames that satisfy `hit` (counting the
// window's edges as hits), in seconds.
double LongestGap(const Recording& recording, Window window, const std::function<bool(const ShowFrame&)>& hit);
// The fraction of the window's frames that satisfy `test`.
double FractionOf(const Recording& recording, Window window, const std::function<bool(const ShowFrame&)>& test);
double Mean(const Recording& recording, Window window, float ShowFrame::*bin);
