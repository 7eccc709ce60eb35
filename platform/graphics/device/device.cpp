/*
 * Runs the device's life from its GL objects and back buffer to its teardown, shows the finished
 * picture in the window, and offers free functions that reach the device through its Direct3D
 * interface. Initialize must follow construction, since it makes the GL objects and then the back
 * buffer, whose creation also puts all state back to its defaults; Reset takes that same path.
 * Drawing state is shared through dirty flags: whatever disturbs the GL marks what the next draw
 * must send again. The device's end has two steps: the last Release frees the GL objects, but the
 * C++ object stays until its last registered child is gone.
 */
#include "device.h"

#include <SDL.h>
#include <platform/device_control.h>
#include <platform/report.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "calm/calm_pass.h"
#include "gl/gl_objects.h"
#include "resources/surface.h"
#include "resources/texture.h"
#include "resources/vertex_buffer.h"

namespace {

// {00000000-0000-0000-C000-000000000046}
constexpr GUID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {D0223B96-BF7A-43fd-92BD-A43B0D82B9EB}
constexpr GUID kIidDirect3DDevice9 = {0xd0223b96, 0xbf7a, 0x43fd, {0x92, 0xbd, 0xa4, 0x3b, 0x0d, 0x82, 0xb9, 0xeb}};

int g_forcedSamples = 0;  // ForceDeviceMultisampling's count, for devices created later

// The forced count, within what the GL offers (one report line when it offers fewer).
GLsizei SamplesToUse() {
  // A count of 0 means no multisampling, so a forced 1 or a negative number ends up there as well.
  if (g_forcedSamples <= 1) return 0;
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  if (most >= g_forcedSamples) return g_forcedSamples;
  Report("Direct3D device", std::to_string(g_forcedSamples) + " samples a pixel asked for; this OpenGL offers " +
                                (most > 1 ? std::to_string(most) + ", so it uses those" : "none, so it draws without"));
  return most > 1 ? most : 0;
}

}  // namespace

void RegisterDeviceChild(GlDevice& device, const void* child, ChildKind kind) {
  device.RegisterChild(child, kind);
}
void UnregisterDeviceChild(GlDevice& device, const void* child) {
  device.UnregisterChild(child);
}

// The reference added here belongs to the caller, who must release it.
HRESULT GetChildDevice(GlDevice& device, IDirect3DDevice9** ppDevice) {
  if (!ppDevice) return D3DERR_INVALIDCALL;
  device.AddRef();
  *ppDevice = &device;
  return D3D_OK;
}

// Makes no GL calls; it only takes a hold on the Direct3D object, which the destructor gives back.
GlDevice::GlDevice(IDirect3D9* direct3d, HWND window, D3DDEVTYPE type, DWORD behaviorFlags)
    : direct3d_(direct3d), window_(window), type_(type), behaviorFlags_(behaviorFlags) {
  direct3d_->AddRef();
}

// Reached through `delete this` once no children are left; Destroy has freed the GL objects by
// then.
GlDevice::~GlDevice() {
  direct3d_->Release();
}

// The shadowed GL state is forgotten first, because nothing is known yet of what the context has
// bound. The sample count must be settled before the back buffer is made, and it stays the same
// through later Resets.
HRESULT GlDevice::Initialize(D3DPRESENT_PARAMETERS& parameters) {
  cache_.Invalidate();
  glGenVertexArrays(1, &vertexArray_);
  GlObjectsMade(GlObject::kVertexArray);
  cache_.BindVertexArray(vertexArray_);
  glGenBuffers(1, &streamBuffer_);
  GlObjectsMade(GlObject::kBuffer);
  glGenSamplers(GLsizei(samplers_.size()), samplers_.data());
  GlObjectsMade(GlObject::kSampler, int64_t(samplers_.size()));
  // Each sampler object stays on its own unit, so code that binds another there has to put this
  // one back, as DrawPicture does for unit 0.
  for (int unit = 0; unit < kStageCount; ++unit) glBindSampler(GLuint(unit), samplers_[unit]);
  // Direct3D's rasteriser: no dithering; multisampling only where it is forced.
  glDisable(GL_DITHER);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  samples_ = SamplesToUse();
  return CreateBackBuffer(parameters);
}

