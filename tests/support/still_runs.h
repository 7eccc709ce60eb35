// still_runs.h — the real program run several times at once, each run a command line of
// its own, for the tests that judge its stills.
//
// Use: RunAllAtOnce(program, folder, {{"157", "-start:157 -screenshots:157", folder}})
// starts every run in `folder` at once, headless (SDL's offscreen driver) with the GL
// error guard on, each writing its stills into its stillFolder and its stderr into
// FOLDER/run-NAME.log, and gives back the exit codes in the runs' order; a run's
// environment (GALLIUM_DRIVER=softpipe, say) goes in front of its command. It does not
// judge the stills or the logs.
#pragma once

#include <cstdlib>
#include <future>
#include <string>
#include <vector>

struct ProgramRun {
  std::string name;  // its stderr goes to run-NAME.log in the folder
  std::string switches;
  std::string stillFolder;
  std::string environment;  // VARIABLE=VALUE ..., or empty
};

inline std::vector<int> RunAllAtOnce(const std::string& program, const std::string& folder,
                                     const std::vector<ProgramRun>& runs) {
  std::vector<std::future<int>> running;
  for (const ProgramRun& run : runs) {
    const std::string command = "cd '" + folder + "' && SDL_VIDEODRIVER=offscreen QUELLBRIGHT_GL_DEBUG=1 " +
                                run.environment + " '" + program + "' " + run.switches + " -screenshotdir:'" +
                                run.stillFolder + "' -automation >/dev/null 2> run-" + run.name + ".log";
    running.push_back(std::async(std::launch::async, [command] { return std::system(command.c_str()); }));
  }
  std::vector<int> exitCodes;
  for (std::future<int>& run : running) exitCodes.push_back(run.get());
  return exitCodes;
}
