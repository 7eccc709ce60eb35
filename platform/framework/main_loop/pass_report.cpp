/*
 * Prints one line of process and graphics counts when the count of show start-overs has grown
 * since the last line. The process figures come from Linux's /proc, and a figure that can't be
 * read there shows as -1.
 */
#include "pass_report.h"

#include <dirent.h>
#include <platform/device_control.h>
#include <platform/number_text.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "state/framework_state.h"

namespace {

// The number after "Name:" in /proc/self/status, or -1.
long StatusField(const std::string& name) {
  // The colon makes the whole field name match; stol skips the padding and stops at the unit, so
  // "VmRSS:  212412 kB" gives 212412.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(name + ":")) return std::stol(line.substr(name.size() + 1));
  return -1;
}

// The descriptors open in the process, less the one that reads the list.
long OpenFiles() {
  DIR* folder = opendir("/proc/self/fd");
  if (!folder) return -1;
  long count = 0;
  while (const dirent* entry = readdir(folder))
    if (entry->d_name[0] != '.') ++count;
  closedir(folder);
  return count - 1;
}

}  // namespace

bool PassReport::AfterFrame(const FrameworkState& state) {
  // While the player is driving, reported_ stays as it is, so the line is put off rather than
  // lost.
  if (!passes_ || state.playerDriving) return false;
  const long ended = state.showStartOvers;
  // Two start-overs between reports give one line: from 1 to 3, only pass 3 is printed.
  if (ended <= reported_) return false;
  reported_ = ended;
  const long resident = StatusField("VmRSS");
  std::printf("pass %ld: %s kB resident, %ld open files, %ld threads, %s GL objects (%s)\n", ended,
              NumberText(double(resident)).c_str(), OpenFiles(), StatusField("Threads"),
              NumberText(double(LiveGlObjects())).c_str(), LiveGlObjectsByKind().c_str());
  std::fflush(stdout);
  return ended >= *passes_;
}
