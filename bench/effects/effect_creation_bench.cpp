// effect_creation_bench: how long D3DXCreateEffectFromFileW takes on the GL device, for
// each effect file named (the older format's or HLSL), reading, compiling and creating the
// programs included. The files' creations alternate, so all see the same load.
//
//   build/effect_creation_bench [-repeats:N] FILE...   (N = 20 unless given)
//
// Prints one Markdown table row a file: the median and the slowest creation in
// milliseconds, with the machine's load average before and after.
#include <d3dx9.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "gl_test_context.h"

namespace {

std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one;
  file >> one;
  return one.empty() ? "?" : one;
}

double CreateOnce(IDirect3DDevice9* device, const std::wstring& path, bool& ok) {
  const auto start = std::chrono::steady_clock::now();
  ID3DXEffect* effect = nullptr;
  ok = SUCCEEDED(D3DXCreateEffectFromFileW(device, path.c_str(), nullptr, nullptr, 0, nullptr, &effect, nullptr));
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (effect) effect->Release();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  int repeats = 20;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument.rfind("-repeats:", 0) == 0)
      repeats = std::max(1, std::atoi(argument.c_str() + 9));
    else
      files.push_back(argument);
  }
  if (files.empty()) {
    std::fprintf(stderr, "effect_creation_bench: name the effect files to create\n");
    return 2;
  }
  GlTestContext context(64, 64);
  IDirect3DDevice9* device = context.Device();
  if (!device) {
    std::fprintf(stderr, "effect_creation_bench: no GL device: %s\n", context.Error());
    return 1;
  }
  const std::string loadBefore = LoadAverage();
  std::vector<std::vector<double>> times(files.size());
  for (int r = 0; r < repeats; ++r)
    for (size_t f = 0; f < files.size(); ++f) {
      bool ok = false;
      times[f].push_back(CreateOnce(device, std::wstring(files[f].begin(), files[f].end()), ok));
      if (!ok) {
        std::fprintf(stderr, "effect_creation_bench: %s: creation failed\n", files[f].c_str());
        return 1;
      }
    }
  const std::string loadAfter = LoadAverage();
  std::printf("| effect | median ms | slowest ms | load before / after |\n|---|---|---|---|\n");
  for (size_t f = 0; f < files.size(); ++f) {
    std::vector<double>& t = times[f];
    std::sort(t.begin(), t.end());
    std::printf("| %s | %.2f | %.2f | %s / %s |\n", files[f].c_str(), t[t.size() / 2], t.back(), loadBefore.c_str(),
                loadAfter.c_str());
  }
  return 0;
}
