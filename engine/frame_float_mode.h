#pragma once
// The floating-point mode every frame runs in: rounding toward plus infinity, every exception masked.
// Explicit float-to-integer casts truncate whatever the mode; the mode only governs rounding arithmetic.

// Sets the frame mode on the calling thread.
void SetFrameFloatingPointMode();