// Makes both new surfaces before it touches any member, so a failure leaves the old buffers,
// parameters and state as they were. The request is copied, and the sizes and format actually used
// are kept in parameters_.
HRESULT GlDevice::CreateBackBuffer(const D3DPRESENT_PARAMETERS& requested) {
  D3DPRESENT_PARAMETERS parameters = requested;
  // One zero dimension is enough to take both from the window. They are kept to at least 1, since
  // a window may have no drawable area.
  if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0) {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(reinterpret_cast<SDL_Window*>(window_), &width, &height);
    parameters.BackBufferWidth = UINT(std::max(width, 1));
    parameters.BackBufferHeight = UINT(std::max(height, 1));
  }
  if (parameters.BackBufferFormat != D3DFMT_A8R8G8B8) parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  if (parameters.BackBufferCount == 0) parameters.BackBufferCount = 1;
  GlSurface* backBuffer = GlSurface::CreateBuffer(*this, GlSurface::Kind::kColorBuffer, parameters.BackBufferWidth,
                                                  parameters.BackBufferHeight, parameters.BackBufferFormat, samples_);
  if (!backBuffer) {
    Report("Direct3D device", "the back buffer size or format cannot be made");
    return D3DERR_INVALIDCALL;
  }
  GlSurface* depth = nullptr;
  if (parameters.EnableAutoDepthStencil) {
    depth = GlSurface::CreateBuffer(*this, GlSurface::Kind::kDepthStencil, parameters.BackBufferWidth,
                                    parameters.BackBufferHeight, parameters.AutoDepthStencilFormat, samples_);
    if (!depth) {
      // Nothing is bound yet, so the new back buffer's only reference is the one from its
      // creation.
      backBuffer->Release();
      Report("Direct3D device", "the automatic depth buffer format is not one we make");
      return D3DERR_INVALIDCALL;
    }
  }
  // The device keeps these by its holds alone.
  Rebind(backBuffer_, backBuffer);
  backBuffer->Release();
  // A null depth also lets go of the automatic depth buffer of an earlier call.
  Rebind(autoDepthStencil_, depth);
  if (depth) depth->Release();
  parameters_ = parameters;
  RestoreDefaults();
  return D3D_OK;
}

// Expects backBuffer_, autoDepthStencil_ and parameters_ to be the new ones already. The state
// gets its defaults before the uniforms are derived from it; the other way round they would be
// computed from the old state.
void GlDevice::RestoreDefaults() {
  UnbindResources();
  Rebind(renderTarget_, backBuffer_);
  Rebind(depthStencil_, autoDepthStencil_);
  state_.SetDefaults(autoDepthStencil_ != nullptr, parameters_.BackBufferWidth, parameters_.BackBufferHeight);
  uniforms_.vertexConstants.fill({});
  uniforms_.pixelConstants.fill({});
  uniforms_.vertexConstantsUsed = uniforms_.pixelConstantsUsed = 0;
  uniforms_.UpdateTransforms(state_);
  uniforms_.UpdateLighting(state_);
  uniforms_.UpdateFog(state_);
  uniforms_.UpdatePixel(state_);
  uniforms_.UpdateViewport(state_);
  // These three groups have no Update call here, so they are bumped by hand.
  uniforms_.Bump(kTextureMatrixGroup);
  uniforms_.Bump(kVertexConstantGroup);
  uniforms_.Bump(kPixelConstantGroup);
  inScene_ = false;
  InvalidateAll();
}

