// d3dx9.h — the D3DX 9 utility library: math, textures from files, render-to-surface,
// meshes from .X files, effects, sprites and fonts.
//
// Use: as with D3DX 9. Matrices are row-vector (a point is multiplied on the left, so the
// leftmost factor of a product acts first); views and projections are left-handed.
// Every object is built on the public IDirect3DDevice9 interface, so it works on any
// device implementation; a device may instead supply the objects itself (a test's
// recording device does, see platform/object_factory.h).
//
// Not provided: quaternions, planes, shader compilation from HLSL (effects are written in
// this platform's own effect format, docs/effects.md), progressive meshes, skinning.
#pragma once

#include <d3d9.h>

#include <cmath>

#define D3DX_PI ((FLOAT)3.141592654f)
#define D3DX_1BYPI ((FLOAT)0.318309886f)
// The argument is parenthesised, so an expression such as a + b converts as a whole. The factor is
// a float, so a float argument stays in single precision: 90.0f gives about 1.5708f.
#define D3DXToRadian(degree) ((degree) * (D3DX_PI / 180.0f))
#define D3DXToDegree(radian) ((radian) * (180.0f / D3DX_PI))

// The sentinels are small negative numbers cast to UINT, so they sit at the very top of the range
// (-1 becomes 0xFFFFFFFF) where no real texture size or mip count can collide with them. Test for
// them before doing arithmetic on a size, since adding to them wraps around.
#define D3DX_DEFAULT ((UINT)-1)
#define D3DX_DEFAULT_NONPOW2 ((UINT)-2)
#define D3DX_DEFAULT_FLOAT FLT_MAX
#define D3DX_FROM_FILE ((UINT)-3)

// These are consecutive numbers, not independent bits: LINEAR (3) has the same bits as NONE |
// POINT (1 | 2). Compare the filter value as a whole; testing it with & would make LINEAR match
// POINT too.
#define D3DX_FILTER_NONE (1 << 0)
#define D3DX_FILTER_POINT (2 << 0)
#define D3DX_FILTER_LINEAR (3 << 0)
#define D3DX_FILTER_TRIANGLE (4 << 0)
#define D3DX_FILTER_BOX (5 << 0)

#define _FACDD 0x876
// Severity 1 sets the top bit, so FAILED() is true for each code built here. For example, 2900 is
// 0xB54, and with facility 0x876 the result is 0x88760B54.
#define MAKE_DDHRESULT(code) MAKE_HRESULT(1, _FACDD, code)
#define D3DXERR_CANNOTMODIFYINDEXBUFFER MAKE_DDHRESULT(2900)
#define D3DXERR_INVALIDMESH MAKE_DDHRESULT(2901)
#define D3DXERR_CANNOTATTRSORT MAKE_DDHRESULT(2902)
#define D3DXERR_SKINNINGNOTSUPPORTED MAKE_DDHRESULT(2903)
#define D3DXERR_TOOMANYINFLUENCES MAKE_DDHRESULT(2904)
#define D3DXERR_INVALIDDATA MAKE_DDHRESULT(2905)
#define D3DXERR_LOADEDMESHASNODATA MAKE_DDHRESULT(2906)
#define D3DXERR_DUPLICATENAMEDFRAGMENT MAKE_DDHRESULT(2907)

// ---- Math ----------------------------------------------------------------------------
struct D3DXVECTOR2 {
  float x, y;
  // A plain local declaration leaves the components uninitialised; D3DXVECTOR2 v{} sets them to
  // zero. The other defaulted constructors in this section behave the same way.
  D3DXVECTOR2() = default;
  D3DXVECTOR2(float fx, float fy) : x(fx), y(fy) {}
};

// Adds no data to D3DVECTOR, so the layout stays three packed floats and a pointer to this type
// can be passed where a D3DVECTOR pointer is expected. A new member or virtual function would
// break vertex structures and arrays that rely on that size.
struct D3DXVECTOR3 : public D3DVECTOR {
  D3DXVECTOR3() = default;
  // x, y and z belong to the base struct, which a derived constructor cannot name in its
  // initializer list, so they are assigned in the body.
  D3DXVECTOR3(float fx, float fy, float fz) { x = fx, y = fy, z = fz; }
  // Deliberately not explicit: a D3DVECTOR, such as a light's position, converts by itself when
  // passed to the operators below.
  D3DXVECTOR3(const D3DVECTOR& v) { x = v.x, y = v.y, z = v.z; }
  D3DXVECTOR3 operator+(const D3DXVECTOR3& v) const { return {x + v.x, y + v.y, z + v.z}; }
  D3DXVECTOR3 operator-(const D3DXVECTOR3& v) const { return {x - v.x, y - v.y, z - v.z}; }
  // The scalar must stand on the right: v * 2.0f uses this member, while 2.0f * v does not.
  D3DXVECTOR3 operator*(float f) const { return {x * f, y * f, z * f}; }
  D3DXVECTOR3 operator-() const { return {-x, -y, -z}; }
  // Exact comparison with no tolerance. 0.0f equals -0.0f, a NaN component makes a vector unequal
  // even to itself, and computed results that differ by one rounding step are unequal.
  bool operator==(const D3DXVECTOR3& v) const { return x == v.x && y == v.y && z == v.z; }
};

