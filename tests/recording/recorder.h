// recorder.h — what the recording device and every object it made share: the call log,
// the names of live objects and the misuses seen.
//
// Every recording object registers its address and name here, so any call that passes an
// object (SetTexture(0, tex)) logs the object's name, "NULL" for none. Objects stay in
// memory until the recorder goes, even after their last Release: a call on a released
// object is logged and noted in Misuses() instead of touching freed memory, so a test can
// assert that nothing used an object after releasing it.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "call_log.h"

class RecordedObject;

struct IDirect3DDevice9;

class Recorder {
 public:
  CallLog log;
  IDirect3DDevice9* device = nullptr;  // what the objects' GetDevice answer
  // Open device scenes: the device's BeginScene and a render-to-surface's BeginScene
  // both open one, as in D3DX.
  bool inScene = false;
  int scenesEnded = 0;

  // "texture#1", "texture#2", ...: a fresh name for an object of that kind.
  std::string NewName(std::string_view kind);
  std::string NameOf(const void* object) const;  // "NULL", the name, or "unknown"

  // Takes ownership of an object made for the program; it lives as long as the recorder.
  template <typename T>
  T* Keep(std::unique_ptr<T> object) {
    T* raw = object.get();
    owned_.push_back(std::move(object));
    return raw;
  }

  void Register(const void* address, RecordedObject* object) { objects_[address] = object; }
  void Unregister(const void* address) { objects_.erase(address); }
  RecordedObject* Find(const void* address) const;
  RecordedObject* Newest(const std::string& name) const;  // newest kept object of that name

  // Names of the objects whose references have not all been released, sorted.
  std::vector<std::string> LiveObjects() const;

  void NoteMisuse(std::string what) { misuses_.push_back(std::move(what)); }
  // Notes "<draw> outside BeginScene/EndScene" unless a scene is open.
  void CheckDrawInScene(std::string_view draw);
  const std::vector<std::string>& Misuses() const { return misuses_; }

 private:
  std::map<std::string, int, std::less<>> counters_;
  std::map<const void*, RecordedObject*> objects_;
  std::vector<std::unique_ptr<RecordedObject>> owned_;
  std::vector<std::string> misuses_;
};

// The part of every recording object that is not its interface: name, references, log.
class RecordedObject {
 public:
  RecordedObject(Recorder& recorder, std::string name) : recorder_(recorder), name_(std::move(name)) {}
  virtual ~RecordedObject() = default;
  RecordedObject(const RecordedObject&) = delete;
  RecordedObject& operator=(const RecordedObject&) = delete;

  const std::string& Name() const { return name_; }
  void Rename(std::string name) { name_ = std::move(name); }
  bool Released() const { return references_ == 0; }
  // For the parts an object owns (a mesh's buffers): they go with it, unlogged.
  void ReleaseQuietly() {
    if (references_ > 0) --references_;
  }
  unsigned long References() const { return references_; }

 protected:
  // Logs "name.call" and notes a misuse when the object was already released.
  void Log(const std::string& call);
  unsigned long AddReference();
  unsigned long ReleaseReference();
  virtual void LastReferenceReleased() {}
  std::string NameOf(const void* object) const { return recorder_.NameOf(object); }
  HRESULT AnswerDevice(IDirect3DDevice9** ppDevice);  // GetDevice: the recorder's device
  Recorder& recorder() const { return recorder_; }

 private:
  Recorder& recorder_;
  std::string name_;
  unsigned long references_ = 1;
};

// Glue between an interface and RecordedObject: the interface comes first, so the
// object's address is the interface pointer's, and the IUnknown calls are answered here.
template <typename Interface>
class Recording : public Interface, public RecordedObject {
 public:
  Recording(Recorder& recorder, std::string name) : RecordedObject(recorder, std::move(name)) {
    recorder.Register(static_cast<Interface*>(this), this);
  }
  ~Recording() override { recorder().Unregister(static_cast<Interface*>(this)); }

  HRESULT QueryInterface(REFIID, void** ppvObject) override {
    if (ppvObject) *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return AddReference(); }
  ULONG Release() override { return ReleaseReference(); }
};

// For the interfaces that have GetDevice (every resource and D3DX object).
template <typename Interface>
class RecordingWithDevice : public Recording<Interface> {
 public:
  using Recording<Interface>::Recording;
  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override { return this->AnswerDevice(ppDevice); }
};

// "Name(a, b, c)": the text of a call with its arguments.
std::string Call(std::string_view name, std::initializer_list<std::string> arguments = {});