// Makes the next draw send everything again. The layoutFvf_ value stands for no known vertex
// layout, as in ForgetBuffer, and program_ is cleared so that it is chosen anew.
void GlDevice::InvalidateAll() {
  programDirty_ = outputDirty_ = framebufferDirty_ = viewportDirty_ = true;
  samplerDirty_ = textureDirty_ = 0xff;
  layoutFvf_ = 0xffffffff;
  program_ = nullptr;
}

// Lets go of what the program bound for drawing but leaves the render targets alone, since
// RestoreDefaults sets those itself right after.
void GlDevice::UnbindResources() {
  for (GlTexture*& texture : textures_) Rebind(texture, nullptr);
  Rebind(stream_, nullptr);
  streamOffset_ = streamStride_ = 0;
  Rebind(indices_, nullptr);
  Rebind(vertexShader_, nullptr);
  Rebind(pixelShader_, nullptr);
}

void GlDevice::DropBindings() {
  UnbindResources();
  Rebind(renderTarget_, nullptr);
  Rebind(depthStencil_, nullptr);
  Rebind(backBuffer_, nullptr);
  Rebind(autoDepthStencil_, nullptr);
  Rebind(keptFrame_, nullptr);
}

// The map from address to kind is what Find checks, so a pointer that is not a live child of the
// expected kind yields null.
void GlDevice::RegisterChild(const void* child, ChildKind kind) {
  children_[child] = kind;
}

// May delete the device, so a caller must not touch it after this returns unless it knows that the
// device is still held.
void GlDevice::UnregisterChild(const void* child) {
  children_.erase(child);
  if (destroying_ && children_.empty()) delete this;
}

// Both accepted ids give the same pointer with a new reference; any other id sets the output to
// null.
HRESULT GlDevice::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  if (riid == kIidUnknown || riid == kIidDirect3DDevice9) {
    AddRef();
    *ppvObject = this;
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG GlDevice::AddRef() {
  return ++references_;
}

ULONG GlDevice::Release() {
  // The object can outlive its last reference while children remain, and a further Release then
  // must not wrap the count round.
  if (references_ == 0) return 0;
  // The count is copied to a local because Destroy may delete this object before the return.
  ULONG left = --references_;
  if (left == 0) Destroy();
  return left;
}

// Frees everything the device owns in the GL, in an order that matters: bindings go first, and the
// current program is put down before the cache of programs is cleared. Each deletion is also
// reported to the object counts, which would otherwise show a leak in LiveGlObjects.
void GlDevice::Destroy() {
  // Objects the program still holds keep the device until they go; those bound only
  // to the device go now.
  DropBindings();
  cache_.UseProgram(0);
  programs_.Clear();
  pictureQuad_.reset();
  fragments_.reset();
  profile_.reset();
  calm_.reset();
  DeleteReadbacks();
  glDeleteSamplers(GLsizei(samplers_.size()), samplers_.data());
  GlObjectsDeleted(GlObject::kSampler, int64_t(samplers_.size()));
  glDeleteBuffers(1, &streamBuffer_);
  GlObjectsDeleted(GlObject::kBuffer);
  glDeleteVertexArrays(1, &vertexArray_);
  GlObjectsDeleted(GlObject::kVertexArray);
  cache_.Invalidate();
  // Set only now because DropBindings can make children unregister; with the flag already up, the
  // last of them would delete the device in the middle of this function.
  destroying_ = true;  // from here the last object to go takes the device with it
  if (children_.empty()) delete this;
}

// No lost state is ever reported, so a program polling here is never told to Reset.
HRESULT GlDevice::TestCooperativeLevel() {
  return D3D_OK;
}

HRESULT GlDevice::GetDirect3D(IDirect3D9** ppD3D9) {
  if (!ppD3D9) return D3DERR_INVALIDCALL;
  direct3d_->AddRef();
  *ppD3D9 = direct3d_;
  return D3D_OK;
}

HRESULT GlDevice::GetDeviceCaps(D3DCAPS9* pCaps) {
  return direct3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, type_, pCaps);
}