struct D3DXVECTOR4 {
  float x, y, z, w;
  D3DXVECTOR4() = default;
  D3DXVECTOR4(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}
};

// Components are stored in the order r, g, b, a, while a packed D3DCOLOR holds alpha in its top
// byte, then red, green and blue. Go through the conversions rather than copying bytes between the
// two.
struct D3DXCOLOR {
  float r, g, b, a;
  D3DXCOLOR() = default;
  D3DXCOLOR(float fr, float fg, float fb, float fa) : r(fr), g(fg), b(fb), a(fa) {}
  // Each byte is shifted down, masked, and divided by 255, so 0xff maps to exactly 1. For example,
  // 0x80FF0000 gives r = 1, g = 0, b = 0 and a = 128 / 255, about 0.502. The mask on alpha also
  // discards any bits above 32 if the integer type is wider.
  D3DXCOLOR(D3DCOLOR argb)
      : r(((argb >> 16) & 0xff) / 255.f),
        g(((argb >> 8) & 0xff) / 255.f),
        b((argb & 0xff) / 255.f),
        a(((argb >> 24) & 0xff) / 255.f) {}
  // Components are clamped to [0, 1] and rounded to the nearest of 256 levels.
  operator D3DCOLOR() const;
};

// Holds just the 16 floats of D3DMATRIX, stored row by row. The copy from a float array, the float
// pointer conversions and the bytewise comparison all depend on there being no further members and
// no padding.
struct D3DXMATRIX : public D3DMATRIX {
  D3DXMATRIX() = default;
  D3DXMATRIX(const D3DMATRIX& mat) : D3DMATRIX(mat) {}
  // Copies 16 floats in row order; values must point to at least that many and is not checked for
  // null. It is explicit so that a bare float pointer never turns into a matrix unnoticed in a
  // call.
  explicit D3DXMATRIX(const float* values) { std::memcpy(&_11, values, sizeof(D3DMATRIX)); }
  // Arguments run row by row, the first digit being the row. With row vectors the translation is
  // in the fourth row, so it goes in f41, f42 and f43, not in f14, f24 and f34.
  D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24, float f31,
             float f32, float f33, float f34, float f41, float f42, float f43, float f44);
  // Indices start at zero, unlike the member names: (3, 0) is _41. They are not range-checked, so
  // both must be below 4.
  float& operator()(UINT row, UINT col) { return m[row][col]; }
  float operator()(UINT row, UINT col) const { return m[row][col]; }
  // Gives a pointer into the matrix itself, not a copy: writes through it change the matrix, and
  // it is valid only while the matrix lives. Rows are four floats apart, so element 12 is _41.
  operator float*() { return &_11; }
  operator const float*() const { return &_11; }
  // Order matters: in world * view * projection the world transform reaches the point first.
  // Swapping the operands generally gives a different transform.
  D3DXMATRIX operator*(const D3DXMATRIX& mat) const;
  D3DXMATRIX& operator*=(const D3DXMATRIX& mat);
  // Compares bits, unlike the vector's ==: 0.0f and -0.0f differ here, and a NaN matches another
  // with the same bit pattern. Two matrices that are numerically equal can therefore compare
  // unequal.
  bool operator==(const D3DXMATRIX& mat) const { return std::memcmp(this, &mat, sizeof(D3DXMATRIX)) == 0; }
};

