#pragma once
// The OpenGL 3.3 core entry points the device layer calls, bound at link time to the vendor-neutral GL
// library, which dispatches to whichever context (EGL or the window's) is current.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
