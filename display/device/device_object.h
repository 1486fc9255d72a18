#pragma once
// Reference counting of the device layer's objects: whoever creates or is handed an object holds one
// reference and gives it back with Release; the last Release destroys it.

#include <cstdint>

class DeviceObject {
 public:
  DeviceObject() = default;
  DeviceObject(const DeviceObject&) = delete;
  DeviceObject& operator=(const DeviceObject&) = delete;

  uint32_t AddRef() { return ++references_; }
  uint32_t Release() {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~DeviceObject() = default;

 private:
  uint32_t references_ = 1;
};

// Releases `object` when there is one and forgets it.
template <class T>
void ReleaseAndClear(T*& object) {
  if (object) object->Release();
  object = nullptr;
}