D3DXMATRIX* WINAPI D3DXMatrixIdentity(D3DXMATRIX* pOut);
D3DXMATRIX* WINAPI D3DXMatrixScaling(D3DXMATRIX* pOut, FLOAT sx, FLOAT sy, FLOAT sz);
D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z);
// Angles are in radians; convert degrees with D3DXToRadian.
D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* pOut, FLOAT Angle);
D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* pOut, FLOAT Angle);
D3DXMATRIX* WINAPI D3DXMatrixRotationZ(D3DXMATRIX* pOut, FLOAT Angle);
D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2);
D3DXMATRIX* WINAPI D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM);
// A singular matrix has no inverse, and the function then returns null instead of pOut, so check
// the result before using it. pDeterminant may be null when the determinant is not wanted.
D3DXMATRIX* WINAPI D3DXMatrixInverse(D3DXMATRIX* pOut, FLOAT* pDeterminant, const D3DXMATRIX* pM);
D3DXMATRIX* WINAPI D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                                      const D3DXVECTOR3* pUp);
// fovy is the full vertical angle in radians and Aspect is width over height. Depth maps zn to 0
// and zf to 1. With zn = 1 and zf = 101, _33 is 1.01 and _43 is -1.01: z = 1 gives 0, and z = 101
// gives 101, which divided by w = 101 is 1.
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, FLOAT fovy, FLOAT Aspect, FLOAT zn, FLOAT zf);

FLOAT WINAPI D3DXVec3Length(const D3DXVECTOR3* pV);
FLOAT WINAPI D3DXVec3Dot(const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2);
D3DXVECTOR3* WINAPI D3DXVec3Cross(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2);
D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV);
// The three transforms differ in how they treat w. This one takes the input as a point with w = 1
// and divides the result by its w, so translation and perspective apply: a translation of (5, 0,
// 0) moves (1, 2, 3) to (6, 2, 3).
D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM);
// Takes w as 0, so translation has no effect and (1, 2, 3) stays put under a pure translation. For
// surface normals under non-uniform scaling, pass the inverse transpose of the matrix, or they
// stop being perpendicular to the surface.
D3DXVECTOR3* WINAPI D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM);
// Takes w as 1 but keeps the resulting w undivided, which is what clip-space work needs.
D3DXVECTOR4* WINAPI D3DXVec3Transform(D3DXVECTOR4* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM);

// ---- Buffers, image information ------------------------------------------------------
struct ID3DXBuffer : public IUnknown {
  // The memory belongs to the buffer object, so the pointer must not be freed, nor used after the
  // last reference is released. It is untyped: the caller casts it to what the producing function
  // stored, such as D3DXMATERIAL entries or message text.
  virtual LPVOID GetBufferPointer() = 0;
  virtual DWORD GetBufferSize() = 0;
};
typedef ID3DXBuffer* LPD3DXBUFFER;

HRESULT WINAPI D3DXCreateBuffer(DWORD NumBytes, LPD3DXBUFFER* ppBuffer);

enum D3DXIMAGE_FILEFORMAT { D3DXIFF_BMP = 0, D3DXIFF_JPG = 1, D3DXIFF_TGA = 2, D3DXIFF_PNG = 3, D3DXIFF_DDS = 4 };

