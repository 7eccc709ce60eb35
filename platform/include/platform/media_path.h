// media_path.h — finds the content files the program names in Windows form.
//
// The program writes "Data\Test.fx" or "data\music.mp3"; on a case-sensitive disk the
// file may be Data/test.FX. FindMediaFile maps backslashes to slashes and matches each
// path component without regard to case, first beside the executable (a build folder),
// then in the working directory, then in the installed content folder (an installed
// PREFIX/bin/NAME has its content in PREFIX/share/NAME). It never goes outside those
// roots: absolute paths and ".." components are refused.
#pragma once

#include <string>
#include <string_view>

// The path of the existing file, or an empty string when there is none.
std::string FindMediaFile(std::string_view windowsPath);
std::string FindMediaFile(std::wstring_view windowsPath);

// The file's name for a message, as the disk has it under its root ("Textures/Start2.png"
// for "textures\start2.png"); the name with slashes when there is no such file.
std::string MediaFileName(std::string_view windowsPath);
std::string MediaFileName(std::wstring_view windowsPath);

// The folder of the running executable (set by the platform's main), with no trailing slash.
void SetExecutableFolder(std::string folder);
const std::string& ExecutableFolder();

// The installed content folder (set by the platform's main from the executable's own
// path); empty, as in the tests, when there is none to search.
void SetInstalledContentFolder(std::string folder);
const std::string& InstalledContentFolder();
// PREFIX/share/NAME for the absolute executable path PREFIX/bin/NAME (or PREFIX/games/NAME);
// empty for a relative path.
std::string InstalledContentFolderFor(std::string_view executablePath);

// UTF-8 from the platform's wide strings, for messages and file names.
std::string NarrowString(std::wstring_view text);
std::wstring WidenString(std::string_view text);
