/*
 * Names the recorded objects, finds them by address or name, and writes their calls to the shared
 * log. Reference counting goes through Log, which also notes calls made on an object already
 * released.
 */
#include "recorder.h"

#include <d3d9.h>

#include <algorithm>

std::string Recorder::NewName(std::string_view kind) {
  // Each kind counts on its own from 1: "Mesh" twice gives "Mesh#1" and "Mesh#2".
  auto counter = counters_.find(kind);
  if (counter == counters_.end()) counter = counters_.emplace(std::string(kind), 0).first;
  return std::string(kind) + "#" + std::to_string(++counter->second);
}

RecordedObject* Recorder::Find(const void* address) const {
  auto found = objects_.find(address);
  return found == objects_.end() ? nullptr : found->second;
}

RecordedObject* Recorder::Newest(const std::string& name) const {
  // Searched from the back, so the last one added wins where names repeat.
  for (auto object = owned_.rbegin(); object != owned_.rend(); ++object)
    if ((*object)->Name() == name) return object->get();
  return nullptr;
}

std::string Recorder::NameOf(const void* object) const {
  if (!object) return "NULL";
  if (object == device) return "device";
  RecordedObject* found = Find(object);
  return found ? found->Name() : "unknown";
}

std::vector<std::string> Recorder::LiveObjects() const {
  std::vector<std::string> names;
  for (const auto& [address, object] : objects_)
    if (!object->Released()) names.push_back(object->Name());
  // The map is walked by address, which can vary between runs; sorting gives a stable order.
  std::sort(names.begin(), names.end());
  return names;
}

void RecordedObject::Log(const std::string& call) {
  std::string line = name_ + "." + call;
  // Must come before the line is moved into the log.
  if (Released()) recorder_.NoteMisuse(line + " after release");
  recorder_.log.Add(std::move(line));
}

void Recorder::CheckDrawInScene(std::string_view draw) {
  if (!inScene) NoteMisuse(std::string(draw) + " outside BeginScene/EndScene");
}

unsigned long RecordedObject::AddReference() {
  Log("AddRef()");
  return ++references_;
}

unsigned long RecordedObject::ReleaseReference() {
  // Logged before the count drops, so the final release counts as a proper call and only a further
  // one as misuse.
  Log("Release()");
  if (references_ == 0) return 0;  // already noted as a misuse by Log
  if (--references_ == 0) LastReferenceReleased();
  return references_;
}

HRESULT RecordedObject::AnswerDevice(IDirect3DDevice9** ppDevice) {
  Log("GetDevice()");
  if (!ppDevice) return D3DERR_INVALIDCALL;
  *ppDevice = recorder_.device;
  if (!recorder_.device) return D3DERR_INVALIDCALL;
  // As COM requires, the caller gets a reference of its own to release.
  recorder_.device->AddRef();
  return D3D_OK;
}

std::string Call(std::string_view name, std::initializer_list<std::string> arguments) {
  std::string text(name);
  text += '(';
  bool first = true;
  for (const std::string& argument : arguments) {
    if (!first) text += ", ";
    text += argument;
    first = false;
  }
  return text + ')';
}