// Describes the image in the file, not the texture made from it. A 300x200 file whose texture is
// rounded up to 512x256 still reports 300x200 here, which is the size to use for its proportions.
struct D3DXIMAGE_INFO {
  UINT Width;
  UINT Height;
  UINT Depth;
  UINT MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// ---- Textures ------------------------------------------------------------------------
HRESULT WINAPI D3DXCreateTexture(LPDIRECT3DDEVICE9 pDevice, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                                 D3DFORMAT Format, D3DPOOL Pool, LPDIRECT3DTEXTURE9* ppTexture);

// Reads .jpg, .png, .bmp and uncompressed .dds files. D3DX_DEFAULT sizes round the file's
// size up to powers of two; D3DX_DEFAULT mip levels make the whole chain; D3DFMT_UNKNOWN
// keeps the file's alpha (A8R8G8B8) or its absence (X8R8G8B8). The path is found by the
// platform's media search (backslashes and any case allowed).
HRESULT WINAPI D3DXCreateTextureFromFileExW(LPDIRECT3DDEVICE9 pDevice, LPCWSTR pSrcFile, UINT Width, UINT Height,
                                            UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                            DWORD MipFilter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                            PALETTEENTRY* pPalette, LPDIRECT3DTEXTURE9* ppTexture);
HRESULT WINAPI D3DXCreateTextureFromFileW(LPDIRECT3DDEVICE9 pDevice, LPCWSTR pSrcFile, LPDIRECT3DTEXTURE9* ppTexture);

// ---- Render to surface ---------------------------------------------------------------
struct D3DXRTS_DESC {
  UINT Width;
  UINT Height;
  D3DFORMAT Format;
  // DepthStencilFormat matters only when this is TRUE.
  BOOL DepthStencil;
  D3DFORMAT DepthStencilFormat;
};

struct ID3DXRenderToSurface : public IUnknown {
  virtual HRESULT GetDevice(LPDIRECT3DDEVICE9* ppDevice) = 0;
  virtual HRESULT GetDesc(D3DXRTS_DESC* pDesc) = 0;
  // Pairs with EndScene and takes the place of the device's own BeginScene and EndScene around the
  // drawing, so do not call it while a device scene is already open.
  virtual HRESULT BeginScene(LPDIRECT3DSURFACE9 pSurface, const D3DVIEWPORT9* pViewport) = 0;
  virtual HRESULT EndScene(DWORD MipFilter) = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
};
typedef ID3DXRenderToSurface* LPD3DXRENDERTOSURFACE;

HRESULT WINAPI D3DXCreateRenderToSurface(LPDIRECT3DDEVICE9 pDevice, UINT Width, UINT Height, D3DFORMAT Format,
                                         BOOL DepthStencil, D3DFORMAT DepthStencilFormat,
                                         LPD3DXRENDERTOSURFACE* ppRenderToSurface);

// ---- Meshes --------------------------------------------------------------------------
#define D3DXMESH_32BIT 0x001
#define D3DXMESH_DONOTCLIP 0x002
#define D3DXMESH_POINTS 0x004
#define D3DXMESH_RTPATCHES 0x008
#define D3DXMESH_VB_SYSTEMMEM 0x010
#define D3DXMESH_VB_MANAGED 0x020
#define D3DXMESH_VB_WRITEONLY 0x040
#define D3DXMESH_VB_DYNAMIC 0x080
#define D3DXMESH_IB_SYSTEMMEM 0x100
#define D3DXMESH_IB_MANAGED 0x200
#define D3DXMESH_IB_WRITEONLY 0x400
#define D3DXMESH_IB_DYNAMIC 0x800
#define D3DXMESH_NPATCHES 0x4000
// Each combined option is its vertex buffer flag OR its index buffer flag: 0x110 is 0x010 | 0x100.
// Use the separate flags when the two buffers need different placement.
#define D3DXMESH_SYSTEMMEM 0x110
#define D3DXMESH_MANAGED 0x220
#define D3DXMESH_WRITEONLY 0x440
#define D3DXMESH_DYNAMIC 0x880

// Optimisation flags start above the highest mesh option, 0x4000, so the two sets can share one
// DWORD without overlap.
#define D3DXMESHOPT_DEVICEINDEPENDENT 0x00400000
#define D3DXMESHOPT_COMPACT 0x01000000
#define D3DXMESHOPT_ATTRSORT 0x02000000
#define D3DXMESHOPT_VERTEXCACHE 0x04000000
#define D3DXMESHOPT_STRIPREORDER 0x08000000
#define D3DXMESHOPT_IGNOREVERTS 0x10000000
#define D3DXMESHOPT_DONOTSPLIT 0x20000000

// Counts faces, not indices. A triangle has three indices, so FaceStart = 10 and FaceCount = 4
// cover indices 30 to 41. The vertex fields bound the vertices those faces refer to, as
// DrawIndexedPrimitive wants them.
struct D3DXATTRIBUTERANGE {
  DWORD AttribId;
  DWORD FaceStart;
  DWORD FaceCount;
  DWORD VertexStart;
  DWORD VertexCount;
};

struct D3DXMATERIAL {
  D3DMATERIAL9 MatD3D;
  // Null when the material has no texture. In a materials buffer from the mesh loader the string
  // lives in that same buffer, so copy the name or load the texture before releasing it.
  LPSTR pTextureFilename;
};

struct D3DXEFFECTDEFAULT;
struct D3DXEFFECTINSTANCE {
  LPSTR pEffectFilename;
  DWORD NumDefaults;
  D3DXEFFECTDEFAULT* pDefaults;
};

// Declared ahead because CloneMeshFVF in the base interface returns this type, which itself
// derives from that base.
struct ID3DXMesh;

struct ID3DXBaseMesh : public IUnknown {
  virtual HRESULT DrawSubset(DWORD AttribId) = 0;
  virtual DWORD GetNumFaces() = 0;
  virtual DWORD GetNumVertices() = 0;
  virtual DWORD GetFVF() = 0;
  virtual DWORD GetNumBytesPerVertex() = 0;
  virtual DWORD GetOptions() = 0;
  virtual HRESULT GetDevice(LPDIRECT3DDEVICE9* ppDevice) = 0;
  virtual HRESULT CloneMeshFVF(DWORD Options, DWORD FVF, LPDIRECT3DDEVICE9 pD3DDevice, ID3DXMesh** ppCloneMesh) = 0;
  virtual HRESULT GetVertexBuffer(LPDIRECT3DVERTEXBUFFER9* ppVB) = 0;
  virtual HRESULT GetIndexBuffer(LPDIRECT3DINDEXBUFFER9* ppIB) = 0;
  virtual HRESULT LockVertexBuffer(DWORD Flags, LPVOID* ppData) = 0;
  virtual HRESULT UnlockVertexBuffer() = 0;
  // The data is untyped because the index width depends on the mesh: 32-bit with D3DXMESH_32BIT in
  // GetOptions, otherwise 16-bit. Reading with the wrong width pairs up or splits indices.
  virtual HRESULT LockIndexBuffer(DWORD Flags, LPVOID* ppData) = 0;
  virtual HRESULT UnlockIndexBuffer() = 0;
  // Call it first with a null table to learn the number of entries, then again with an array of
  // that size.
  virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize) = 0;
  // Writes three DWORDs per face, one per edge, so a mesh of 100 faces needs room for 300. An edge
  // with no neighbour gets 0xFFFFFFFF. Epsilon is the distance within which vertices count as the
  // same point.
  virtual HRESULT GenerateAdjacency(FLOAT Epsilon, DWORD* pAdjacency) = 0;
};

