// effect_file.h — writes an effect's text where D3DXCreateEffectFromFileW finds it, for
// tests, and catches the platform's reports while a test runs.
#pragma once

#include <d3dx9.h>
#include <platform/report.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Writes `text` to effect_test_files/<name> under the working directory and returns the
// Windows-style path the program would use for it. CTest runs tests in parallel, several
// writing the same file: each writes a file of its own and renames it into place, so a
// reader never sees a half-written one.
inline std::wstring WriteEffectFile(const std::string& name, const std::string& text) {
  std::filesystem::create_directories("effect_test_files");
  std::string path = "effect_test_files/" + name;
  std::string scratch = path + "." + std::to_string(getpid());
  std::ofstream(scratch, std::ios::binary) << text;
  std::filesystem::rename(scratch, path);
  return L"effect_test_files\\" + std::wstring(name.begin(), name.end());
}

inline HRESULT CreateEffect(IDirect3DDevice9* device, const std::wstring& path, LPD3DXEFFECT* effect) {
  return D3DXCreateEffectFromFileW(device, path.c_str(), nullptr, nullptr, D3DXFX_NOT_CLONEABLE, nullptr, effect,
                                   nullptr);
}

// Collects the report lines made during its lifetime instead of printing them.
class CapturedReports {
 public:
  CapturedReports() {
    SetReportSink([this](const std::string& line) { lines.push_back(line); });
  }
  ~CapturedReports() { SetReportSink(nullptr); }
  std::vector<std::string> lines;
};
