#pragma once
// Reference counting of the DirectDraw-style objects of both display back-ends: whoever creates or is
// handed an object holds one reference and gives it back with Release; the last Release destroys it.

#include <cstdint>

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  uint32_t AddRef() { return ++references_; }
  uint32_t Release() {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~RefCounted() = default;

 private:
  uint32_t references_ = 1;
};

// Releases `object` when there is one and forgets it.
template <class T>
void ReleaseAndClear(T*& object) {
  if (object) object->Release();
  object = nullptr;
}