struct ID3DXMesh : public ID3DXBaseMesh {
  // Holds one DWORD per face, the subset number that DrawSubset selects by.
  virtual HRESULT LockAttributeBuffer(DWORD Flags, DWORD** ppData) = 0;
  virtual HRESULT UnlockAttributeBuffer() = 0;
  // Can reorder faces and vertices, so face numbers, vertex numbers and adjacency saved beforehand
  // go stale; the output arrays carry the new adjacency and the mapping.
  virtual HRESULT OptimizeInplace(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                                  LPD3DXBUFFER* ppVertexRemap) = 0;
};
typedef ID3DXBaseMesh* LPD3DXBASEMESH;
typedef ID3DXMesh* LPD3DXMESH;

HRESULT WINAPI D3DXCreateMeshFVF(DWORD NumFaces, DWORD NumVertices, DWORD Options, DWORD FVF,
                                 LPDIRECT3DDEVICE9 pD3DDevice, LPD3DXMESH* ppMesh);

// Reads text and binary .X files. Positions, texture coordinates and winding are the
// file's own; subset 0 is the faces of the file's first material.
HRESULT WINAPI D3DXLoadMeshFromXW(LPCWSTR pFilename, DWORD Options, LPDIRECT3DDEVICE9 pD3DDevice,
                                  LPD3DXBUFFER* ppAdjacency, LPD3DXBUFFER* ppMaterials, LPD3DXBUFFER* ppEffectInstances,
                                  DWORD* pNumMaterials, LPD3DXMESH* ppMesh);
// The mesh must already have room for normals. If its FVF lacks D3DFVF_NORMAL, clone it with
// CloneMeshFVF first and compute on the clone.
HRESULT WINAPI D3DXComputeNormals(LPD3DXBASEMESH pMesh, const DWORD* pAdjacency);

// ---- Effects -------------------------------------------------------------------------
typedef LPCSTR D3DXHANDLE;

#define D3DXFX_DONOTSAVESTATE (1 << 0)
#define D3DXFX_DONOTSAVESHADERSTATE (1 << 1)
#define D3DXFX_DONOTSAVESAMPLERSTATE (1 << 2)
#define D3DXFX_NOT_CLONEABLE (1 << 11)

// Passed as an array with no count: an entry whose Name and Definition are both null ends it, and
// leaving that out makes the reader run past the end.
struct D3DXMACRO {
  LPCSTR Name;
  LPCSTR Definition;
};

enum D3DXINCLUDE_TYPE { D3DXINC_LOCAL = 0, D3DXINC_SYSTEM = 1 };

struct ID3DXInclude {
  // The data returned must stay valid until it comes back through Close, the place to free it.
  virtual HRESULT Open(D3DXINCLUDE_TYPE IncludeType, LPCSTR pFileName, LPCVOID pParentData, LPCVOID* ppData,
                       UINT* pBytes) = 0;
  virtual HRESULT Close(LPCVOID pData) = 0;

 protected:
  // Protected, so nobody can delete an include handler through this interface. It has no reference
  // count either: whoever created it keeps it alive during effect creation and destroys it.
  virtual ~ID3DXInclude() = default;
};
typedef ID3DXInclude* LPD3DXINCLUDE;

enum D3DXPARAMETER_CLASS {
  D3DXPC_SCALAR,
  D3DXPC_VECTOR,
  D3DXPC_MATRIX_ROWS,
  D3DXPC_MATRIX_COLUMNS,
  D3DXPC_OBJECT,
  D3DXPC_STRUCT,
  // Not a real class: it makes the enum need 32 bits, keeping the size of structures that hold it
  // fixed.
  D3DXPC_FORCE_DWORD = 0x7fffffff
};

