// The graphics system: modes, palette, viewport, primitives, text and images, drawn into an
// in-memory screen of palette indices.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/internal.h"
#include "platform/pacing.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "platform/text.h"

// Keeps one shared state, g, and draws into its screen vector one palette index per byte; colours
// are worked out only when the screen is shown or captured. InitGraph has to succeed before
// anything is drawn, since it sizes the screen and resets the settings, and RequireMode ends the
// program otherwise. Primitives add the viewport's origin to their coordinates, mask the colour,
// write through Plot or Span, which clip, and report a pixel count to PaceCharge. Settings calls
// store values in g that later calls read. GetImage and PutImage carry blocks of pixels between
// the screen and a caller's buffer.
const BuiltinDriver kCgaDriver{"CGA", kCGA};
const BuiltinDriver kEgaVgaDriver{"EGA/VGA", kVGA};
const BuiltinDriver kHercDriver{"Herc", kHercMono};
const BuiltinDriver kAttDriver{"AT&T", kATT400};
const BuiltinDriver kPc3270Driver{"PC 3270", kPC3270};
const BuiltinFont kTriplexFontData{"Triplex", kTriplexFont};
const BuiltinFont kSmallFontData{"Small", kSmallFont};
const BuiltinFont kSansSerifFontData{"SansSerif", kSansSerifFont};
const BuiltinFont kGothicFontData{"Gothic", kGothicFont};