HRESULT GlDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) {
  if (!pParameters) return D3DERR_INVALIDCALL;
  *pParameters = {D3DADAPTER_DEFAULT, type_, window_, behaviorFlags_};
  return D3D_OK;
}

// Success returns the size and format really used, so a request of 0 x 0 comes back as the
// window's size, and all device state is at its defaults again. On failure the caller's structure
// is unchanged.
HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
  if (!pPresentationParameters) return D3DERR_INVALIDCALL;
  HRESULT result = CreateBackBuffer(*pPresentationParameters);
  if (SUCCEEDED(result)) {
    pPresentationParameters->BackBufferWidth = parameters_.BackBufferWidth;
    pPresentationParameters->BackBufferHeight = parameters_.BackBufferHeight;
    pPresentationParameters->BackBufferFormat = parameters_.BackBufferFormat;
  }
  return result;
}

// The rectangles, the other window and the dirty region are ignored: the whole back buffer is
// always shown in the device's own window. Suppressed drawing counts as success, without a buffer
// swap.
HRESULT GlDevice::Present(const RECT*, const RECT*, HWND, const void*) {
  if (drawingSuppressed_ || !backBuffer_) return D3D_OK;
  auto* window = reinterpret_cast<SDL_Window*>(window_);
  int drawableWidth = 0, drawableHeight = 0;
  SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
  int width = int(backBuffer_->Width()), height = int(backBuffer_->Height());
  // Fit the picture in the window with its aspect kept; the rest stays black.
  int fittedWidth = drawableWidth, fittedHeight = drawableHeight;
  // Compares the aspects by cross-multiplying, in 64 bits so that large sizes cannot overflow. An
  // 800 x 600 picture in a 1920 x 1080 window gives 1152000 > 864000, so the width becomes 1080 *
  // 800 / 600 = 1440 and x is 240, leaving a bar on either side.
  if (int64_t(drawableWidth) * height > int64_t(drawableHeight) * width)
    fittedWidth = int(int64_t(drawableHeight) * width / height);
  else
    fittedHeight = int(int64_t(drawableWidth) * height / width);
  int x = (drawableWidth - fittedWidth) / 2, y = (drawableHeight - fittedHeight) / 2;

  if (profile_) profile_->Begin(0);
  const GLuint picture = backBuffer_->PictureTexture();
  cache_.BindDrawFramebuffer(0);
  // glClear obeys the scissor and the colour mask, so the program's own settings could leave old
  // pixels in the bars. DrawPicture marks the output state dirty, which brings those settings back
  // at the next draw.
  cache_.Enable(GL_SCISSOR_TEST, false);
  cache_.ColorMask(0xf);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Drawn, not blitted: a driver may make the window's framebuffer multisampled, and no
  // scaled blit (on ES none at all) may go there. Our rows are stored top first; the
  // window's start at the bottom.
  DrawPicture(picture, {x, y, fittedWidth, fittedHeight}, true, fittedWidth != width || fittedHeight != height);
  SDL_GL_SwapWindow(window);
  if (profile_) profile_->EndPresent();
  return D3D_OK;
}

// Only buffer 0 of swap chain 0 can be had. The output is null on any later failure, and on
// success the caller owns a reference.
HRESULT GlDevice::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE,
                                IDirect3DSurface9** ppBackBuffer) {
  if (!ppBackBuffer) return D3DERR_INVALIDCALL;
  *ppBackBuffer = nullptr;
  if (iSwapChain != 0 || iBackBuffer != 0 || !backBuffer_) return D3DERR_INVALIDCALL;
  backBuffer_->AddRef();
  *ppBackBuffer = backBuffer_;
  return D3D_OK;
}