enum D3DXPARAMETER_TYPE {
  D3DXPT_VOID,
  D3DXPT_BOOL,
  D3DXPT_INT,
  D3DXPT_FLOAT,
  D3DXPT_STRING,
  D3DXPT_TEXTURE,
  D3DXPT_TEXTURE1D,
  D3DXPT_TEXTURE2D,
  D3DXPT_TEXTURE3D,
  D3DXPT_TEXTURECUBE,
  D3DXPT_SAMPLER,
  D3DXPT_SAMPLER1D,
  D3DXPT_SAMPLER2D,
  D3DXPT_SAMPLER3D,
  D3DXPT_SAMPLERCUBE,
  D3DXPT_PIXELSHADER,
  D3DXPT_VERTEXSHADER,
  D3DXPT_PIXELFRAGMENT,
  D3DXPT_VERTEXFRAGMENT,
  D3DXPT_UNSUPPORTED,
  D3DXPT_FORCE_DWORD = 0x7fffffff
};

struct D3DXEFFECT_DESC {
  LPCSTR Creator;
  UINT Parameters;
  UINT Techniques;
  UINT Functions;
};

struct D3DXPARAMETER_DESC {
  LPCSTR Name;
  LPCSTR Semantic;
  D3DXPARAMETER_CLASS Class;
  D3DXPARAMETER_TYPE Type;
  UINT Rows;
  UINT Columns;
  // Zero for a parameter that is not an array, so do not use it directly as a loop count or
  // multiplier. An array of three 4x4 float matrices has Rows 4, Columns 4, Elements 3 and Bytes
  // 192.
  UINT Elements;
  UINT Annotations;
  UINT StructMembers;
  DWORD Flags;
  UINT Bytes;
};

struct D3DXTECHNIQUE_DESC {
  LPCSTR Name;
  UINT Passes;
  UINT Annotations;
};

struct D3DXPASS_DESC {
  LPCSTR Name;
  UINT Annotations;
  const DWORD* pVertexShaderFunction;
  const DWORD* pPixelShaderFunction;
};

// Has no methods of its own; it is a reference-counted object handed to several effect creations
// so that they can share parameters.
struct ID3DXEffectPool : public IUnknown {};
typedef ID3DXEffectPool* LPD3DXEFFECTPOOL;

