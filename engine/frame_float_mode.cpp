#include "engine/frame_float_mode.h"

#include <cfenv>

void SetFrameFloatingPointMode() {
  // feholdexcept installs the non-stop mode for every exception; what it saves is not needed here.
  std::fenv_t previous;
  std::feholdexcept(&previous);
  std::fesetround(FE_UPWARD);
}
