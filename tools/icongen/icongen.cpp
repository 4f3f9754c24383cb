// icongen: the program's icon, drawn by the essay's own sphere drawing.
//
//   icongen OUTDIR [N...]
//   icongen --header FILE N
//
// Writes OUTDIR/NxN/rotavex.png for each N (default 48, 64, 128 and 256; the web page takes
// others): a shaded spinner of seven spheres in the essay's purple shades and yellow outlines on
// the title's blue. Each size is drawn afresh at its own sphere radius on the headless screen
// (no scaling, so the pixels stay sharp, as the essay's are) and written through the platform
// layer's PNG writer, packed as tightly as it can (the page sends them on its first visit). A
// size taller than the screen is drawn at half the size with each pixel doubled.
//
// With --header it writes instead FILE, a C++ header holding the N x N icon's pixels as RGBA
// bytes, for the window to set as its own icon (the SDL backend includes it).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/host.h"
#include "platform/platform.h"
#include "shell/globals.h"
#include "spinner/spinner.h"

namespace {

std::vector<int> sizes = {48, 64, 128, 256};
// The largest square drawn as it is; larger ones are half that size doubled.
constexpr int kLargestDrawn = 256;

std::string outDir;
std::string headerPath;  // --header: the one file to write
bool allWritten = true;

// The spinner with spheres of radius r, its axis at x = axisX and its base row at baseY.
void DrawSpinnerAt(int16_t r, int16_t axisX, int16_t baseY) {
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  ClearViewPort();
  SpinnerStateRec& s = SpinnerState;
  s.SphereRadius = r;
  s.RingRadius = r * 1.13;
  s.MeridianAngle = kMeridianAngle105;
  s.AxisX = axisX;
  s.BaseY = baseY;
  s.BackRowY = s.BaseY - 2 * R(r * std::sin(kPi / 3));
  s.Phi = 0.35;
  SetLineStyle(kSolidLn, 0, 1);
  SetColor(14);
  ComputeLowerPose();
  ComputeUpperPose();
  DrawShadedSpinner();
}

struct Box {
  int x1, y1, x2, y2;
  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
};

// The rectangle of everything drawn (pixels other than the background).
Box DrawnBox() {
  Box b{GetMaxX(), GetMaxY(), 0, 0};
  for (int y = 0; y <= GetMaxY(); ++y)
    for (int x = 0; x <= GetMaxX(); ++x)
      if (GetPixel(x, y) != 0) {
        b.x1 = std::min(b.x1, x);
        b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x);
        b.y2 = std::max(b.y2, y);
      }
  return b;
}

// The spinner centred in an N x N square at the top left of the screen, filling 92% of it:
// drawn once in the middle of the screen to measure it, then at the fitting radius and place.
void DrawIcon(int n) {
  const int16_t cx = 320, cy = 300;
  int16_t r = R(n / 5.0);
  DrawSpinnerAt(r, cx, cy);
  Box box = DrawnBox();
  r = R(r * 0.92 * n / std::max(box.Width(), box.Height()));
  DrawSpinnerAt(r, cx, cy);
  box = DrawnBox();
  const int dx = (n - box.Width()) / 2 - box.x1, dy = (n - box.Height()) / 2 - box.y1;
  DrawSpinnerAt(r, int16_t(cx + dx), int16_t(cy + dy));
}

// The n x n square at the top left of the screen, each pixel taken `scale` x `scale` times.
Shot Square(int n, int scale) {
  const Shot screen = CurrentScreen();
  Shot icon;
  icon.width = icon.height = n * scale;
  for (int y = 0; y < n * scale; ++y) {
    const size_t row = size_t(y / scale) * screen.width;
    for (int x = 0; x < n * scale; ++x) {
      const size_t at = row + size_t(x / scale);
      icon.index.push_back(screen.index[at]);
      icon.rgb.insert(icon.rgb.end(), &screen.rgb[at * 3], &screen.rgb[at * 3 + 3]);
    }
  }
  return icon;
}

// Writes `icon` as a header of RGBA bytes, through a temporary file renamed into place, so that
// a failed write leaves no half-written header for the build to take.
bool WriteHeader(const std::string& path, const Shot& icon) {
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "w");
  if (!f) return false;
  std::fprintf(f,
               "// The window's icon, %d x %d RGBA pixels row by row, drawn by tools/icongen.\n"
               "// Generated at build time; do not edit.\n"
               "#pragma once\n\n"
               "#include \"platform/private.h\"\n\n"
               "#include <cstdint>\n\n"
               "namespace window_icon {\n\n"
               "constexpr int kSize = %d;\n"
               "constexpr uint8_t kRgba[] = {",
               icon.width, icon.height, icon.width);
  const size_t pixels = size_t(icon.width) * icon.height;
  for (size_t i = 0; i < pixels; ++i) {
    std::fputs(i % 4 == 0 ? "\n   " : "", f);
    std::fprintf(f, " %u, %u, %u, 255,", icon.rgb[i * 3], icon.rgb[i * 3 + 1], icon.rgb[i * 3 + 2]);
  }
  std::fputs("\n};\n\n}  // namespace window_icon\n", f);
  const bool written = !std::ferror(f);
  if (std::fclose(f) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

void IconProgram() {
  int driver = kVGA, mode = 2;
  InitGraph(driver, mode, "");
  SetPurpleShades();
  SetBkColor(1);
  for (int n : sizes) {
    const int scale = n > kLargestDrawn ? 2 : 1;
    DrawIcon(n / scale);
    const Shot icon = Square(n / scale, scale);
    const std::string path = !headerPath.empty() ? headerPath
                                                 : outDir + "/" + std::to_string(n) + "x" +
                                                       std::to_string(n) + "/rotavex.png";
    if (!(headerPath.empty() ? WriteShotPng(path, icon, /*smallest=*/true)
                             : WriteHeader(path, icon))) {
      std::fprintf(stderr, "icongen: cannot write %s\n", path.c_str());
      allWritten = false;
    }
  }
  CloseGraph();
}

}  // namespace

int main(int argc, char** argv) {
  const bool header = argc > 1 && std::string(argv[1]) == "--header";
  if (argc < 2 || (header && argc != 4)) {
    std::fputs("usage: icongen OUTDIR [N...]\n       icongen --header FILE N\n", stderr);
    return 2;
  }
  const int first = header ? 3 : 2;  // the first size's argument
  (header ? headerPath : outDir) = argv[header ? 2 : 1];
  if (argc > first) sizes.clear();
  for (int i = first; i < argc; ++i) {
    char* end = nullptr;
    const long n = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || n < 16 || n > 2 * kLargestDrawn || (n > kLargestDrawn && n % 2 != 0)) {
      std::fprintf(stderr, "icongen: bad size '%s' (16 to %d, even above 256)\n", argv[i],
                   2 * kLargestDrawn);
      return 2;
    }
    sizes.push_back(int(n));
  }
  PlatformOptions options;
  options.headless = true;
  ResetProgramState();
  const int code = RunPlatform(options, IconProgram, nullptr).exitCode;
  return code == 0 && allWritten ? 0 : 1;
}