struct ID3DXEffect : public IUnknown {
  // Parameters, addressed by name (a D3DXHANDLE is the parameter's name).
  virtual D3DXHANDLE GetParameterByName(D3DXHANDLE hParameter, LPCSTR pName) = 0;
  // Copies raw bytes with no type conversion, so the data must already be laid out as the
  // parameter expects and Bytes must cover it.
  virtual HRESULT SetValue(D3DXHANDLE hParameter, LPCVOID pData, UINT Bytes) = 0;
  virtual HRESULT GetValue(D3DXHANDLE hParameter, LPVOID pData, UINT Bytes) = 0;
  virtual HRESULT SetFloat(D3DXHANDLE hParameter, FLOAT f) = 0;
  virtual HRESULT GetFloat(D3DXHANDLE hParameter, FLOAT* pf) = 0;
  virtual HRESULT SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) = 0;
  virtual HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) = 0;
  virtual HRESULT SetTexture(D3DXHANDLE hParameter, LPDIRECT3DBASETEXTURE9 pTexture) = 0;
  virtual HRESULT SetBool(D3DXHANDLE hParameter, BOOL b) = 0;
  virtual HRESULT GetBool(D3DXHANDLE hParameter, BOOL* pb) = 0;
  virtual HRESULT SetInt(D3DXHANDLE hParameter, INT n) = 0;
  virtual HRESULT GetInt(D3DXHANDLE hParameter, INT* pn) = 0;
  // Count is in floats here, but in whole vectors or matrices in the other array setters: two
  // four-component vectors are Count 8 here and Count 2 in SetVectorArray.
  virtual HRESULT SetFloatArray(D3DXHANDLE hParameter, const FLOAT* pf, UINT Count) = 0;
  virtual HRESULT SetMatrixTranspose(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) = 0;
  // The first top-level parameter with the semantic (case-insensitive), and an annotation
  // of a parameter, technique or pass; an annotation's handle is its own, for GetString.
  virtual D3DXHANDLE GetParameterBySemantic(D3DXHANDLE hParameter, LPCSTR pSemantic) = 0;
  virtual D3DXHANDLE GetAnnotationByName(D3DXHANDLE hObject, LPCSTR pName) = 0;
  // Hands out a pointer to the effect's own string; do not free it or use it after the effect is
  // released.
  virtual HRESULT GetString(D3DXHANDLE hParameter, LPCSTR* ppString) = 0;
  virtual HRESULT GetVector(D3DXHANDLE hParameter, D3DXVECTOR4* pVector) = 0;
  virtual HRESULT GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) = 0;
  virtual HRESULT SetVectorArray(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector, UINT Count) = 0;
  virtual HRESULT SetMatrixArray(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix, UINT Count) = 0;

  // Descriptions, and handles by index; a pass's handle is its own.
  virtual HRESULT GetDesc(D3DXEFFECT_DESC* pDesc) = 0;
  virtual HRESULT GetParameterDesc(D3DXHANDLE hParameter, D3DXPARAMETER_DESC* pDesc) = 0;
  virtual HRESULT GetTechniqueDesc(D3DXHANDLE hTechnique, D3DXTECHNIQUE_DESC* pDesc) = 0;
  virtual HRESULT GetPassDesc(D3DXHANDLE hPass, D3DXPASS_DESC* pDesc) = 0;
  // A null hParameter selects the top-level parameters; otherwise the index runs over the members
  // of that structure. Indices start at zero and stop below the count in the matching description.
  virtual D3DXHANDLE GetParameter(D3DXHANDLE hParameter, UINT Index) = 0;
  virtual D3DXHANDLE GetTechnique(UINT Index) = 0;
  virtual D3DXHANDLE GetPass(D3DXHANDLE hTechnique, UINT Index) = 0;
  virtual D3DXHANDLE GetPassByName(D3DXHANDLE hTechnique, LPCSTR pName) = 0;
  virtual D3DXHANDLE GetAnnotation(D3DXHANDLE hObject, UINT Index) = 0;
  virtual HRESULT ValidateTechnique(D3DXHANDLE hTechnique) = 0;
  virtual HRESULT FindNextValidTechnique(D3DXHANDLE hTechnique, D3DXHANDLE* pTechnique) = 0;

  // Techniques and passes.
  virtual D3DXHANDLE GetTechniqueByName(LPCSTR pName) = 0;
  virtual HRESULT SetTechnique(D3DXHANDLE hTechnique) = 0;
  virtual D3DXHANDLE GetCurrentTechnique() = 0;
  // Writes the number of passes of the current technique. The calls nest strictly: SetTechnique,
  // Begin, then for each pass BeginPass, the draw calls and EndPass, and finally End.
  virtual HRESULT Begin(UINT* pPasses, DWORD Flags) = 0;
  virtual HRESULT BeginPass(UINT Pass) = 0;
  // Parameter values set between BeginPass and EndPass reach the device only through this call, so
  // make it before the next draw. Values set before BeginPass do not need it.
  virtual HRESULT CommitChanges() = 0;
  virtual HRESULT EndPass() = 0;
  virtual HRESULT End() = 0;

  virtual HRESULT GetDevice(LPDIRECT3DDEVICE9* ppDevice) = 0;
  // Call before resetting the device, and OnResetDevice after the reset succeeds. Resources in the
  // default pool must be let go first, or the reset fails.
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
};
typedef ID3DXEffect* LPD3DXEFFECT;

// Reads an HLSL effect file (fx_2_0), or one in this platform's older effect format
// (docs/effects.md); errors go to ppCompilationErrors when given and to stderr with the
// file and line.
HRESULT WINAPI D3DXCreateEffectFromFileW(LPDIRECT3DDEVICE9 pDevice, LPCWSTR pSrcFile, const D3DXMACRO* pDefines,
                                         LPD3DXINCLUDE pInclude, DWORD Flags, LPD3DXEFFECTPOOL pPool,
                                         LPD3DXEFFECT* ppEffect, LPD3DXBUFFER* ppCompilationErrors);
HRESULT WINAPI D3DXCreateEffectFromFileA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile, const D3DXMACRO* pDefines,
                                         LPD3DXINCLUDE pInclude, DWORD Flags, LPD3DXEFFECTPOOL pPool,
                                         LPD3DXEFFECT* ppEffect, LPD3DXBUFFER* ppCompilationErrors);
// pSkipConstants names, separated by semicolons, the shader constants the effect leaves alone; the
// application then sets those itself.
HRESULT WINAPI D3DXCreateEffectFromFileExW(LPDIRECT3DDEVICE9 pDevice, LPCWSTR pSrcFile, const D3DXMACRO* pDefines,
                                           LPD3DXINCLUDE pInclude, LPCSTR pSkipConstants, DWORD Flags,
                                           LPD3DXEFFECTPOOL pPool, LPD3DXEFFECT* ppEffect,
                                           LPD3DXBUFFER* ppCompilationErrors);
