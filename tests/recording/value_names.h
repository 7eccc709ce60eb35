// value_names.h — readable text for Direct3D values, as the recording device logs them.
//
// Enumerations print as their names ("D3DCULL_NONE"), flag sets as names joined with
// " | " (unknown bits in hex), floats in their shortest exact form ("1.3", "1.5707964"),
// matrices row by row ("[1 0 0 0; 0 1 0 0; 0 0 1 0; 0 0 1.25 1]"), colours as 0xAARRGGBB.
// Tests use the same functions to write the line they expect. It does not parse text back.
#pragma once

#include <d3dx9.h>

#include <string>
#include <string_view>

std::string FormatFloat(float value);  // "20", "1.5707964", "1e-07"
std::string FormatMatrix(const D3DMATRIX& matrix);
std::string FormatFloats(const float* values, int count);  // "(1, 2, 3)"
std::string FormatColor(D3DCOLOR color);                   // "0xFF000000"
std::string FormatColorValue(const D3DCOLORVALUE& color);  // "(r, g, b, a)"
std::string FormatBool(BOOL value);                        // "TRUE", "FALSE" or the number
std::string FormatHex(DWORD value);                        // "0x00000020"
std::string FormatRect(const RECT* rect);                  // "{left, top, right, bottom}" or "NULL"
std::string FormatText(std::wstring_view text);            // quoted UTF-8: "\"ZARVEL!!!\""

std::string RenderStateName(D3DRENDERSTATETYPE state);
std::string RenderStateValue(D3DRENDERSTATETYPE state, DWORD value);
std::string TextureStageStateName(D3DTEXTURESTAGESTATETYPE type);
std::string TextureStageStateValue(D3DTEXTURESTAGESTATETYPE type, DWORD value);
std::string SamplerStateName(D3DSAMPLERSTATETYPE type);
std::string SamplerStateValue(D3DSAMPLERSTATETYPE type, DWORD value);
std::string TransformName(D3DTRANSFORMSTATETYPE state);

std::string FormatName(D3DFORMAT format);
std::string PoolName(D3DPOOL pool);
std::string PrimitiveName(D3DPRIMITIVETYPE type);
std::string DeviceTypeName(D3DDEVTYPE type);
std::string ResourceTypeName(D3DRESOURCETYPE type);
std::string UsageFlags(DWORD usage);
std::string FvfFlags(DWORD fvf);
std::string ClearFlags(DWORD flags);
std::string LockFlags(DWORD flags);
std::string MeshOptions(DWORD options);  // D3DXMESH_* and D3DXMESHOPT_* flags
std::string SpriteFlags(DWORD flags);
std::string DrawTextFlags(DWORD format);
std::string EffectFlags(DWORD flags);
std::string D3dxSize(UINT value);  // D3DX_DEFAULT, D3DX_DEFAULT_NONPOW2, D3DX_FROM_FILE or the number
