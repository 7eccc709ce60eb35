// contentgen — writes the show's content tree: Data/ (meshes and effects), Textures/ and
// UI/, under the folder given on the command line (the build folder), and beside it
// closing-roll.txt, the closing roll's words for the browser page.
//
// Every file is made by its own job; the jobs run on a few worker threads, each with its
// own lettering (FreeType faces are not shared between threads). A job depends on
// nothing but its own code, so the bytes are the same on every run, whatever the order;
// every file is written atomically, and failures are reported in catalogue order.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "closing_roll.h"
#include "content_files.h"
#include "effects.h"
#include "image_files.h"
#include "mesh_shapes.h"
#include "pictures.h"

namespace {

struct Job {
  std::filesystem::path path;
  std::function<std::vector<uint8_t>(Lettering&)> make;
  std::string error;  // empty when the file was written
};

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

std::vector<Job> Catalogue(const std::filesystem::path& root) {
  std::vector<Job> jobs;
  for (const MeshFile& file : ShowMeshes()) {
    jobs.push_back(
        {root / "Data" / file.name, [file](Lettering&) { return Bytes(WriteXFile(file.build(), file.normals)); }, {}});
  }
  for (const EffectFile& file : ShowEffects()) {
    jobs.push_back({root / "Data" / file.name, [file](Lettering&) { return Bytes(file.text); }, {}});
  }
  for (const PictureFile& file : ShowPictures()) {
    jobs.push_back({root / file.path,
                    [file](Lettering& lettering) { return EncodePicture(file.paint(lettering), file.path); },
                    {}});
  }
  jobs.push_back({root / "closing-roll.txt", [](Lettering&) { return Bytes(ClosingRollText()); }, {}});
  return jobs;
}

void RunJobs(std::vector<Job>& jobs, std::atomic<size_t>& next) {
  try {
    Lettering lettering;
    for (size_t i; (i = next++) < jobs.size();) {
      std::vector<uint8_t> bytes = jobs[i].make(lettering);
      if (bytes.empty())
        jobs[i].error = "nothing to write (unknown picture format)";
      else
        WriteFileAtomically(jobs[i].path, bytes, jobs[i].error);
    }
  } catch (const std::exception& error) {
    // Without fonts no worker can run; mark what is left so that the run fails.
    for (size_t i; (i = next++) < jobs.size();) jobs[i].error = error.what();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: contentgen OUTPUT_FOLDER\n");
    return 2;
  }
  std::vector<Job> jobs = Catalogue(argv[1]);
  std::atomic<size_t> next = 0;
  unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < workers; ++i) threads.emplace_back(RunJobs, std::ref(jobs), std::ref(next));
  for (std::thread& thread : threads) thread.join();
  bool ok = true;
  for (const Job& job : jobs) {
    if (job.error.empty()) continue;
    std::fprintf(stderr, "contentgen: %s: %s\n", job.path.c_str(), job.error.c_str());
    ok = false;
  }
  return ok ? 0 : 1;
}