// Scenes do not nest: a second begin without an end fails, as does an end without a begin.
HRESULT GlDevice::BeginScene() {
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT GlDevice::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

// Puts the vertex array and the first sampler back at once, but only flags the framebuffer, output
// states and viewport, which the next draw applies.
void GlDevice::DrawPicture(GLuint texture, const PictureArea& area, bool flipRows, bool smooth) {
  if (!pictureQuad_) pictureQuad_ = std::make_unique<PictureQuad>();
  pictureQuad_->Draw(cache_, texture, area, flipRows, smooth);
  // The quad's program, vertex array, texture and switches were its own.
  cache_.BindVertexArray(vertexArray_);
  glBindSampler(0, samplers_[0]);
  framebufferDirty_ = outputDirty_ = viewportDirty_ = true;
}

// program_ may point at a program built from this shader, so it is cleared before the cache drops
// such programs. This happens whichever program is current, at the cost of choosing it again.
void GlDevice::ForgetShader(uint64_t serial) {
  cache_.UseProgram(0);
  program_ = nullptr;
  programDirty_ = true;
  programs_.ForgetShader(serial);
}

FragmentTotals GlDevice::FragmentsWritten() {
  // WebGL counts no samples, only whether any passed.
  if (!GlIsDesktop()) return {};
  // Counting starts with the first question, so a device nobody asks pays nothing.
  if (!fragments_) fragments_ = std::make_unique<FragmentCounter>();
  return fragments_->Resolve();
}

// A second call before FinishDrawProfile throws away the profile under way and starts a new one.
void GlDevice::BeginDrawProfile() {
  profile_ = std::make_unique<DrawProfile>(parameters_.BackBufferWidth, parameters_.BackBufferHeight);
}

// Without a profile under way this returns an empty record.
DrawProfileRecord GlDevice::FinishDrawProfile() {
  if (!profile_) return {};
  DrawProfileRecord record = profile_->Record();
  profile_.reset();
  return record;
}

namespace {

// Gives null for a null pointer or another implementation of the interface; the functions below
// then do nothing or return zero, false or an empty value.
GlDevice* AsGlDevice(IDirect3DDevice9* device) {
  return dynamic_cast<GlDevice*>(device);
}

}  // namespace

void ForceDeviceMultisampling(int samples) {
  g_forcedSamples = samples;
}

void SetDrawingSuppressed(IDirect3DDevice9* device, bool suppressed) {
  if (GlDevice* glDevice = AsGlDevice(device)) glDevice->SetDrawingSuppressed(suppressed);
}

// Shares one counter with DeviceTextureTaps, so the first call of either starts the counting for
// both. On WebGL the answer stays 0.
uint64_t DeviceSamplesPassed(IDirect3DDevice9* device) {
  GlDevice* glDevice = AsGlDevice(device);
  return glDevice ? glDevice->FragmentsWritten().fragments : 0;
}

uint64_t DeviceTextureTaps(IDirect3DDevice9* device) {
  GlDevice* glDevice = AsGlDevice(device);
  return glDevice ? glDevice->FragmentsWritten().taps : 0;
}

#ifdef __EMSCRIPTEN__
// WebGL's own GL_RENDERER is the browser's ("WebKit WebGL"); the GPU's name comes from
// WEBGL_debug_renderer_info where the browser allows it. Its length, or 0 without it.
EM_JS(int, UnmaskedWebGlRenderer, (char* out, int size), {
  var info = GLctx.getExtension('WEBGL_debug_renderer_info');
  var name = info ? GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL) : '';
  if (!name) return 0;
  stringToUTF8(name, out, size);
  return lengthBytesUTF8(name);
});
#endif

