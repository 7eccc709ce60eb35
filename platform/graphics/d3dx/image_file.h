// image_file.h — a picture file named as the program names it, found, read and decoded,
// with one report line when it cannot be; and what D3DXIMAGE_INFO says of it.
//
// Use: DecodedImage image; std::string name; HRESULT result = LoadImageFile(L"Textures\\a.dds",
// image, name); `name` is the file's name for later messages. A file that is missing or
// unreadable gives D3DERR_INVALIDCALL, one that cannot be decoded D3DXERR_INVALIDDATA, each
// after its report line.
#pragma once

#include <d3dx9.h>

#include <string>

#include "image/image_decode.h"

HRESULT LoadImageFile(LPCWSTR windowsPath, DecodedImage& image, std::string& name);

D3DXIMAGE_INFO ImageInfoOf(const DecodedImage& image);
