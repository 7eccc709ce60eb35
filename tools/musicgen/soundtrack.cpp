#include "soundtrack.h"

#include "patterns.h"

namespace {

const Tempo kTempo{120.0};

// Section starts in beats (half seconds): each is a cut of the picture timeline.
constexpr double kDrive = 114;   // 57 s
constexpr double kHard = 142;    // 71 s
constexpr double kIsland = 199;  // 99.5 s
constexpr double kPulse = 256;   // 128 s
constexpr double kHard2 = 312;   // 156 s
constexpr double kLaunch = 342;  // 171 s
constexpr double kClimax = 455;  // 227.5 s
constexpr double kOutro = 476;   // 238 s
constexpr double kEnd = 548;     // 274 s

// Am, F, C, G: bass roots in octave 1, pad voicings around middle C.
const Progression kMain = {
    {33, {57, 60, 64, 69}}, {29, {57, 60, 65, 69}}, {36, {55, 60, 64, 67}}, {31, {55, 59, 62, 67}}};
// Fmaj7, G, Em7, Am for the island.
const Progression kIslandChords = {
    {29, {57, 60, 64, 65}}, {31, {55, 59, 62, 67}}, {28, {55, 59, 62, 64}}, {33, {57, 60, 64, 69}}};

const Phrase kLeadCall = {{0, 1, 76},     {1, 0.5, 81},   {1.5, 0.5, 79},  {2, 1, 76},  {3, 0.5, 74}, {3.5, 0.5, 72},
                          {4, 1.5, 72},   {5.5, 0.5, 74}, {6, 1, 76},      {7, 1, 77},  {8, 1, 79},   {9, 0.5, 76},
                          {9.5, 0.5, 72}, {10, 1.5, 74},  {11.5, 0.5, 76}, {12, 2, 74}, {14, 1, 71},  {15, 1, 74}};
const Phrase kLeadAnswer = {{0, 1, 76},   {1, 0.5, 81},   {1.5, 0.5, 83}, {2, 1, 84},  {3, 0.5, 83}, {3.5, 0.5, 81},
                            {4, 1.5, 77}, {5.5, 0.5, 76}, {6, 1, 77},     {7, 1, 81},  {8, 1.5, 79}, {9.5, 0.5, 76},
                            {10, 1, 72},  {11, 1, 76},    {12, 1, 74},    {13, 1, 71}, {14, 2, 69}};
// The call, then the answer: the lead's whole 32-beat tune.
Phrase Joined(const Phrase& first, const Phrase& second, double secondAt) {
  Phrase both = first;
  for (PhraseNote note : second) {
    note.beat += secondAt;
    both.push_back(note);
  }
  return both;
}
const Phrase kLeadTune = Joined(kLeadCall, kLeadAnswer, 16);
const Phrase kIslandTune = {{0, 2, 72},   {2, 1, 76},     {3, 1, 77},  {4, 2, 79},  {6, 2, 74},
                            {8, 1.5, 76}, {9.5, 0.5, 74}, {10, 2, 71}, {12, 3, 72}, {15, 1, 76}};

// Bass figures within a beat: off-beat eighths, and the rolling sixteenths of the driving parts.
const std::vector<BassStep> kOffBeat = {{0.5, 0.4, 1}};
const std::vector<BassStep> kRolling = {{0.25, 0.2, 1}, {0.5, 0.2, 1}, {0.75, 0.2, 2}};
const std::vector<BassStep> kHeld = {{0.0, 0.95, 1}};
// Whole beats end to end: the notes of a chord join into one unbroken tone.
const std::vector<BassStep> kSustained = {{0.0, 1.0, 1}};

const std::vector<int> kArpUp = {0, 1, 2, 3, 2, 1, 3, 2};
const std::vector<int> kArpWide = {0, 2, 1, 3, 0, 3, 2, 1};

// Sixteenth hats, accented on the off-beats; and the eighths of the quieter parts.
const std::vector<float> kHatSixteenths = {0.55f, 0.4f, 1.0f, 0.4f};
const std::vector<float> kHatEighths = {0.6f, 1.0f};
// The titles' hats are gentler: each accent lifts 8438 Hz just enough to light the figure.
const std::vector<float> kTitleHatEighths = {0.45f, 0.7f};
const std::vector<float> kTitleHatSixteenths = {0.4f, 0.3f, 0.7f, 0.3f};

void AddFourOnTheFloor(SongScore& song, Span span, float velocity) {
  AddHits(song.kicks, kTempo, span, 1.0, 0.0, {velocity});
}

// The full band's 2.9 kHz ticks: one every `step` beats from `offset`, accents in turn.
struct TickLine {
  double step, offset;
  std::vector<float> accents;
};
// On every sixteenth, bin 31 stays up: the echo panels are lit throughout.
const TickLine kTicksRolling{0.25, 0.0, {0.6f, 0.8f, 1.0f, 0.8f}};
// One loud tick on the off-beat of every other beat, on an accented hat: scene 13's picture
// card (set to 20 x bin 31 on the hats) flashes once a second and is clear between.
const TickLine kTicksAccented{2.0, 1.5, {1.2f}};

// The full band of the driving and hard sections; with `lead`, the melody's call and
// answer over it.
void AddFullBand(SongScore& song, Span span, float brightness, bool lead, const TickLine& ticks) {
  AddFourOnTheFloor(song, span, 1.0f);
  AddHits(song.claps, kTempo, span, 2.0, 1.0, {1.0f});
  AddHits(song.hats, kTempo, span, 0.25, 0.0, kHatSixteenths, 0.15f);
  AddHits(song.openHats, kTempo, span, 1.0, 0.5, {0.8f}, -0.1f);
  AddHits(song.shakers, kTempo, span, 0.5, 0.25, {0.5f, 0.8f}, 0.4f);
  AddHits(song.ticks, kTempo, span, ticks.step, ticks.offset, ticks.accents, -0.3f);
  AddBassline(song.bass, kTempo, span, kMain, 4, kRolling, Constant(1.0f), Constant(brightness));
  AddChords(song.pad, kTempo, span, kMain, 4, 0, Constant(1.0f), Constant(brightness * 0.8f));
  AddArpeggio(song.pluck, kTempo, span, kMain, 4, kArpUp, 0.25, 12, Constant(0.9f), Constant(brightness));
  if (lead) {
    AddPhrase(song.lead, kTempo, span, kLeadTune, 32, 0, Constant(1.0f), Constant(brightness));
  }
}

// A dark bass held without a break on the chord's root an octave up (87-131 Hz, within
// bin 1's band), so bin 1 holds up between the kicks.
void AddSub(SongScore& song, Span span, float level) {
  AddBassline(song.bass, kTempo, span, kMain, 4, kSustained, Constant(level), Constant(0.0f));
}

// A snare run over `span` that doubles its rate halfway, rising in level.
void AddSnareRun(SongScore& song, Span span) {
  const double middle = (span.from + span.to) / 2;
  AddHits(song.snares, kTempo, {span.from, middle}, 0.5, 0.0, {0.5f, 0.6f});
  AddHits(song.snares, kTempo, {middle, span.to}, 0.25, 0.0, {0.7f, 0.8f, 0.9f, 1.0f});
}

void ComposeTitles(SongScore& song) {
  const Span all{0, kDrive};
  AddChords(song.pad, kTempo, all, kMain, 4, 0, Ramp(0, 1.2f, 96, 1.8f), Ramp(0, 0.12f, 112, 0.6f));
  AddHits(song.hats, kTempo, {0, 32}, 0.5, 0.0, kTitleHatEighths, 0.15f);
  AddHits(song.hats, kTempo, {32, kDrive}, 0.25, 0.0, kTitleHatSixteenths, 0.15f);
  AddPhrase(song.bell, kTempo, {16, 64}, kIslandTune, 16, 0, Constant(1.4f), Constant(0.5f));
  AddArpeggio(song.pluck, kTempo, {32, kDrive}, kMain, 4, kArpUp, 0.25, 12, Ramp(32, 0.8f, 112, 1.2f),
              Ramp(32, 0.1f, 112, 0.7f));
  AddFourOnTheFloor(song, {64, 112}, 0.95f);
  AddBassline(song.bass, kTempo, {80, 112}, kMain, 4, kOffBeat, Constant(0.9f), Ramp(80, 0.2f, 112, 0.55f));
  AddHits(song.claps, kTempo, {96, 112}, 2.0, 1.0, {0.9f});
  AddSnareRun(song, {104, kDrive});
  song.risers.push_back({kTempo.Seconds(98), kTempo.Seconds(kDrive - 98), 1.0f});
  song.crashes.push_back({kTempo.Seconds(64), 0.7f, 0.0f});
}

void ComposeDrive(SongScore& song) {
  const Span all{kDrive, kHard};
  song.crashes.push_back({kTempo.Seconds(kDrive), 1.0f, 0.0f});
  AddFullBand(song, all, 0.65f, false, kTicksAccented);
  AddPhrase(song.lead, kTempo, {kDrive + 12, kHard}, kLeadCall, 16, -12, Constant(0.8f), Constant(0.5f));
}

void ComposeHard(SongScore& song, Span span) {
  song.crashes.push_back({kTempo.Seconds(span.from), 1.0f, 0.0f});
  AddFullBand(song, {span.from, span.to}, 0.85f, true, kTicksRolling);
  // A pushed kick before every second downbeat drives the bars on.
  AddHits(song.kicks, kTempo, {span.from, span.to}, 8.0, 7.5, {0.8f});
  // Under the kicks, so the echo scenes take a beat the moment their timers run out.
  AddSub(song, span, 0.85f);
  AddSnareRun(song, {span.to - 2, span.to});
}

void ComposeIsland(SongScore& song) {
  const Span all{kIsland, kPulse};
  song.crashes.push_back({kTempo.Seconds(kIsland), 0.6f, 0.0f});
  AddChords(song.pad, kTempo, all, kIslandChords, 4, 0, Constant(1.1f), Constant(0.45f));
  AddBassline(song.bass, kTempo, all, kIslandChords, 4, kHeld, Constant(0.6f), Constant(0.1f));
  AddPhrase(song.bell, kTempo, all, kIslandTune, 16, 12, Constant(1.1f), Constant(0.5f));
  AddHits(song.shakers, kTempo, all, 0.5, 0.0, {0.35f, 0.6f}, 0.3f);
  AddArpeggio(song.pluck, kTempo, {kIsland + 24, kPulse}, kIslandChords, 4, kArpWide, 0.5, 12, Constant(0.9f),
              Constant(0.3f));
  song.risers.push_back({kTempo.Seconds(kPulse - 8), kTempo.Seconds(8), 0.6f});
}

void ComposePulse(SongScore& song) {
  const Span all{kPulse, kHard2};
  // Each thump lifts bin 1 to about 0.05, the leaf badge's full fade.
  AddHits(song.pulseKicks, kTempo, all, 1.0, 0.0, {0.16f});
  AddChords(song.pad, kTempo, all, kMain, 4, 12, Constant(1.5f), Ramp(kPulse, 0.3f, kHard2, 0.6f));
  AddArpeggio(song.pluck, kTempo, all, kMain, 4, kArpWide, 0.25, 12, Constant(1.2f), Ramp(kPulse, 0.3f, kHard2, 0.8f));
  AddHits(song.hats, kTempo, all, 1.0, 0.5, {0.7f}, 0.15f);
  AddPhrase(song.bell, kTempo, {kPulse + 16, kHard2}, kIslandTune, 16, 12, Constant(1.2f), Constant(0.5f));
  AddSnareRun(song, {kHard2 - 4, kHard2});
}

void ComposeLaunch(SongScore& song) {
  constexpr double kBeatsIn = kLaunch + 32, kBandIn = kLaunch + 64, kBuild = kClimax - 17;
  AddChords(song.pad, kTempo, {kLaunch, kClimax}, kMain, 4, 0, Ramp(kLaunch, 1.6f, kClimax, 1.0f),
            Ramp(kLaunch, 0.2f, kClimax, 0.9f));
  AddArpeggio(song.pluck, kTempo, {kLaunch, kClimax}, kMain, 4, kArpUp, 0.25, 12, Ramp(kLaunch, 1.0f, kClimax, 0.8f),
              Ramp(kLaunch, 0.15f, kClimax, 1.0f));
  AddHits(song.hats, kTempo, {kLaunch, kBeatsIn}, 0.5, 0.0, kHatEighths, 0.15f);
  AddHits(song.hats, kTempo, {kBeatsIn, kClimax}, 0.25, 0.0, kHatSixteenths, 0.15f);
  AddFourOnTheFloor(song, {kBeatsIn, kClimax - 4}, 0.9f);
  AddBassline(song.bass, kTempo, {kBeatsIn, kBandIn}, kMain, 4, kOffBeat, Constant(0.9f),
              Ramp(kBeatsIn, 0.3f, kBandIn, 0.6f));
  AddBassline(song.bass, kTempo, {kBandIn, kClimax - 8}, kMain, 4, kRolling, Constant(1.0f),
              Ramp(kBandIn, 0.6f, kClimax, 0.9f));
  AddHits(song.claps, kTempo, {kBandIn, kBuild}, 2.0, 1.0, {1.0f});
  AddHits(song.openHats, kTempo, {kBandIn, kClimax}, 1.0, 0.5, {0.8f}, -0.1f);
  AddPhrase(song.lead, kTempo, {kBandIn, kBuild}, kLeadTune, 32, 0, Constant(0.9f), Ramp(kBandIn, 0.4f, kClimax, 1.0f));
  AddHits(song.snares, kTempo, {kBuild, kBuild + 8}, 1.0, 0.0, {0.5f});
  AddSnareRun(song, {kBuild + 8, kClimax});
  song.risers.push_back({kTempo.Seconds(kBuild), kTempo.Seconds(kClimax - kBuild), 1.0f});
  song.crashes.push_back({kTempo.Seconds(kBandIn), 0.9f, 0.0f});
}

void ComposeClimax(SongScore& song) {
  const Span all{kClimax, kOutro};
  song.crashes.push_back({kTempo.Seconds(kClimax), 1.0f, 0.0f});
  song.crashes.push_back({kTempo.Seconds(kClimax + 8), 0.8f, 0.0f});
  song.crashes.push_back({kTempo.Seconds(kClimax + 16), 0.8f, 0.0f});
  AddFullBand(song, all, 1.0f, false, kTicksRolling);
  AddPhrase(song.lead, kTempo, all, kLeadAnswer, 16, 0, Constant(1.0f), Constant(1.0f));
  // The sub under the rolling bass: the loudest low end of the track.
  AddSub(song, all, 1.8f);
}

void ComposeOutro(SongScore& song) {
  const Span all{kOutro, kEnd - 8};
  song.crashes.push_back({kTempo.Seconds(kOutro), 1.0f, 0.0f});
  AddChords(song.pad, kTempo, all, kMain, 4, 0, Constant(1.6f), Ramp(kOutro, 0.6f, kEnd, 0.1f));
  AddArpeggio(song.pluck, kTempo, all, kMain, 4, kArpWide, 0.5, 12, Constant(1.0f), Ramp(kOutro, 0.7f, kEnd, 0.1f));
  AddPhrase(song.bell, kTempo, all, kIslandTune, 16, 12, Constant(1.4f), Constant(0.5f));
  AddHits(song.hats, kTempo, {kOutro, kOutro + 32}, 0.5, 0.0, kHatEighths, 0.15f);
  AddBassline(song.bass, kTempo, {kOutro, kOutro + 16}, kMain, 4, kOffBeat, Constant(0.8f), Constant(0.4f));
  song.fade = {{kTempo.Seconds(kOutro + 12), 1.0f}, {kTempo.Seconds(kOutro + 64), 0.0f}};
}

}  // namespace

SongScore ComposeSoundtrack() {
  SongScore song;
  song.seconds = kTempo.Seconds(kEnd);
  ComposeTitles(song);
  ComposeDrive(song);
  ComposeHard(song, {kHard, kIsland});
  ComposeIsland(song);
  ComposePulse(song);
  ComposeHard(song, {kHard2, kLaunch});
  ComposeLaunch(song);
  ComposeClimax(song);
  ComposeOutro(song);
  return song;
}

MixSettings SoundtrackMix() {
  MixSettings mix;
  mix.tempo = kTempo;
  // The pulsing part's kick: a short, soft thump whose body is gone before the next beat.
  mix.pulseKick = KickShape{62.0, 90.0, 0.03, 0.09, 0.05};
  return mix;
}