// The device is only checked to be ours; the strings come from whichever GL context is current.
std::string DeviceRendererName(IDirect3DDevice9* device) {
  if (!AsGlDevice(device)) return {};
#ifdef __EMSCRIPTEN__
  char unmasked[256];
  // The length serves only as a yes or no, so a name too long for the buffer is cut short but
  // still used.
  if (UnmaskedWebGlRenderer(unmasked, sizeof(unmasked)) > 0) return unmasked;
  // Without it the browser's GL strings are all there is to say.
  const GLubyte* version = glGetString(GL_VERSION);
  const GLubyte* masked = glGetString(GL_RENDERER);
  // glGetString may return null, from which a std::string must not be built.
  return std::string(masked ? reinterpret_cast<const char*>(masked) : "WebGL") + " (" +
         (version ? reinterpret_cast<const char*>(version) : "") + ")";
#else
  const GLubyte* name = glGetString(GL_RENDERER);
  return name ? reinterpret_cast<const char*>(name) : "";
#endif
}

// Sums counts kept for the whole process, not for one device. Only objects announced through
// GlObjectsMade and GlObjectsDeleted are in it.
int64_t LiveGlObjects() {
  int64_t total = 0;
  for (int64_t count : GlObjectCounts()) total += count;
  return total;
}

// Lists kinds with a count of zero as well, as name and number pairs parted by commas.
std::string LiveGlObjectsByKind() {
  std::string text;
  for (int kind = 0; kind < kGlObjectKinds; ++kind)
    text += (text.empty() ? "" : ", ") + std::string(GlObjectName(GlObject(kind))) + " " +
            std::to_string(GlObjectCounts()[size_t(kind)]);
  return text;
}

void BeginDrawProfile(IDirect3DDevice9* device) {
  if (GlDevice* glDevice = AsGlDevice(device)) glDevice->BeginDrawProfile();
}

DrawProfileRecord FinishDrawProfile(IDirect3DDevice9* device) {
  GlDevice* glDevice = AsGlDevice(device);
  return glDevice ? glDevice->FinishDrawProfile() : DrawProfileRecord();
}

// The device keeps the pointer, not a copy, so the text must stay alive until another label or
// null replaces it.
void SetDeviceDrawLabel(IDirect3DDevice9* device, const char* label) {
  if (GlDevice* glDevice = AsGlDevice(device)) glDevice->SetDrawLabel(label);
}

void LabelDeviceTexture(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture, const std::string& label) {
  GlDevice* glDevice = AsGlDevice(device);
  if (!glDevice) return;
  // Find looks the pointer up among the live children before it is used, so a texture of another
  // device is ignored.
  if (GlTexture* found = glDevice->Find<GlTexture>(texture, ChildKind::kTexture)) found->SetLabel(label);
}

// An empty result can mean that the last shader compiled or that the device is not ours.
std::string LastShaderCompileLog(IDirect3DDevice9* device) {
  GlDevice* glDevice = AsGlDevice(device);
  return glDevice ? glDevice->ShaderCompileLog() : std::string();
}

bool BeginBackBufferReadback(IDirect3DDevice9* device) {
  GlDevice* glDevice = AsGlDevice(device);
  return glDevice && glDevice->BeginBackBufferReadback();
}

// The outputs are left untouched when the device is not ours.
bool FinishBackBufferReadback(IDirect3DDevice9* device, UINT& width, UINT& height, std::vector<uint8_t>& bgra) {
  GlDevice* glDevice = AsGlDevice(device);
  return glDevice && glDevice->FinishBackBufferReadback(width, height, bgra);
}

bool KeepBackBuffer(IDirect3DDevice9* device) {
  GlDevice* glDevice = AsGlDevice(device);
  return glDevice && glDevice->KeepBackBuffer();
}

bool RestoreBackBuffer(IDirect3DDevice9* device) {
  GlDevice* glDevice = AsGlDevice(device);
  return glDevice && glDevice->RestoreBackBuffer();
}

bool CalmBackBuffer(IDirect3DDevice9* device, double seconds) {
  GlDevice* glDevice = AsGlDevice(device);
  return glDevice && glDevice->CalmBackBuffer(seconds);
}
