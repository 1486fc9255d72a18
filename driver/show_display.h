#pragma once
// The display of the chosen render mode as the show drives it: created once the window exists, set up
// for the current windowed setting (again after every Alt+Enter), bracketing every frame as the
// Renderer's FrameTarget, released at shut-down or after a failed start. Three kinds: the software path
// (driver/software_show_display.h), the hardware path (driver/hardware_show_display.h) and an offscreen
// frame for the offline tools and the tests (driver/offscreen_show_display.h).

#include "display/display_config.h"
#include "engine/frame_target.h"
#include "images/hardware_services.h"
#include "platform/window_host.h"
#include "raster/draw_frame.h"

struct RasterTarget;
struct Renderer;

class ShowDisplay : public FrameTarget {
 public:
  // The DirectDraw object of the chosen driver (none: the primary display); false when it cannot be made.
  virtual bool Create(const Guid* driver) = 0;
  // Builds the display at the target's render size and points the target at its span buffer. False when
  // a step fails; what was made by then stays for Release.
  virtual bool Setup(bool windowed, RasterTarget& target) = 0;
  virtual void Release(RasterTarget& target) = 0;
  // Releases the DirectDraw object and forgets it.
  virtual void Destroy() = 0;
  // The presentation rectangles the window keeps current when it moves; none when there are none.
  virtual WindowRect* SourceRect() = 0;
  virtual WindowRect* DestRect() = 0;
  // The message box of a failed start.
  virtual void ReportStartFailure() = 0;
  // The device's fog off once the scene that wanted it has played (only a device has fog of its own).
  virtual void SwitchOffFog() {}
  // Makes the renderer frame, draw and upload with this display: its frame target, its drawer and its
  // hardware services (none without a device).
  void AttachTo(Renderer& renderer);

 protected:
  // What draws the frames it shows: the software rasterizer, unless the display has a device.
  virtual FrameDrawer& Drawer() { return softwareDrawer_; }
  virtual const HardwareServices* Hardware() { return nullptr; }

 private:
  SoftwareFrameDrawer softwareDrawer_;
};
