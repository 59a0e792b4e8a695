#pragma once
// The OpenGL entry points, loaded by libepoxy for whichever context is current (desktop GL or
// GLES, through GLX or EGL).

#include <epoxy/gl.h>
