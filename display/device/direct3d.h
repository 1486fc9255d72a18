#pragma once
// The Direct3D-style side of a DirectDraw object: the z-buffer formats of a device and the creation of
// the device on a 3D render surface.

#include "display/ddraw_types.h"
#include "display/display_source.h"
#include "display/ref_counted.h"

class DirectDraw;
struct DirectDrawSurface;
class Direct3DDevice;

class Direct3D final : public RefCounted {
 public:
  explicit Direct3D(DirectDraw* directDraw) : directDraw_(directDraw) {}

  // Reports every depth format of the device; always goes on to the end unless the callback stops.
  HRESULT EnumZBufferFormats(const Guid& device, FormatCallback callback, void* context);
  // A device that draws into `target`, a 3D surface (with its attached z-buffer, if any).
  HRESULT CreateDevice(const Guid& device, DirectDrawSurface* target, Direct3DDevice** created);

 private:
  ~Direct3D() override;
  DirectDraw* directDraw_;  // holds a reference
};
