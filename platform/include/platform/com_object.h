// com_object.h — the reference counting every platform object shares.
//
// Use: class Sprite final : public ComObject<ID3DXSprite> { ... };  `new Sprite(...)`
// starts with one reference, Release() deletes it at zero. QueryInterface answers no
// interface: the program only ever holds the pointer it was given. Single-threaded, like
// the rest of the platform's graphics.
#pragma once

#include <windows.h>

template <typename Interface>
class ComObject : public Interface {
 public:
  HRESULT QueryInterface(REFIID, void** ppvObject) override {
    if (ppvObject) *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ULONG references_ = 1;
};
