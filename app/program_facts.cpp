/*
 * Gathers constants owned by other modules into one value, keeping no state.
 */
#include "app/program_facts.h"

#include "app/loader.h"
#include "audio/soundtrack.h"
#include "frame/dispatch.h"

ProgramFacts ShowProgramFacts() {
  // Steps 0 to 40 each take one frame, hence 41 loadingFrames.
  return {.name = kProgramName,
          .version = QB_VERSION,
          .showSeconds = kShowEnd,
          .soundtrack = kMusicFile,
          .screenWidth = kScreenWidth,
          .screenHeight = kScreenHeight,
          .loadingFrames = kLoadStepHandOver};
}