namespace {

// The initial values are the state before any InitGraph, and ResetGraphics returns to them by
// assigning a fresh Graph.
struct Graph {
  bool active = false;
  int driver = 0, mode = 0;
  int width = 0, height = 0;
  // 3 in the CGA modes and 15 in the others. It also serves as the test for which image layout and
  // which colour lookup apply.
  int colourMask = 15;
  // Row by row, width * height bytes. CloseGraph leaves it in place, so ResolveScreen can still
  // deliver the last screen after the mode has ended.
  std::vector<uint8_t> screen;
  // Absolute screen coordinates with both corners included. SetViewPort accepts only rectangles
  // inside the screen, so the corners can be used as pixel positions.
  int vx1 = 0, vy1 = 0, vx2 = 0, vy2 = 0;
  bool clip = true;
  int colour = 15, fillColour = 15, fillPattern = 1;
  int thickness = 1, writeMode = 0;
  int font = 0, direction = 0, size = 1, hjust = 0, vjust = 2;
  int bk = 0;
  uint8_t palette[16] = {};
  uint8_t dac[256][3] = {};
  // The last error, held until GraphResult reads and clears it or a later call overwrites it.
  int result = 0;
  int registeredDrivers = 0, registeredFonts = 0;
};

Graph g;
std::vector<uint8_t> shownPixels;   // backing store for ResolveScreen

// Maps a pixel's index to a 64-colour code. Index 6 has code 20 (binary 010100), which is red at
// two thirds plus green at one third, a brown; codes 56 to 63 add one third of all three colours.
constexpr uint8_t kDefaultPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The EGA's 64 colours: bits 0..2 blue, green, red at two thirds; bits 3..5 at one third.
void EgaColour(int v, uint8_t out[3]) {
  // The weights 42 and 21 add up to 63, the top of the 6-bit range that the colour registers use.
  out[0] = uint8_t(((v >> 2) & 1) * 42 + ((v >> 5) & 1) * 21);
  out[1] = uint8_t(((v >> 1) & 1) * 42 + ((v >> 4) & 1) * 21);
  out[2] = uint8_t(((v >> 0) & 1) * 42 + ((v >> 3) & 1) * 21);
}

// Repeating the top two bits at the bottom stretches 0..63 over the whole of 0..255: 21 becomes
// 85, 42 becomes 170 and 63 becomes 255.
uint8_t To8(uint8_t v6) { return uint8_t((v6 << 2) | (v6 >> 4)); }

std::string Quote(const std::string& s) {
  std::string out = "\"";
  // Read as unsigned char so that bytes above 127 compare as large numbers and print as two hex
  // digits, not as negative values.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 32 || c > 126) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

template <typename... Args>
void Trace(const char* name, Args... args) {
  // Tested first so that a run without a trace does not pay for building the line.
  if (!plat::Tracing()) return;
  std::string line = name;
  line += '(';
  bool first = true;
  ((line += (first ? "" : ", "), line += std::to_string(args), first = false), ...);
  line += ')';
  plat::TraceLine(line);
}

// Callers go on to index g.screen, which is empty before the first mode, so they rely on
// EndProgram not returning here.
void RequireMode() {
  if (g.active) return;
  std::fputs("BGI Error: Graphics not initialized (use InitGraph)\n", stdout);
  std::fflush(stdout);
  EndProgram(1);
}

// ----------------------------------------------------------------- pixel access

inline bool Visible(int ax, int ay) {
  // The screen's edges are tested even with clipping off, because this is what keeps Plot's index
  // inside g.screen.
  if (ax < 0 || ay < 0 || ax >= g.width || ay >= g.height) return false;
  if (g.clip && (ax < g.vx1 || ax > g.vx2 || ay < g.vy1 || ay > g.vy2)) return false;
  return true;
}

// Outside XOR mode the colour is stored as given, so callers mask it first. In XOR mode, plotting
// the same colour twice brings the old pixel back.
inline void Plot(int ax, int ay, int c) {
  if (!Visible(ax, ay)) return;
  uint8_t& p = g.screen[size_t(ay) * g.width + ax];
  p = (g.writeMode == 1) ? uint8_t((p ^ c) & g.colourMask) : uint8_t(c);
}

// Horizontal span [x1, x2] on absolute row ay, clipped; returns the pixels written.
long Span(int ay, int x1, int x2, int c) {
  // The ends may come in either order. The pixels are always overwritten: the write mode plays no
  // part in a span.
  if (x1 > x2) std::swap(x1, x2);
  int lox = 0, hix = g.width - 1, loy = 0, hiy = g.height - 1;
  if (g.clip) {
    lox = std::max(lox, g.vx1);
    hix = std::min(hix, g.vx2);
    loy = std::max(loy, g.vy1);
    hiy = std::min(hiy, g.vy2);
  }
  if (ay < loy || ay > hiy) return 0;
  x1 = std::max(x1, lox);
  x2 = std::min(x2, hix);
  // A span wholly to the left or right of the limits ends up reversed here; without this return
  // its negative length would become a huge size_t in memset.
  if (x1 > x2) return 0;
  std::memset(&g.screen[size_t(ay) * g.width + x1], c, size_t(x2 - x1 + 1));
  return x2 - x1 + 1;
}

// Thin line in absolute coordinates with a brush of `thick` pixels across the line's direction.
long LineAbs(int x1, int y1, int x2, int y2, int c, int thick) {
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  bool steep = dy > dx;
  // Offsets of the brush around the line: a thickness of 3 gives -1..1, three pixels side by side,
  // and 1 gives just 0.
  int lo = thick >= 3 ? -1 : 0, hi = thick >= 2 ? 1 : 0;
  long n = 0;
  // Bresenham's error term, which needs only integers. From (0,0) to (3,1) it starts at 3 - 1 = 2
  // and the loop visits (0,0), (1,0), (2,1) and (3,1).
  int err = dx - dy;
  int x = x1, y = y1;
  for (;;) {
    for (int o = lo; o <= hi; ++o) {
      if (steep) Plot(x + o, y, c); else Plot(x, y + o, c);
      // Counts pixels that Plot clips away as well, unlike Span, which returns only those written.
      ++n;
    }
    // Tested after plotting, so a line whose ends coincide still draws its one point.
    if (x == x2 && y == y2) break;
    // Taken once before both tests, since the first may change err and the second must judge the
    // same position.
    int e2 = 2 * err;
    if (e2 > -dy) { err -= dy; x += sx; }
    if (e2 < dx) { err += dx; y += sy; }
  }
  return n;
}

// ----------------------------------------------------------------- arcs and ellipses

double NormDeg(double a) {
  // fmod keeps the sign of its argument, so -90 stays -90 and needs the 360 added to become 270.
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// Whether angle `a` (degrees) lies on the arc that runs counter-clockwise from a0 to a1.
struct ArcRange {
  bool full;
  double start, span;
  ArcRange(int a0, int a1) {
    // Has to be decided from the raw angles: 0 to 360 normalises to a span of 0, which would look
    // like a single point. Equal angles do stay a single point.
    full = (a1 - a0) >= 360 || (a0 - a1) >= 360;
    start = NormDeg(a0);
    span = NormDeg(double(a1) - double(a0));
    if (span == 0 && a1 != a0) full = true;
  }
  bool Contains(double a) const {
    if (full) return true;
    // Measuring from the start makes arcs across 0 work: for 350 to 10 the span is 20, and angle 5
    // lies 15 past the start, so it is on the arc.
    double d = NormDeg(a - start);
    // The second test accepts an angle that rounding has put a hair before the start, which
    // normalises to just under 360.
    return d <= span + 1e-9 || d >= 360.0 - 1e-9;
  }
};

// A thin arc: the parametric ellipse sampled finely enough that successive rounded points
// touch, joined by one-pixel lines. Handles flat ellipses (a radius of 0) as lines.
long ThinArc(int cx, int cy, int a0, int a1, int rx, int ry, int c) {
  ArcRange range(a0, a1);
  double t0 = range.full ? 0.0 : range.start;
  double span = range.full ? 360.0 : range.span;
  // One and a half samples per pixel of arc length, taking the larger radius for both: a full
  // circle of radius 100 gets 943 steps. At least 8 keep tiny arcs in shape.
  int steps = std::max(8, int(std::ceil(span / 360.0 * 2 * M_PI * std::max(rx, ry) * 1.5)));
  long n = 0;
  int px = 0, py = 0;
  for (int i = 0; i <= steps; ++i) {
    double t = (t0 + span * i / steps) * M_PI / 180.0;
    int x = cx + int(std::lround(rx * std::cos(t)));
    // Subtracted because rows grow downwards while angles run counter-clockwise.
    int y = cy - int(std::lround(ry * std::sin(t)));
    if (i == 0) {
      Plot(x, y, c);
      ++n;
    } else if (x != px || y != py) {
      if (std::abs(x - px) <= 1 && std::abs(y - py) <= 1) {
        Plot(x, y, c);
        ++n;
      } else {
        n += LineAbs(px, py, x, y, c, 1);
      }
    }
    px = x;
    py = y;
  }
  return n;
}

// A thick arc: every pixel whose distance from the ellipse is within half the thickness, so
// concentric thick circles two pixels apart leave no gaps between them.
long ThickArc(int cx, int cy, int a0, int a1, int rx, int ry, int c, int thick) {
  ArcRange range(a0, a1);
  double half = thick / 2.0;
  // The outer and inner ellipses that bound the band. Radius 10 at thickness 3 gives 11.5 and 8.5,
  // so the middle row is drawn at 9, 10 and 11 columns on either side of the centre.
  double ox = rx + half, oy = ry + half, ix = rx - half, iy = ry - half;
  long n = 0;
  int rows = int(std::floor(oy));
  for (int dy = -rows; dy <= rows; ++dy) {
    double fo = 1.0 - (dy / oy) * (dy / oy);
    if (fo < 0) continue;
    int xo = int(std::floor(ox * std::sqrt(fo)));
    // The last column still inside the hole, counted from the centre; -1 means that this row has
    // no hole and is drawn straight across.
    int xi = -1;
    if (ix > 0 && iy > 0 && std::abs(dy) < iy) {
      double fi = 1.0 - (dy / iy) * (dy / iy);
      double v = ix * std::sqrt(fi);
      xi = int(std::floor(v));
      if (v == std::floor(v)) xi -= 1;   // a pixel exactly on the inner edge belongs to the band
    }
    if (range.full) {
      if (xi < 0) {
        n += Span(cy + dy, cx - xo, cx + xo, c);
      } else if (xi + 1 <= xo) {
        n += Span(cy + dy, cx - xo, cx - xi - 1, c);
        n += Span(cy + dy, cx + xi + 1, cx + xo, c);
      }
      continue;
    }
    // Only the band between the edges is visited: inside a large ellipse the row is mostly
    // the inner part, which a loop across the whole row would spend billions of steps on.
    auto band = [&](int from, int to) {
      for (int dx = from; dx <= to; ++dx) {
        // Dividing each offset by its radius gives the ellipse's parametric angle, the kind
        // ThinArc steps through, so flat ellipses begin and end at matching places. The floor of
        // 1e-9 rules out division by zero.
        double a = std::atan2(-dy / std::max(oy, 1e-9), dx / std::max(ox, 1e-9)) * 180.0 / M_PI;
        if (range.Contains(a)) {
          Plot(cx + dx, cy + dy, c);
          ++n;
        }
      }
    };
    if (xi < 0) {
      band(-xo, xo);
    } else {
      band(-xo, -xi - 1);
      band(xi + 1, xo);
    }
  }
  return n;
}

// Radii may be negative; only their size counts, and both routines below depend on that.
long Arc(int cx, int cy, int a0, int a1, int rx, int ry, int c) {
  rx = std::abs(rx);
  ry = std::abs(ry);
  return g.thickness > 1 ? ThickArc(cx, cy, a0, a1, rx, ry, c, g.thickness)
                         : ThinArc(cx, cy, a0, a1, rx, ry, c);
}

// Brings a colour into the mode's range before it is stored: 14 stays 14 with 16 colours and
// becomes 2 in CGA.
int Masked(int c) { return c & g.colourMask; }

// dst ^= src over one row; the rows never overlap, which lets the compiler use wide registers.
__attribute__((optimize("tree-vectorize"))) void XorRow(uint8_t* __restrict dst,
                                                        const uint8_t* __restrict src, int w) {
  for (int c = 0; c < w; ++c) dst[c] ^= src[c];
}

// The width is also the row stride of g.screen, so a change here has to be followed by a new
// screen of the same size, as InitGraph does.
void SetModeSize(int driver, int mode) {
  g.driver = driver;
  g.mode = mode;
  if (driver == kCGA) {
    g.width = 320; g.height = 200; g.colourMask = 3;
  } else if (driver == kEGA) {
    g.width = 640; g.height = mode == 0 ? 200 : 350; g.colourMask = 15;
  } else {
    g.width = 640; g.height = mode == 0 ? 200 : mode == 1 ? 350 : 480; g.colourMask = 15;
  }
}

// Needs the size and colour mask of the new mode, so it runs after SetModeSize.
void DefaultSettings() {
  g.vx1 = 0; g.vy1 = 0; g.vx2 = g.width - 1; g.vy2 = g.height - 1; g.clip = true;
  g.colour = g.colourMask; g.fillColour = g.colourMask; g.fillPattern = 1;
  g.thickness = 1; g.writeMode = 0;
  g.font = 0; g.direction = 0; g.size = 1; g.hjust = kLeftText; g.vjust = kTopText;
  g.bk = 0;
  std::memcpy(g.palette, kDefaultPalette, 16);
  for (int i = 0; i < 256; ++i) {
    // The first 64 registers hold the 64 EGA colours in order, so a default palette entry such as
    // 20 names the same colour as a code and as a register number.
    if (i < 64) EgaColour(i, g.dac[i]);
    else g.dac[i][0] = g.dac[i][1] = g.dac[i][2] = 0;
  }
}

int DetectedAdapter(int& mode) {
  Backend* b = plat::ActiveBackend();
  const std::string& a = plat::ActiveOptions().adapter;
  // A backend without a display overrides the adapter chosen in the options.
  if (a == "none" || (b && !b->Available())) { mode = 0; return kGrNotDetected; }
  if (a == "cga") { mode = 4; return kCGA; }
  if (a == "ega") { mode = 1; return kEGA; }
  if (a == "herc") { mode = 0; return kHercMono; }
  if (a == "att") { mode = 3; return kATT400; }
  if (a == "pc3270") { mode = 0; return kPC3270; }
  if (a == "mcga") { mode = 5; return kMCGA; }
  // Any other adapter name counts as a VGA, with the 640 x 480 mode suggested.
  mode = 2;
  return kVGA;
}

// Image layout helpers.
int RowBytes(int w) { return g.colourMask == 3 ? (2 * w + 7) / 8 : 4 * ((w + 7) / 8); }

// Receives the blocks and strokes a font draws, in absolute coordinates, and adds up their pixels
// for the pace charge. The colour has no initial value and must be set before drawing.
struct TextMarks : plat::TextSink {
  int colour;
  long pixels = 0;
  void Block(int x, int y, int w, int h) override {
    for (int r = 0; r < h; ++r) pixels += Span(y + r, x, x + w - 1, colour);
  }
  void Stroke(int x1, int y1, int x2, int y2) override {
    pixels += LineAbs(x1, y1, x2, y2, colour, 1);
  }
};

}  // namespace

// ================================================================= internal services

namespace plat {

void ResetGraphics() {
  g = Graph();
  shownPixels.clear();
}

bool ModeActive() { return g.active; }

ShownScreen ResolveScreen() {
  ShownScreen s;
  if (g.screen.empty()) return s;
  s.width = g.width;
  s.height = g.height;
  // Points into g.screen without a copy, so it holds only until the next InitGraph or
  // ResetGraphics replaces the screen.
  s.pixels = g.screen.data();
  for (int i = 0; i < 16; ++i) {
    uint8_t rgb6[3];
    if (g.colourMask == 3) {
      static const int cga[4] = {0, 10, 12, 14};
      // Index 0 shows the background colour and 1 to 3 the fixed light green, light red and
      // yellow. Higher indices repeat by their low two bits, so all 16 entries are filled.
      int c = i == 0 ? (g.bk & 15) : cga[i & 3];
      EgaColour(kDefaultPalette[c], rgb6);
    } else {
      // Index 0 borrows the palette entry of the background colour, so SetBkColor recolours each
      // pixel of index 0 without touching the screen.
      int reg = g.palette[i == 0 ? (g.bk & 15) : i];
      // An EGA entry is itself the colour code; otherwise it is the number of a register, which
      // SetRGBPalette may have changed.
      if (g.driver == kEGA) EgaColour(reg & 63, rgb6);
      else std::memcpy(rgb6, g.dac[reg], 3);
    }
    for (int k = 0; k < 3; ++k) s.rgb[i][k] = To8(rgb6[k] & 63);
  }
  return s;
}

void PresentNow() {
  Backend* b = ActiveBackend();
  if (!b || !g.active) return;
  b->Present(ResolveScreen());
}

}  // namespace plat

Shot CurrentScreen() {
  Shot shot;
  ShownScreen s = plat::ResolveScreen();
  shot.width = s.width;
  shot.height = s.height;
  if (s.width == 0) return shot;
  // Copied, so the shot stays valid when drawing goes on.
  shot.index.assign(s.pixels, s.pixels + size_t(s.width) * s.height);
  shot.rgb.resize(shot.index.size() * 3);
  for (size_t i = 0; i < shot.index.size(); ++i)
    for (int k = 0; k < 3; ++k) shot.rgb[i * 3 + k] = s.rgb[shot.index[i] & 15][k];
  return shot;
}

// ================================================================= set-up

int RegisterBGIdriver(const BuiltinDriver& driver) {
  int n = g.registeredDrivers++;
  if (plat::Tracing()) plat::TraceLine("RegisterBGIdriver(" + Quote(driver.name) + ") -> " + std::to_string(n));
  return n;
}

int RegisterBGIfont(const BuiltinFont& font) {
  // A font answers with its own number, whereas a driver gets the next number of a running count
  // from 0.
  int n = font.font;
  ++g.registeredFonts;
  if (plat::Tracing()) plat::TraceLine("RegisterBGIfont(" + Quote(font.name) + ") -> " + std::to_string(n));
  return n;
}

void DetectGraph(int& driver, int& mode) {
  driver = DetectedAdapter(mode);
  // Only a failure is recorded; after a success an earlier error still waits for GraphResult.
  if (driver < 0) g.result = kGrNotDetected;
  if (plat::Tracing())
    plat::TraceLine("DetectGraph() -> " + std::to_string(driver) + ", " + std::to_string(mode));
}

void InitGraph(int& driver, int& mode, const std::string& path) {
  if (plat::Tracing())
    plat::TraceLine("InitGraph(" + std::to_string(driver) + ", " + std::to_string(mode) + ", " +
                    Quote(path) + ")");
  int hwMode = 0;
  int hw = DetectedAdapter(hwMode);
  // The caller's variables are filled in with the detected pair, which then passes the same checks
  // as an explicit request.
  if (driver == kDetect) {
    driver = hw;
    mode = hwMode;
  }
  if (hw < 0) {
    g.result = kGrNotDetected;
    driver = kGrNotDetected;
    return;
  }
  // A VGA also accepts the EGA driver; otherwise the driver must be the one detected.
  bool compatible = driver == hw || (hw == kVGA && driver == kEGA);
  // Adapters such as Hercules can be detected but have no modes here, so asking for them ends in
  // kGrInvalidDriver.
  bool supported = driver == kCGA || driver == kEGA || driver == kVGA;
  if (!compatible || !supported) {
    g.result = kGrInvalidDriver;
    return;
  }
  bool modeOk = driver == kCGA ? (mode >= 0 && mode <= 3) : (mode >= 0 && mode <= 2);
  if (!modeOk) {
    g.result = kGrInvalidMode;
    return;
  }
  // The order matters: the backend is asked for the new size, the screen is allocated from it, the
  // settings take their limits from it, and the mode becomes active only once all of that is done.
  SetModeSize(driver, mode);
  Backend* b = plat::ActiveBackend();
  if (b && !b->OpenMode(g.width, g.height)) {
    g.result = kGrNotDetected;
    return;
  }
  g.screen.assign(size_t(g.width) * g.height, 0);
  DefaultSettings();
  g.active = true;
  g.result = kGrOk;
}

int GraphResult() {
  // Reading clears the result, so a second call in a row returns 0; callers that need the value
  // twice must keep it.
  int r = g.result;
  g.result = 0;
  if (plat::Tracing()) plat::TraceLine("GraphResult() -> " + std::to_string(r));
  return r;
}

std::string GraphErrorMsg(int code) {
  switch (code) {
    case 0: return "No error";
    case kGrNoInitGraph: return "Graphics not initialized (use InitGraph)";
    case kGrNotDetected: return "Graphics hardware not detected";
    case -3: return "Device driver file not found";
    case kGrInvalidDriver: return "Invalid device driver file";
    case -5: return "Not enough memory to load driver";
    case kGrInvalidMode: return "Invalid graphics mode for selected driver";
    case -11: return "Graphics error";
    case kGrInvalidFont: return "Invalid font file";
    default: return "Graphics error (" + std::to_string(code) + ")";
  }
}

void CloseGraph() {
  Trace("CloseGraph");
  if (!g.active) return;
  // Shows the last drawing while the mode is still active, since PresentNow does nothing
  // afterwards.
  plat::PresentNow();
  g.active = false;
  if (Backend* b = plat::ActiveBackend()) b->CloseMode();
}

int GetMaxX() { return g.active ? g.width - 1 : 0; }
int GetMaxY() { return g.active ? g.height - 1 : 0; }

// The ratio xasp / yasp turns a horizontal radius into the vertical one that looks equally long;
// it is 1 at 480 lines and without a mode.
void GetAspectRatio(int& xasp, int& yasp) {
  yasp = 10000;
  if (!g.active || g.height == 480) xasp = 10000;
  else if (g.height == 350) xasp = 7750;
  else if (g.width == 320) xasp = 8333;
  else xasp = 4167;   // 640 x 200
}

// ================================================================= settings

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  Trace("SetViewPort", x1, y1, x2, y2, int(clip));
  RequireMode();
  // A rectangle that leaves the screen or has its corners reversed is refused whole: the old
  // viewport stays and the error waits in g.result.
  if (x1 < 0 || y1 < 0 || x2 >= g.width || y2 >= g.height || x1 > x2 || y1 > y2) {
    g.result = -11;
    return;
  }
  g.vx1 = x1; g.vy1 = y1; g.vx2 = x2; g.vy2 = y2; g.clip = clip;
}

void ClearViewPort() {
  Trace("ClearViewPort");
  RequireMode();
  bool saved = g.clip;
  g.clip = true;
  long n = 0;
  // Writes index 0, which is shown in whatever the background colour is at the time.
  for (int y = g.vy1; y <= g.vy2; ++y) n += Span(y, g.vx1, g.vx2, 0);
  g.clip = saved;
  PaceCharge(PaceKind::Fill, n);
}

void SetBkColor(int colour) {
  Trace("SetBkColor", colour);
  RequireMode();
  g.bk = colour & 15;
}

void SetRGBPalette(int reg, int r, int gr, int b) {
  Trace("SetRGBPalette", reg, r, gr, b);
  RequireMode();
  // The number is that of a colour register, not of a pixel's index: with the default palette,
  // index 6 is changed through register 20. Other drivers and numbers outside 0..255 are ignored.
  if (g.driver != kVGA || reg < 0 || reg > 255) return;
  g.dac[reg][0] = uint8_t(r & 63);
  g.dac[reg][1] = uint8_t(gr & 63);
  g.dac[reg][2] = uint8_t(b & 63);
}

void SetColor(int colour) {
  Trace("SetColor", colour);
  // Stored as given and masked at each drawing call. It may be set without a mode, but the next
  // successful InitGraph resets it.
  g.colour = colour;
}

// Of the patterns only 0 is told apart, filling with index 0; the others fill solid in the fill
// colour.
void SetFillStyle(int pattern, int colour) {
  Trace("SetFillStyle", pattern, colour);
  g.fillPattern = pattern;
  g.fillColour = colour;
}

void SetLineStyle(int style, int pattern, int thickness) {
  Trace("SetLineStyle", style, pattern, thickness);
  (void)style;
  (void)pattern;
  // Lines are normal (1 pixel) or thick (3 pixels). A thickness of 2 draws normal lines, so a
  // line drawn at 2 and drawn over at 1 in the background colour is gone without a trace.
  g.thickness = thickness >= 3 ? 3 : 1;
}

void SetWriteMode(int mode) {
  Trace("SetWriteMode", mode);
  g.writeMode = mode == 1 ? 1 : 0;
}

void SetTextStyle(int font, int direction, int size) {
  Trace("SetTextStyle", font, direction, size);
  g.font = (font >= 0 && font <= 4) ? font : 0;
  g.direction = direction;
  g.size = std::clamp(size, 1, 10);
}

void SetTextJustify(int horizontal, int vertical) {
  Trace("SetTextJustify", horizontal, vertical);
  g.hjust = horizontal;
  g.vjust = vertical;
}

// ================================================================= drawing

void PutPixel(int x, int y, int colour) {
  Trace("PutPixel", x, y, colour);
  RequireMode();
  // A single pixel is overwritten even in XOR mode, so the mode is set aside for one Plot and then
  // restored.
  int saved = g.writeMode;
  g.writeMode = 0;
  Plot(g.vx1 + x, g.vy1 + y, Masked(colour));
  g.writeMode = saved;
  PaceCharge(PaceKind::Pen, 1);
}

int GetPixel(int x, int y) {
  int ax = g.vx1 + x, ay = g.vy1 + y;
  // Only the screen's edges matter here, so pixels outside the viewport can be read too; off the
  // screen, or without a mode, the answer is 0.
  if (!g.active || ax < 0 || ay < 0 || ax >= g.width || ay >= g.height) return 0;
  return g.screen[size_t(ay) * g.width + ax];
}

void Line(int x1, int y1, int x2, int y2) {
  Trace("Line", x1, y1, x2, y2);
  RequireMode();
  long n = LineAbs(g.vx1 + x1, g.vy1 + y1, g.vx1 + x2, g.vy1 + y2, Masked(g.colour), g.thickness);
  PaceCharge(PaceKind::Pen, n);
}

void Rectangle(int x1, int y1, int x2, int y2) {
  Trace("Rectangle", x1, y1, x2, y2);
  RequireMode();
  int c = Masked(g.colour), t = g.thickness;
  int ax1 = g.vx1 + x1, ay1 = g.vy1 + y1, ax2 = g.vx1 + x2, ay2 = g.vy1 + y2;
  // Four lines run end to end around the outline, so each corner belongs to two of them and is
  // counted twice.
  long n = LineAbs(ax1, ay1, ax2, ay1, c, t) + LineAbs(ax2, ay1, ax2, ay2, c, t) +
           LineAbs(ax2, ay2, ax1, ay2, c, t) + LineAbs(ax1, ay2, ax1, ay1, c, t);
  PaceCharge(PaceKind::Pen, n);
}

void Bar(int x1, int y1, int x2, int y2) {
  Trace("Bar", x1, y1, x2, y2);
  RequireMode();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  long n = 0;
  int c = Masked(g.fillColour);
  if (g.fillPattern == 0) c = 0;   // the empty pattern fills with the background
  for (int y = y1; y <= y2; ++y) n += Span(g.vy1 + y, g.vx1 + x1, g.vx1 + x2, c);
  PaceCharge(PaceKind::Fill, n);
}

void Circle(int x, int y, int r) {
  Trace("Circle", x, y, r);
  RequireMode();
  int xasp, yasp;
  GetAspectRatio(xasp, yasp);
  // Corrects for pixels that are not square: at 640 x 350 a radius of 100 gives 77.5, rounded to
  // 78 rows.
  int ry = int(std::lround(double(r) * xasp / yasp));
  long n = Arc(g.vx1 + x, g.vy1 + y, 0, 360, r, ry, Masked(g.colour));
  PaceCharge(PaceKind::Pen, n);
}

void Ellipse(int x, int y, int a0, int a1, int rx, int ry) {
  Trace("Ellipse", x, y, a0, a1, rx, ry);
  RequireMode();
  long n = Arc(g.vx1 + x, g.vy1 + y, a0, a1, rx, ry, Masked(g.colour));
  PaceCharge(PaceKind::Pen, n);
}

void FillEllipse(int x, int y, int rx, int ry) {
  Trace("FillEllipse", x, y, rx, ry);
  RequireMode();
  rx = std::abs(rx);
  ry = std::abs(ry);
  int cx = g.vx1 + x, cy = g.vy1 + y;
  int fc = g.fillPattern == 0 ? 0 : Masked(g.fillColour);
  long fill = 0;
  for (int dy = -ry; dy <= ry; ++dy) {
    // Half the row's width follows from the ellipse equation: with rx 10, ry 5 and dy 3 it is 10 *
    // sqrt(0.64) = 8, a span of 17 pixels. A height of 0 would divide by zero, so it is drawn as
    // one row of full width.
    double f = ry == 0 ? 1.0 : 1.0 - double(dy) * dy / (double(ry) * ry);
    int hw = int(std::lround(rx * std::sqrt(std::max(0.0, f))));
    fill += Span(cy + dy, cx - hw, cx + hw, fc);
  }
  PaceCharge(PaceKind::Fill, fill);
  // Drawn after the fill so that the outline lies on top of it.
  long n = Arc(cx, cy, 0, 360, rx, ry, Masked(g.colour));
  PaceCharge(PaceKind::Pen, n);
}

int TextWidth(const std::string& text) { return plat::FontTextWidth(g.font, g.size, text); }
int TextHeight(const std::string&) { return plat::FontTextHeight(g.font, g.size); }

void OutTextXY(int x, int y, const std::string& text) {
  if (plat::Tracing())
    plat::TraceLine("OutTextXY(" + std::to_string(x) + ", " + std::to_string(y) + ", " + Quote(text) + ")");
  RequireMode();
  int w = TextWidth(text), h = TextHeight(text);
  int ax = g.vx1 + x, ay = g.vy1 + y;
  // The given point is the text's anchor, and the font draws from the left and top: centred text
  // 50 wide starts 25 pixels to the left of the point.
  if (g.hjust == kCenterText) ax -= w / 2;
  else if (g.hjust == kRightText) ax -= w;
  if (g.vjust == kBottomText) ay -= h;
  else if (g.vjust == 1) ay -= h / 2;
  TextMarks marks;
  marks.colour = Masked(g.colour);
  int saved = g.writeMode;
  // Text overwrites even in XOR mode; the caller's mode comes back after the drawing.
  g.writeMode = 0;
  plat::FontDrawText(g.font, g.size, ax, ay, text, marks);
  g.writeMode = saved;
  PaceCharge(PaceKind::Pen, marks.pixels);
}

// ================================================================= images

uint16_t ImageSize(int x1, int y1, int x2, int y2) {
  RequireMode();
  int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
  // Four bytes of header, the rows, and two more bytes. A 16 x 10 image takes 6 + 8 * 10 = 86
  // bytes with 16 colours and 46 in CGA; the low 16 bits are returned.
  uint32_t size = 6u + uint32_t(RowBytes(w)) * uint32_t(h);
  uint16_t r = uint16_t(size & 0xFFFF);
  if (plat::Tracing())
    plat::TraceLine("ImageSize(" + std::to_string(x1) + ", " + std::to_string(y1) + ", " +
                    std::to_string(x2) + ", " + std::to_string(y2) + ") -> " + std::to_string(r));
  return r;
}

void GetImage(int x1, int y1, int x2, int y2, void* buffer) {
  if (plat::Tracing())
    plat::TraceLine("GetImage(" + std::to_string(x1) + ", " + std::to_string(y1) + ", " +
                    std::to_string(x2) + ", " + std::to_string(y2) + ", " + plat::BlockName(buffer) + ")");
  RequireMode();
  if (!buffer) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int w = x2 - x1 + 1, h = y2 - y1 + 1;
  int rb = RowBytes(w);
  // Never write past the block the image is stored in: keep only the rows that fit.
  size_t room = plat::BlockRoom(buffer);
  if (room < 6) return;
  // Rows are dropped from the bottom: with 8 bytes a row and room for 50, (50 - 6) / 8 leaves 5.
  // This comes before the header is written, so the stored height matches the rows kept.
  if (6 + size_t(rb) * h > room) h = int((room - 6) / rb);
  if (h <= 0) return;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  // Width and height are stored less one, low byte first, as PutImage reads them back.
  out[0] = uint8_t((w - 1) & 0xFF); out[1] = uint8_t((w - 1) >> 8);
  out[2] = uint8_t((h - 1) & 0xFF); out[3] = uint8_t((h - 1) >> 8);
  uint8_t* row = out + 4;
  bool cga = g.colourMask == 3;
  int planeBytes = (w + 7) / 8;
  for (int r = 0; r < h; ++r, row += rb) {
    // The pixels are ORed in below, so whatever the buffer held has to go first.
    std::memset(row, 0, size_t(rb));
    int ay = g.vy1 + y1 + r;
    for (int c = 0; c < w; ++c) {
      int ax = g.vx1 + x1 + c;
      // Positions off the screen are stored as 0, which keeps the image at the size asked for.
      int v = (ax >= 0 && ay >= 0 && ax < g.width && ay < g.height) ? g.screen[size_t(ay) * g.width + ax] : 0;
      if (cga) {
        // The leftmost pixel sits in the top two bits: column 1 is shifted by 4, column 3 by 0.
        row[c / 4] |= uint8_t((v & 3) << (6 - 2 * (c % 4)));
      } else {
        // One plane after another within the row, lowest bit first. For value 5 at column 10 of a
        // 16-wide image, bit 0x20 is set in bytes 1 and 5.
        for (int p = 0; p < 4; ++p)
          if (v & (1 << p)) row[p * planeBytes + c / 8] |= uint8_t(0x80 >> (c % 8));
      }
    }
  }
  // The same pixels unpacked, one to a byte, which lets PutImage skip the decoding. Both forms
  // must describe the same image.
  if (plat::ImagePixels* side = plat::BlockPixels(buffer)) {
    side->width = w;
    side->height = h;
    side->index.resize(size_t(w) * h);
    for (int r = 0; r < h; ++r) {
      int ay = g.vy1 + y1 + r;
      for (int c = 0; c < w; ++c) {
        int ax = g.vx1 + x1 + c;
        side->index[size_t(r) * w + c] =
            (ax >= 0 && ay >= 0 && ax < g.width && ay < g.height) ? g.screen[size_t(ay) * g.width + ax] : 0;
      }
    }
  }
  PaceCharge(PaceKind::Block, long(w) * h);
}

void PutImage(int x, int y, const void* buffer, int op) {
  if (plat::Tracing())
    plat::TraceLine("PutImage(" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                    plat::BlockName(buffer) + ", " + std::to_string(op) + ")");
  RequireMode();
  if (!buffer) return;
  size_t room = plat::BlockRoom(buffer);
  if (room < 4) return;   // not even the header is in the block
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  int w = (in[0] | (in[1] << 8)) + 1, h = (in[2] | (in[3] << 8)) + 1;
  int ax = g.vx1 + x, ay = g.vy1 + y;
  // An image that begins off the screen or crosses its right edge is not drawn at all, while one
  // that crosses the bottom loses only those rows. The viewport gives the origin but does not
  // clip.
  if (ax < 0 || ay < 0 || ax + w - 1 > g.width - 1) return;
  int rb = RowBytes(w);
  if (4 + size_t(rb) * h > room) h = int((room - 4) / rb);   // never read past the block
  long n = 0;
  const plat::ImagePixels* side = plat::BlockPixels(buffer);
  // The unpacked copy is used only if it agrees with the header in the buffer; otherwise the
  // stored bytes decide. It may be taller, as h can have been cut to the block's room.
  if (side && side->width == w && side->height >= h && !side->index.empty()) {
    for (int r = 0; r < h; ++r) {
      int py = ay + r;
      if (py > g.height - 1) break;
      uint8_t* dst = &g.screen[size_t(py) * g.width + ax];
      const uint8_t* src = &side->index[size_t(r) * w];
      if (op == 1) {
        XorRow(dst, src, w);
      } else if (op >= 2 && op <= 4) {
        for (int c = 0; c < w; ++c)
          dst[c] = op == 2 ? uint8_t(dst[c] | src[c]) : op == 3 ? uint8_t(dst[c] & src[c])
                                                               : uint8_t(~src[c] & g.colourMask);
      } else {   // 0, and any operation not known, copies (as from the stored bytes below)
        std::memcpy(dst, src, size_t(w));
      }
      n += w;
    }
    PaceCharge(PaceKind::Block, n);
    return;
  }
  bool cga = g.colourMask == 3;
  int planeBytes = (w + 7) / 8;
  const uint8_t* row = in + 4;
  for (int r = 0; r < h; ++r, row += rb) {
    int py = ay + r;
    if (py > g.height - 1) break;
    uint8_t* dst = &g.screen[size_t(py) * g.width + ax];
    for (int c = 0; c < w; ++c) {
      int v = 0;
      if (cga) {
        // Undoes GetImage's packing, so the shifts and the plane order in the two must change
        // together.
        v = (row[c / 4] >> (6 - 2 * (c % 4))) & 3;
      } else {
        for (int p = 0; p < 4; ++p)
          if (row[p * planeBytes + c / 8] & (0x80 >> (c % 8))) v |= 1 << p;
      }
      uint8_t& d = dst[c];
      switch (op) {
        case 1: d = uint8_t((d ^ v) & g.colourMask); break;
        case 2: d = uint8_t((d | v) & g.colourMask); break;
        case 3: d = uint8_t(d & v); break;
        // Draws the image inverted within the mode's colours: with 16 colours 5 becomes 10,
        // whatever was on the screen.
        case 4: d = uint8_t(~v & g.colourMask); break;
        default: d = uint8_t(v); break;
      }
    }
    n += w;
  }
  // Only rows that reached the screen are charged, as the loop stops at the bottom edge.
  PaceCharge(PaceKind::Block, n);
}