HRESULT WINAPI D3DXCreateEffectFromFileExA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile, const D3DXMACRO* pDefines,
                                           LPD3DXINCLUDE pInclude, LPCSTR pSkipConstants, DWORD Flags,
                                           LPD3DXEFFECTPOOL pPool, LPD3DXEFFECT* ppEffect,
                                           LPD3DXBUFFER* ppCompilationErrors);
// From memory; messages name the effect "memory".
HRESULT WINAPI D3DXCreateEffect(LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines,
                                LPD3DXINCLUDE pInclude, DWORD Flags, LPD3DXEFFECTPOOL pPool, LPD3DXEFFECT* ppEffect,
                                LPD3DXBUFFER* ppCompilationErrors);
HRESULT WINAPI D3DXCreateEffectEx(LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData, UINT SrcDataLen,
                                  const D3DXMACRO* pDefines, LPD3DXINCLUDE pInclude, LPCSTR pSkipConstants, DWORD Flags,
                                  LPD3DXEFFECTPOOL pPool, LPD3DXEFFECT* ppEffect, LPD3DXBUFFER* ppCompilationErrors);

// ---- Sprites and fonts ---------------------------------------------------------------
#define D3DXSPRITE_DONOTSAVESTATE (1 << 0)
#define D3DXSPRITE_DONOTMODIFY_RENDERSTATE (1 << 1)
#define D3DXSPRITE_OBJECTSPACE (1 << 2)
#define D3DXSPRITE_BILLBOARD (1 << 3)
#define D3DXSPRITE_ALPHABLEND (1 << 4)
// The sort flags change the order in which batched sprites are drawn. Sorting by texture saves
// texture switches but loses the call order, so overlapping transparent sprites usually need
// back-to-front sorting.
#define D3DXSPRITE_SORT_TEXTURE (1 << 5)
#define D3DXSPRITE_SORT_DEPTH_FRONTTOBACK (1 << 6)
#define D3DXSPRITE_SORT_DEPTH_BACKTOFRONT (1 << 7)

struct ID3DXSprite : public IUnknown {
  virtual HRESULT GetDevice(LPDIRECT3DDEVICE9* ppDevice) = 0;
  virtual HRESULT Begin(DWORD Flags) = 0;
  // A null pSrcRect means the whole texture, and a null pCenter or pPosition means the origin.
  // Color multiplies the texture, so 0xFFFFFFFF draws it unchanged.
  virtual HRESULT Draw(LPDIRECT3DTEXTURE9 pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
                       const D3DXVECTOR3* pPosition, D3DCOLOR Color) = 0;
  // Draw calls are batched; this sends the batch without ending the sprite. Use it before changing
  // device state that should affect only later sprites.
  virtual HRESULT Flush() = 0;
  virtual HRESULT End() = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
};
typedef ID3DXSprite* LPD3DXSPRITE;

HRESULT WINAPI D3DXCreateSprite(LPDIRECT3DDEVICE9 pDevice, LPD3DXSPRITE* ppSprite);

struct ID3DXFont : public IUnknown {
  virtual HRESULT GetDevice(LPDIRECT3DDEVICE9* ppDevice) = 0;
  // Draws Count characters of pString (-1: up to the terminating NUL) in the rectangle,
  // through pSprite when given; returns the height of the text drawn, 0 on failure.
  virtual INT DrawTextW(LPD3DXSPRITE pSprite, LPCWSTR pString, INT Count, LPRECT pRect, DWORD Format,
                        D3DCOLOR Color) = 0;
  // As the wide version, but Count is in bytes of the narrow string, which in a multi-byte
  // encoding can exceed the number of characters shown. With DT_CALCRECT the rectangle is resized
  // to fit and nothing is drawn, so pRect must be writable.
  virtual INT DrawTextA(LPD3DXSPRITE pSprite, LPCSTR pString, INT Count, LPRECT pRect, DWORD Format,
                        D3DCOLOR Color) = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
};
typedef ID3DXFont* LPD3DXFONT;

// The face name resolves through fontconfig ("Arial" finds a metric-compatible face);
// Height is the character height in pixels.
HRESULT WINAPI D3DXCreateFontW(LPDIRECT3DDEVICE9 pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels,
                               BOOL Italic, DWORD CharSet, DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily,
                               LPCWSTR pFaceName, LPD3DXFONT* ppFont);
