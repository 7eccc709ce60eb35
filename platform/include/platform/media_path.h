// media_path.h — finds the content files the program names in Windows form.
//
// The program writes "Data\Test.fx" or "data\music.mp3"; on a case-sensitive disk the
// file may be Data/test.FX. FindMediaFile maps backslashes to slashes and matches each
// path component without regard to case, first beside the executable, then in the
// working directory. It never goes outside those two roots: absolute paths and ".."
// components are refused.
#pragma once

#include <string>
#include <string_view>

// The path of the existing file, or an empty string when there is none.
std::string FindMediaFile(std::string_view windowsPath);
std::string FindMediaFile(std::wstring_view windowsPath);

// The folder of the running executable (set by the platform's main), with no trailing slash.
void SetExecutableFolder(std::string folder);
const std::string& ExecutableFolder();

// UTF-8 from the platform's wide strings, for messages and file names.
std::string NarrowString(std::wstring_view text);
std::wstring WidenString(std::string_view text);
