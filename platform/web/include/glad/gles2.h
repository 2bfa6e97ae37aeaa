#pragma once
// The browser build's stand-in for the generated GL loader: WebGL 2 is OpenGL ES 3.0, and
// Emscripten links its functions directly. Calling them through loaded pointers would
// break the few that take 64-bit arguments (glClientWaitSync's timeout), which the
// linker can only adapt for direct calls.
#include <GLES3/gl3.h>

typedef void (*GLADapiproc)(void);
typedef GLADapiproc (*GLADloadfunc)(const char* name);

#define GLAD_MAKE_VERSION(major, minor) ((major) * 10000 + (minor))
#define GLAD_VERSION_MAJOR(version) ((version) / 10000)
#define GLAD_VERSION_MINOR(version) ((version) % 10000)

static inline int gladLoadGLES2(GLADloadfunc) { return GLAD_MAKE_VERSION(3, 0); }
