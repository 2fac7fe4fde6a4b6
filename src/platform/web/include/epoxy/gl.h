#pragma once
// The browser has no libepoxy: its OpenGL ES 3.0 (WebGL2) functions come
// straight from emscripten's headers.
#include <GLES3/gl3.h>
