// ChoosePresentPath (present_choice.h).
#include "platform/backends/window/present_choice.h"

#include <algorithm>
#include <cctype>

bool IsSoftwareGl(const std::string& renderer) {
  std::string r = renderer;
  // std::tolower is undefined for a negative char, hence the unsigned char parameter.
  std::transform(r.begin(), r.end(), r.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  static const char* const kSoftware[] = {"llvmpipe",
                                          "softpipe",
                                          "swrast",
                                          "software rasterizer",
                                          "swiftshader",
                                          "gdi generic",
                                          "microsoft basic render",
                                          "apple software renderer"};
  // A substring match, so version text around the name does no harm; entries in kSoftware must be
  // lower case to match r.
  for (const char* s : kSoftware)
    if (r.find(s) != std::string::npos) return true;
  return false;
}

// An explicit request wins whatever `gl` reports; any other string, not just "auto", is decided by
// the report.
PresentChoice ChoosePresentPath(const std::string& request, const GlReport& gl) {
  if (request == "software") return {false, "asked for with --renderer=software"};
  if (request == "gpu") return {true, "asked for with --renderer=gpu"};
  if (!gl.device) return {false, "no GPU device"};
  if (!gl.context)
    return {false, "no OpenGL" + (gl.failure.empty() ? std::string() : " (" + gl.failure + ")")};
  // An unnamed renderer counts as software. With "llvmpipe" the result is {false, "OpenGL renders
  // in software (llvmpipe)"}.
  if (gl.renderer.empty() || IsSoftwareGl(gl.renderer))
    return {false, "OpenGL renders in software (" +
                       (gl.renderer.empty() ? "no renderer named" : gl.renderer) + ")"};
  return {true, "hardware OpenGL (" + gl.renderer + ")"};
}
