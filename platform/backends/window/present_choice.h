// Which way the window shows its picture: through a GPU renderer, or through SDL's window
// surface with no OpenGL at all. A GPU renderer is only worth it when the GPU does the work; an
// OpenGL that renders in software (llvmpipe, softpipe, ...) costs many threads, tens of
// megabytes and milliseconds of CPU a frame for what the window surface does in a fraction.
#pragma once

#include "platform/private.h"

#include <string>

// What the machine says about OpenGL.
struct GlReport {
  bool device = false;   // a GPU device exists (Linux: a render node in /dev/dri)
  bool context = false;  // an OpenGL context could be made (only asked when there is a device)
  std::string renderer;  // its GL_RENDERER string
  std::string failure;   // why there is no context
};

struct PresentChoice {
  bool gpu = false;
  std::string why;
};

// True for the GL_RENDERER strings of OpenGL implementations that render on the CPU.
bool IsSoftwareGl(const std::string& renderer);
// `request` is --renderer's value: "auto" decides by `gl`, "gpu" and "software" decide alone.
PresentChoice ChoosePresentPath(const std::string& request, const GlReport& gl);
