// music_match.h — where a recording of the show's sound sits in its music.
//
// A Music holds a decoded file as one channel (left and right averaged), at the rate the
// program plays it. Locate finds where a short stretch of a recording lies in it, between
// two music seconds, by normalised cross-correlation (FFTW), to the sample. FollowRecording
// walks a whole recording in short windows and gives the runs in which recording and music
// advance together: one unbroken run means nothing was skipped, repeated or cut.
//
// It does not record or decode by itself beyond reading the file with the program's own
// decoder (so the seconds are the program's).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kMatchRate = 48000;

struct Music {
  std::vector<float> mono;
  double Seconds() const { return static_cast<double>(mono.size()) / kMatchRate; }
};

// The file decoded as the program decodes it; throws with the reason when it cannot be.
Music LoadMusic(const std::string& path);
// Interleaved 16-bit stereo frames, as a recording of the sink gives them, as one channel.
std::vector<float> MonoOf(const std::vector<int16_t>& interleaved);

struct Match {
  double musicSecond = 0;  // where the stretch begins in the music
  double score = 0;        // normalised correlation, 1 for an exact copy
};

// Where `stretch` begins in `music`, searched between music seconds [from, to); none when
// the stretch is silent or matches nothing well (score under `minScore`).
std::optional<Match> Locate(const Music& music, const std::vector<float>& stretch, double from, double to,
                            double minScore = 0.9);

// A stretch of the recording that plays the music without a break: recording second
// `recordedFrom` holds music second `musicFrom`, for `seconds`.
struct Run {
  double recordedFrom = 0;
  double musicFrom = 0;
  double seconds = 0;
  double MusicTo() const { return musicFrom + seconds; }
};

// The runs of `recording`, in order, with the silent stretches between them left out.
// The first sound is looked for between music seconds [from, to); each later window near
// where the one before it ends, then anywhere in the music when it is not there.
std::vector<Run> FollowRecording(const Music& music, const std::vector<float>& recording, double from, double to);

// "60.000-70.012 s at 0.514 s; 70.5-..." for a failure message.
std::string Describe(const std::vector<Run>& runs);
