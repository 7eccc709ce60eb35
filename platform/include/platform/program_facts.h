// program_facts.h — the few facts of the show that the platform needs, handed down to it.
//
// The platform knows nothing of the show above it, yet speaks and works on its behalf: it
// starts every report line with the program's name, a video capture estimates its
// progress against the show's length and puts the soundtrack's file under the pictures.
// The program hands these down once, first thing in wWinMain:
//
//   SetProgramFacts({.name = "quellbright", .version = "1.0.0", .showSeconds = 271,
//                    .soundtrack = "data\\music.mp3", .screenWidth = 1024, .screenHeight = 768,
//                    .loadingFrames = 41});
//
// -version prints the name and version; -help states the screen size as the default of
// -width and -height; -screenshots refuses a loading frame the loading screen never has.
// Until then there is no name (report lines start with their subject), no version, no
// length, no soundtrack, no default size and no count of loading frames.
#pragma once

#include <string>

struct ProgramFacts {
  std::string name;        // the program's own name, as a person runs it
  std::string version;     // its release, as the changelog names it
  double showSeconds = 0;  // the show's length: its first frame past this ends it
  std::string soundtrack;  // the music file, as the program names it ("data\music.mp3")
  int screenWidth = 0;     // the back buffer the program asks DXUTCreateDevice for
  int screenHeight = 0;
  int loadingFrames = 0;  // frames before the show's first (loading0 ..), one a loading step
};

void SetProgramFacts(ProgramFacts facts);
const ProgramFacts& GetProgramFacts();
