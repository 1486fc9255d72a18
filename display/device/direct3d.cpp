/*
 * Answers z-buffer format queries from the display driver when there is one, otherwise from GL's
 * own list, and builds the 3D device on a render surface.
 */
#include "display/device/direct3d.h"

#include "display/device/direct3d_device.h"
#include "display/device/direct_draw.h"
#include "display/device/gl_formats.h"
#include "display/device/surface.h"

Direct3D::~Direct3D() {
  directDraw_->Release();
}

HRESULT Direct3D::EnumZBufferFormats(const Guid& device, FormatCallback callback, void* context) {
  if (DisplayDriver* driver = directDraw_->driver())
    return driver->EnumZBufferFormats(device, callback, context) ? DD_OK : DDERR_GENERIC;
  ReportFormats(GlZBufferFormats(), callback, context);
  return DD_OK;
}

HRESULT Direct3D::CreateDevice(const Guid& device, DirectDrawSurface* target, Direct3DDevice** created) {
  *created = nullptr;
  if (!target || target->kind() != SurfaceKind::RENDER) return DDERR_INVALIDPARAMS;
  auto* made = new Direct3DDevice(directDraw_->gl(), target, directDraw_->driver(), device);
  // Create can fail after the constructor has referenced the target; releasing the sole reference
  // destroys the device and gives that back.
  if (!made->Create()) {
    made->Release();
    return DDERR_GENERIC;
  }
  *created = made;
  return DD_OK;
}
