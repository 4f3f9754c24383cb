// A libFuzzer harness for the graphics layer.
//
// The input is read as a program: one byte of run options, then calls of the graphics and
// console layer with arguments taken from the bytes that follow. Coordinates, radii, angles and
// sizes range over the 16-bit integers with the extremes and the screens' edges favoured;
// colours, styles and the like over all of int. The program runs in-process and headless
// through RunPlatform, as the tests run the essay, so the layer's own ends (no mode: exit code
// 1, heap limit: 203) unwind back here instead of leaving the process.
//
// Besides what AddressSanitizer and UndefinedBehaviorSanitizer catch, each call is checked
// against what the layer promises:
//   - the screen keeps its size; a pixel a call changes holds a colour the call may draw, of
//     the mode's colour bits, inside the viewport when clipping is on, near the shape drawn;
//   - calls that change only settings leave the screen alone; a refused viewport keeps the old
//     one; InitGraph either sets one of the documented modes or changes nothing;
//   - Bar, PutPixel and ClearViewPort leave exactly the pixels they define;
//   - ImageSize is the documented byte count as a 16-bit number; GetImage writes the documented
//     layout into no more than ImageSize bytes (a canary follows some blocks) and never past a
//     heap block; PutImage leaves exactly what the stored bytes say under its placement rule,
//     whether it reads the image from a heap block or from memory of the caller's, so an image
//     put back where it was taken restores the pixels;
//   - the program ends only where the layer says it does.
// A broken promise aborts with a message naming the call, which libFuzzer records as a crash.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/capture/png.h"
#include "platform/host.h"
#include "platform/machine/internal.h"
#include "platform/platform.h"

namespace {

// ----------------------------------------------------------------- reading the input

class Bytes {
 public:
  void Reset(const uint8_t* data, size_t size) {
    p_ = data;
    end_ = data + size;
  }
  bool Empty() const { return p_ == end_; }
  uint8_t U8() { return p_ == end_ ? 0 : *p_++; }
  int U16() {
    int lo = U8();
    return lo | (U8() << 8);
  }
  int32_t I32() {
    uint32_t v = uint32_t(U16());
    return int32_t(v | (uint32_t(U16()) << 16));
  }
  int Below(int n) { return U8() % n; }
  bool Flag() { return U8() & 1; }

 private:
  const uint8_t* p_ = nullptr;
  const uint8_t* end_ = nullptr;
};

Bytes in;

// A coordinate, radius, angle or size: a 16-bit integer, often one of the edges that matter.
int Coord() {
  static const int kEdges[] = {-32768, 32767, -32767, 32766, 0,     -1,     1,    2,
                               -2,     199,   200,    319,   320,   349,    350,  479,
                               480,    639,   640,    16383, 16384, -16384, 255,  256,
                               90,     180,   270,    360,   -90,   720,    8191, -8192};
  uint8_t k = in.U8();
  switch (k & 3) {
    case 0: return kEdges[(k >> 2) % (sizeof kEdges / sizeof kEdges[0])];
    case 1: return in.U16() % 800 - 80;  // on or near a screen
    case 2: return int8_t(in.U8());      // small, either sign
    default: return int16_t(in.U16());   // anywhere in 16 bits
  }
}

// An int argument: one of `usual` most of the time, else any 32-bit value.
int Pick(std::initializer_list<int> usual) {
  uint8_t k = in.U8();
  if (k >= 224) return in.I32();
  return usual.begin()[k % usual.size()];
}

int AnyColour() { return Pick({0, 1, 2, 3, 7, 9, 12, 14, 15, 16, 31, 63, 64, 255, -1, -16}); }

// With ROTAVEX_FUZZ_SHOW=FILE.png set, each run writes its calls to standard error as it makes
// them and its last screen to FILE.png, to see what an input does.
const char* showFile = nullptr;

// The screen as it stands (a check failed during the run) or as the run left it.
void Show(const Shot& screen) {
  if (!showFile) return;
  if (screen.width == 0 || !WriteShotPng(showFile, screen))
    std::fprintf(stderr, "no screen to show\n");
}

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
  Show(CurrentScreen());
  std::fprintf(stderr, "graphics_fuzz: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
  std::abort();
}

std::string Xy(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// ----------------------------------------------------------------- what the layer should hold

struct Expected {
  bool active = false;
  int width = 0, height = 0, mask = 15;
  int vx1 = 0, vy1 = 0, vx2 = 0, vy2 = 0;
  bool clip = true;
  int colour = 15, fillColour = 15, fillPattern = 1, writeMode = 0;
  int font = 0, size = 1, hjust = kLeftText, vjust = kTopText;
};

Expected st;
int expectedEnd = 0;  // the exit code the run is to end with
uint64_t heapLimit = 0;
uint64_t heapUsed = 0;

void ModeSet(int width, int height, int mask) {
  st.active = true;
  st.width = width;
  st.height = height;
  st.mask = mask;
  st.vx1 = st.vy1 = 0;
  st.vx2 = width - 1;
  st.vy2 = height - 1;
  st.clip = true;
  st.colour = st.fillColour = mask;
  st.fillPattern = 1;
  st.writeMode = 0;
  st.font = 0;
  st.size = 1;
  st.hjust = kLeftText;
  st.vjust = kTopText;
}

// The screen as the layer holds it now.
const uint8_t* Screen() {
  ShownScreen s = plat::ResolveScreen();
  if (s.width != st.width || s.height != st.height || !s.pixels)
    Fail("the screen changed size", std::to_string(s.width) + " x " + std::to_string(s.height) +
                                        ", expected " + std::to_string(st.width) + " x " +
                                        std::to_string(st.height));
  return s.pixels;
}

size_t ScreenBytes() { return size_t(st.width) * st.height; }

std::vector<uint8_t> before;  // the screen before the call under test

void TakeBefore() {
  if (!st.active) return;
  before.assign(Screen(), Screen() + ScreenBytes());
}

struct Box {
  long x1, y1, x2, y2;  // absolute, inclusive; may reach beyond the screen
};

// The pixels a call may touch: `box` cut to the screen and, with clipping on, to the viewport.
Box Reach(Box b) {
  long lx = 0, ly = 0, hx = st.width - 1, hy = st.height - 1;
  if (st.clip) {
    lx = st.vx1;
    ly = st.vy1;
    hx = st.vx2;
    hy = st.vy2;
  }
  return {std::max(b.x1, lx), std::max(b.y1, ly), std::min(b.x2, hx), std::min(b.y2, hy)};
}

// Colours a drawing call may leave: any of `values` (a bit per colour), or the old pixel
// exclusive-or'ed with `xorWith` when that is not negative.
struct Allowed {
  uint32_t values = 0;
  int xorWith = -1;
};

// Every changed pixel lies in `reach` and holds an allowed colour of the mode.
void CheckChanges(const char* call, const Box& box, const Allowed& ok) {
  const Box r = Reach(box);
  const uint8_t* now = Screen();
  for (int y = 0; y < st.height; ++y) {
    const uint8_t* a = &before[size_t(y) * st.width];
    const uint8_t* b = now + size_t(y) * st.width;
    if (std::memcmp(a, b, size_t(st.width)) == 0) continue;
    for (int x = 0; x < st.width; ++x) {
      if (a[x] == b[x]) continue;
      if (x < r.x1 || x > r.x2 || y < r.y1 || y > r.y2)
        Fail(call, "pixel " + Xy(x, y) + " changed outside the reach of the call");
      if (b[x] & ~st.mask)
        Fail(call,
             "pixel " + Xy(x, y) + " holds " + std::to_string(b[x]) + ", not a colour of the mode");
      bool fine = (ok.values >> b[x]) & 1;
      if (ok.xorWith >= 0 && b[x] == (a[x] ^ ok.xorWith)) fine = true;
      if (!fine)
        Fail(call, "pixel " + Xy(x, y) + " went from " + std::to_string(a[x]) + " to " +
                       std::to_string(b[x]));
    }
  }
}

void CheckUnchanged(const char* call) {
  if (!st.active) return;
  if (std::memcmp(before.data(), Screen(), ScreenBytes()) != 0) Fail(call, "the screen changed");
}

// The screen is exactly `want`.
void CheckScreen(const char* call, const std::vector<uint8_t>& want) {
  const uint8_t* now = Screen();
  if (std::memcmp(want.data(), now, ScreenBytes()) == 0) return;
  for (size_t i = 0; i < ScreenBytes(); ++i)
    if (want[i] != now[i])
      Fail(call, "pixel " + Xy(int(i % st.width), int(i / st.width)) + " is " +
                     std::to_string(now[i]) + ", expected " + std::to_string(want[i]));
}

// Whether an absolute pixel is drawn on by the clipped primitives.
bool Visible(long x, long y) {
  const Box r = Reach({x, y, x, y});
  return r.x1 <= r.x2 && r.y1 <= r.y2;
}

uint8_t At(long x, long y) { return Screen()[size_t(y) * st.width + size_t(x)]; }

int DrawColour() { return st.colour & st.mask; }
int FillColour() { return st.fillPattern == 0 ? 0 : st.fillColour & st.mask; }

// ----------------------------------------------------------------- the stored image layout

int RowBytes(int w) { return st.mask == 3 ? (2 * w + 7) / 8 : 4 * ((w + 7) / 8); }

void EncodeRow(const uint8_t* pixels, int w, uint8_t* row) {
  std::memset(row, 0, size_t(RowBytes(w)));
  const int planeBytes = (w + 7) / 8;
  for (int c = 0; c < w; ++c) {
    if (st.mask == 3) {
      row[c / 4] |= uint8_t((pixels[c] & 3) << (6 - 2 * (c % 4)));
    } else {
      for (int p = 0; p < 4; ++p)
        if (pixels[c] & (1 << p)) row[p * planeBytes + c / 8] |= uint8_t(0x80 >> (c % 8));
    }
  }
}

int DecodePixel(const uint8_t* row, int w, int c) {
  if (st.mask == 3) return (row[c / 4] >> (6 - 2 * (c % 4))) & 3;
  const int planeBytes = (w + 7) / 8;
  int v = 0;
  for (int p = 0; p < 4; ++p)
    if (row[p * planeBytes + c / 8] & (0x80 >> (c % 8))) v |= 1 << p;
  return v;
}

// A place an image is stored in: a heap block (the layer knows its size) or memory of ours.
struct Image {
  uint8_t* base = nullptr;  // the start of the heap block or of our allocation
  size_t offset = 0;        // where the image starts in it
  size_t bytes = 0;         // bytes from base
  size_t canary = 0;        // bytes at the end that nothing may write
  bool heap = false;
  bool taken = false;   // GetImage wrote an image
  long ax = 0, ay = 0;  // absolute top left where it was taken
  int w = 0, h = 0;     // its size as taken (rows kept)
  int mask = 0;
  std::vector<uint8_t> pixels;  // what the screen held there
  uint8_t* Start() const { return base + offset; }
  // Bytes the layer may use from the start: the rest of the block (canary included: the layer
  // cannot tell it apart), or unbounded for ours.
  size_t Room() const { return heap ? std::max<size_t>(bytes, 1) - offset : SIZE_MAX; }
};

constexpr uint8_t kCanaryByte = 0xC3;
constexpr size_t kCanaryBytes = 16;
constexpr size_t kMaxImages = 8;
std::vector<Image> images;

void FreeImage(Image& im, bool throughLayer) {
  if (im.heap) {
    if (throughLayer) Release(im.base, unsigned(im.bytes));
    heapUsed -= im.bytes;
  } else {
    std::free(im.base);
  }
}

// ----------------------------------------------------------------- the calls

void DoInitGraph(bool first) {
  struct Choice {
    int driver, mode;
  };
  static const Choice kChoices[] = {{kDetect, 0}, {kVGA, 2},  {kVGA, 1}, {kVGA, 0},  {kEGA, 1},
                                    {kEGA, 0},    {kEGA, 2},  {kCGA, 0}, {kCGA, 1},  {kCGA, 2},
                                    {kCGA, 3},    {kCGA, 4},  {kVGA, 3}, {kVGA, -1}, {kHercMono, 0},
                                    {kATT400, 0}, {kMCGA, 0}, {99, 0},   {-5, 2},    {kPC3270, 0}};
  const std::string& adapter = plat::M().options.adapter;
  Choice c = kChoices[in.Below(int(sizeof kChoices / sizeof kChoices[0]))];
  if (first)
    c = adapter == "cga" ? Choice{kCGA, 0} : adapter == "ega" ? Choice{kEGA, 1} : Choice{kVGA, 2};
  TakeBefore();
  const Expected old = st;
  int driver = c.driver, mode = c.mode;
  GraphResult();
  InitGraph(driver, mode, in.Flag() ? "" : "C:\\DRIVERS");
  const int result = GraphResult();
  if (result != kGrOk) {
    if (first) Fail("InitGraph", "the adapter's own mode was refused: " + std::to_string(result));
    if (st.active) {
      CheckUnchanged("a refused InitGraph");
      if (GetMaxX() != old.width - 1 || GetMaxY() != old.height - 1)
        Fail("a refused InitGraph", "the mode changed");
    }
    return;
  }
  const int w = GetMaxX() + 1, h = GetMaxY() + 1;
  const bool known = (w == 640 && (h == 480 || h == 350 || h == 200) && driver != kCGA) ||
                     (w == 320 && h == 200 && driver == kCGA);
  if (!known) Fail("InitGraph", "set an unknown mode " + Xy(w, h));
  ModeSet(w, h, driver == kCGA ? 3 : 15);
  const uint8_t* s = Screen();  // all zero: the first byte is, and each equals the next
  if (s[0] != 0 || std::memcmp(s, s + 1, ScreenBytes() - 1) != 0)
    Fail("InitGraph", "the new screen is not clear");
}

void DoSetViewPort() {
  TakeBefore();
  int x1, y1, x2, y2;
  if (in.Flag()) {  // mostly on the screen
    x1 = in.U16() % (st.width + 2) - 1;
    y1 = in.U16() % (st.height + 2) - 1;
    x2 = x1 + in.U16() % (st.width + 2) - 1;
    y2 = y1 + in.U16() % (st.height + 2) - 1;
  } else {
    x1 = Coord();
    y1 = Coord();
    x2 = Coord();
    y2 = Coord();
  }
  const bool clip = in.Flag();
  GraphResult();
  SetViewPort(x1, y1, x2, y2, clip);
  const int result = GraphResult();
  const bool refused = x1 < 0 || y1 < 0 || x2 >= st.width || y2 >= st.height || x1 > x2 || y1 > y2;
  if (refused != (result != kGrOk))
    Fail("SetViewPort",
         std::string(refused ? "accepted " : "refused ") + Xy(x1, y1) + "-" + Xy(x2, y2));
  if (!refused) {
    st.vx1 = x1;
    st.vy1 = y1;
    st.vx2 = x2;
    st.vy2 = y2;
    st.clip = clip;
  }
  CheckUnchanged("SetViewPort");
  // GetPixel reads through the viewport's origin.
  if (GetPixel(0, 0) != At(st.vx1, st.vy1) || GetPixel(-st.vx1, -st.vy1) != At(0, 0))
    Fail("SetViewPort", "GetPixel does not read through the origin");
}

void DoTextStyle() {
  const int font = Pick({0, 1, 2, 3, 4, 5, -1});
  const int size = Pick({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 11, -1});
  SetTextStyle(font, Pick({0, 1, 2, -1}), size);
  st.font = (font >= 0 && font <= 4) ? font : 0;
  st.size = std::clamp(size, 1, 10);
}

void DoTextJustify() {
  st.hjust = Pick({kLeftText, kCenterText, kRightText, -1, 3});
  st.vjust = Pick({kBottomText, 1, kTopText, -1, 3});
  SetTextJustify(st.hjust, st.vjust);
}

void DoSettings() {
  TakeBefore();
  switch (in.Below(8)) {
    case 0:
      st.colour = AnyColour();
      SetColor(st.colour);
      break;
    case 1: SetBkColor(AnyColour()); break;
    case 2: {
      const int reg = Pick({0, 1, 15, 20, 56, 63, 64, 255, 256, -1});
      const int r = AnyColour(), g = AnyColour(), b = AnyColour();
      SetRGBPalette(reg, r, g, b);
      break;
    }
    case 3:
      st.fillPattern = Pick({1, 0, 2, 11, 12, -1});
      st.fillColour = AnyColour();
      SetFillStyle(st.fillPattern, st.fillColour);
      break;
    case 4: {
      const int style = Pick({kSolidLn, 1, 3, 4}), pattern = Pick({0, 0xFFFF, 0x5555});
      SetLineStyle(style, pattern, Pick({1, 2, 3, 0, 4, -1}));
      break;
    }
    case 5: {
      int m = Pick({0, 1, 2, -1});
      SetWriteMode(m);
      st.writeMode = m == 1 ? 1 : 0;
      break;
    }
    case 6: DoTextStyle(); break;
    default: DoTextJustify();
  }
  CheckUnchanged("a setting");
}

void DoPutPixel() {
  TakeBefore();
  int x = Coord(), y = Coord(), c = AnyColour();
  PutPixel(x, y, c);
  std::vector<uint8_t> want = before;
  long ax = long(st.vx1) + x, ay = long(st.vy1) + y;
  if (Visible(ax, ay)) want[size_t(ay) * st.width + size_t(ax)] = uint8_t(c & st.mask);
  CheckScreen("PutPixel", want);
}

void DoClearViewPort() {
  TakeBefore();
  ClearViewPort();
  std::vector<uint8_t> want = before;
  for (int y = st.vy1; y <= st.vy2; ++y)
    std::memset(&want[size_t(y) * st.width + st.vx1], 0, size_t(st.vx2 - st.vx1 + 1));
  CheckScreen("ClearViewPort", want);
}

void DoBar() {
  TakeBefore();
  int x1 = Coord(), y1 = Coord(), x2 = Coord(), y2 = Coord();
  Bar(x1, y1, x2, y2);
  std::vector<uint8_t> want = before;
  const Box r = Reach({st.vx1 + long(std::min(x1, x2)), st.vy1 + long(std::min(y1, y2)),
                       st.vx1 + long(std::max(x1, x2)), st.vy1 + long(std::max(y1, y2))});
  for (long y = r.y1; y <= r.y2; ++y)
    for (long x = r.x1; x <= r.x2; ++x)
      want[size_t(y) * st.width + size_t(x)] = uint8_t(FillColour());
  CheckScreen("Bar", want);
}

// Line and Rectangle: pen pixels only (in the write mode), within a pixel of the end points'
// box; end points that are visible are drawn when the pen overwrites.
void DoLines(bool rectangle) {
  TakeBefore();
  int x1 = Coord(), y1 = Coord(), x2 = Coord(), y2 = Coord();
  if (rectangle)
    Rectangle(x1, y1, x2, y2);
  else
    Line(x1, y1, x2, y2);
  const long ax1 = st.vx1 + long(x1), ay1 = st.vy1 + long(y1);
  const long ax2 = st.vx1 + long(x2), ay2 = st.vy1 + long(y2);
  const Box box{std::min(ax1, ax2) - 1, std::min(ay1, ay2) - 1, std::max(ax1, ax2) + 1,
                std::max(ay1, ay2) + 1};
  Allowed ok;
  if (st.writeMode == 1)
    ok.xorWith = DrawColour();
  else
    ok.values = 1u << DrawColour();
  const char* call = rectangle ? "Rectangle" : "Line";
  CheckChanges(call, box, ok);
  if (st.writeMode == 0) {
    for (auto [x, y] : {std::pair{ax1, ay1}, std::pair{ax2, ay2}})
      if (Visible(x, y) && At(x, y) != DrawColour())
        Fail(call, "end point " + Xy(int(x), int(y)) + " not drawn");
  }
}

// Circle, Ellipse and FillEllipse: within two pixels of the ellipse's box, in the pen colour
// (thick full circles are filled spans, which do not follow the write mode) or the fill colour.
void DoEllipses() {
  TakeBefore();
  const int kind = in.Below(3);
  const int x = Coord(), y = Coord();
  long rx, ry;
  Allowed ok;
  ok.values = 1u << DrawColour();
  if (st.writeMode == 1) ok.xorWith = DrawColour();
  const char* call = "Circle";
  if (kind == 0) {
    const int r = Coord();
    Circle(x, y, r);
    int xasp, yasp;
    GetAspectRatio(xasp, yasp);
    rx = std::abs(long(r));
    ry = std::abs(std::lround(double(r) * xasp / yasp));
  } else if (kind == 1) {
    const int a0 = Coord(), a1 = Coord(), erx = Coord(), ery = Coord();
    Ellipse(x, y, a0, a1, erx, ery);
    call = "Ellipse";
    rx = std::abs(long(erx));
    ry = std::abs(long(ery));
  } else {
    const int erx = Coord(), ery = Coord();
    FillEllipse(x, y, erx, ery);
    call = "FillEllipse";
    rx = std::abs(long(erx));
    ry = std::abs(long(ery));
    ok.values |= 1u << FillColour();
    if (st.writeMode == 1) ok.values |= 1u << (FillColour() ^ DrawColour());
  }
  const long cx = st.vx1 + long(x), cy = st.vy1 + long(y);
  CheckChanges(call, {cx - rx - 2, cy - ry - 2, cx + rx + 2, cy + ry + 2}, ok);
}

void DoText() {
  TakeBefore();
  if (in.Flag()) DoTextStyle();
  if (in.Flag()) DoTextJustify();
  std::string text(size_t(in.Below(24)), ' ');
  for (char& ch : text) ch = char(in.Flag() ? 'A' + in.Below(58) : in.U8());
  const int x = Coord(), y = Coord();
  OutTextXY(x, y, text);
  const long w = TextWidth(text), h = TextHeight(text);
  if (w < 0 || h <= 0) Fail("TextWidth/TextHeight", std::to_string(w) + " x " + std::to_string(h));
  if (st.font == 0 && (w != long(text.size()) * 8 * st.size || h != 8 * st.size))
    Fail("TextWidth/TextHeight",
         "bitmap text measures " + std::to_string(w) + " x " + std::to_string(h));
  long ax = st.vx1 + long(x), ay = st.vy1 + long(y);
  if (st.hjust == kCenterText)
    ax -= w / 2;
  else if (st.hjust == kRightText)
    ax -= w;
  if (st.vjust == kBottomText)
    ay -= h;
  else if (st.vjust == 1)
    ay -= h / 2;
  // Bitmap text stays in its cells; stroked glyphs may reach a little out of theirs.
  const long m = st.font == 0 ? 0 : h;
  Allowed ok;
  ok.values = 1u << DrawColour();
  CheckChanges("OutTextXY", {ax - m, ay - m, ax + w - 1 + m, ay + h - 1 + m}, ok);
}

// Frees heap bytes for a block of `bytes`, or expects the run to end with the heap error.
void* HeapBlock(size_t bytes) {
  if (heapUsed + bytes > heapLimit) {
    expectedEnd = 203;
    Allocate(unsigned(bytes));
    Fail("Allocate", "went past the heap limit");
  }
  void* p = Allocate(unsigned(bytes));
  heapUsed += bytes;
  return p;
}

void DoGetImage() {
  TakeBefore();
  const int x1 = Coord(), y1 = Coord(), x2 = Coord(), y2 = Coord();
  const uint16_t size = ImageSize(x1, y1, x2, y2);
  const long w = std::abs(long(x2) - x1) + 1, h = std::abs(long(y2) - y1) + 1;
  const uint64_t full = 6 + uint64_t(RowBytes(int(w))) * uint64_t(h);
  if (size != (full & 0xFFFF))
    Fail("ImageSize", std::to_string(size) + " for " + Xy(x1, y1) + "-" + Xy(x2, y2));
  const bool wrapped = full != size;

  if (images.size() >= kMaxImages) {
    FreeImage(images.front(), true);
    images.erase(images.begin());
  }
  // Where to store it: a heap block of exactly ImageSize bytes, or with a canary after them, or
  // at an offset into a larger block; or memory of ours, exactly the size or with a canary. Our
  // memory has no size the layer knows, so it gets only images whose size did not wrap.
  Image im;
  im.mask = st.mask;
  int where = in.Below(5);
  if (wrapped && where >= 3) where = 0;
  im.heap = where < 3;
  im.canary = (where == 1 || where == 4) && !wrapped ? kCanaryBytes : 0;
  im.offset = where == 2 ? size_t(1 + in.Below(7)) : 0;
  im.bytes = size + im.canary + im.offset;
  if (im.heap) {
    im.base = static_cast<uint8_t*>(HeapBlock(im.bytes));
  } else {
    im.base = static_cast<uint8_t*>(std::malloc(im.bytes ? im.bytes : 1));
    std::memset(im.base, 0x5A, im.bytes);
  }
  std::memset(im.base + im.bytes - im.canary, kCanaryByte, im.canary);
  const std::vector<uint8_t> old(im.base, im.base + im.bytes);

  GetImage(x1, y1, x2, y2, im.Start());
  WriteImageBytes(im.Start());
  CheckUnchanged("GetImage");

  // What it must have written: the header, then the rows that fit, nothing more.
  const size_t room = im.Room();
  long rows = h;
  const int rb = RowBytes(int(w));
  if (room < 6)
    rows = 0;
  else if (6 + uint64_t(rb) * uint64_t(h) > room)
    rows = long((room - 6) / uint64_t(rb));
  std::vector<uint8_t> want(old);
  if (rows > 0) {
    im.taken = true;
    im.w = int(w);
    im.h = int(rows);
    im.ax = st.vx1 + long(std::min(x1, x2));
    im.ay = st.vy1 + long(std::min(y1, y2));
    im.pixels.assign(size_t(w) * size_t(rows), 0);
    for (long r = 0; r < rows; ++r)
      for (long c = 0; c < w; ++c) {
        const long x = im.ax + c, y = im.ay + r;
        if (x >= 0 && y >= 0 && x < st.width && y < st.height)
          im.pixels[size_t(r) * size_t(w) + size_t(c)] = before[size_t(y) * st.width + size_t(x)];
      }
    uint8_t* out = want.data() + im.offset;
    out[0] = uint8_t((w - 1) & 0xFF);
    out[1] = uint8_t((w - 1) >> 8);
    out[2] = uint8_t((rows - 1) & 0xFF);
    out[3] = uint8_t((rows - 1) >> 8);
    for (long r = 0; r < rows; ++r)
      EncodeRow(&im.pixels[size_t(r) * size_t(w)], int(w), out + 4 + size_t(r) * rb);
  }
  for (size_t i = 0; i < im.bytes; ++i)
    if (im.base[i] != want[i]) {
      const bool pastEnd = i >= im.bytes - im.canary;
      Fail("GetImage", std::string(pastEnd ? "wrote past ImageSize bytes" : "stored a wrong byte") +
                           " at " + std::to_string(i - im.offset) + " of " + Xy(x1, y1) + "-" +
                           Xy(x2, y2) + ", ImageSize " + std::to_string(size));
    }
  images.push_back(std::move(im));
}

// Puts the screen `want` through PutImage's rule for the stored bytes of `im` at (x, y).
void PutModel(std::vector<uint8_t>& want, const Image& im, int x, int y, int op) {
  const size_t room = im.Room();
  if (room < 4) return;
  const uint8_t* in = im.Start();
  const long w = (in[0] | (in[1] << 8)) + 1;
  long h = (in[2] | (in[3] << 8)) + 1;
  const long ax = st.vx1 + long(x), ay = st.vy1 + long(y);
  if (ax < 0 || ay < 0 || ax + w - 1 > st.width - 1) return;
  const int rb = RowBytes(int(w));
  if (4 + uint64_t(rb) * uint64_t(h) > room) h = long((room - 4) / uint64_t(rb));
  for (long r = 0; r < h && ay + r < st.height; ++r) {
    const uint8_t* row = in + 4 + size_t(r) * rb;
    uint8_t* dst = &want[size_t(ay + r) * st.width + size_t(ax)];
    for (long c = 0; c < w; ++c) {
      const int v = DecodePixel(row, int(w), int(c));
      uint8_t& d = dst[c];
      switch (op) {
        case kXorPut: d = uint8_t((d ^ v) & st.mask); break;
        case 2: d = uint8_t((d | v) & st.mask); break;
        case 3: d = uint8_t(d & v); break;
        case 4: d = uint8_t(~v & st.mask); break;
        default: d = uint8_t(v); break;
      }
    }
  }
}

void DoPutImage() {
  TakeBefore();
  const int op = Pick({kCopyPut, kXorPut, kCopyPut, kXorPut, 2, 3, 4, 5, -1});
  if (images.empty() || in.Below(16) == 0) {
    const int x = Coord(), y = Coord();
    PutImage(x, y, nullptr, op);
    CheckUnchanged("PutImage of no image");
    return;
  }
  const Image& im = images[in.Below(int(images.size()))];
  const bool back = in.Flag() && im.taken;  // where it was taken
  const int x = back ? int(im.ax - st.vx1) : Coord();
  const int y = back ? int(im.ay - st.vy1) : Coord();
  PutImage(x, y, im.Start(), op);
  std::vector<uint8_t> want = before;
  PutModel(want, im, x, y, op);
  CheckScreen(im.heap ? "PutImage from a heap block" : "PutImage from our memory", want);
  // Put back where it was taken, fully on the screen, the image restores what was there.
  if (back && op == kCopyPut && im.mask == st.mask && im.ax >= 0 && im.ay >= 0 &&
      im.ax + im.w <= st.width && im.ay + im.h <= st.height) {
    for (int r = 0; r < im.h; ++r)
      if (std::memcmp(&im.pixels[size_t(r) * im.w], Screen() + size_t(im.ay + r) * st.width + im.ax,
                      size_t(im.w)) != 0)
        Fail("PutImage", "an image put back where it was taken did not restore the pixels");
  }
}

void DoRelease() {
  if (images.empty()) return;
  const size_t i = size_t(in.Below(int(images.size())));
  FreeImage(images[i], true);
  images.erase(images.begin() + long(i));
}

void DoConsole() {
  TakeBefore();
  switch (in.Below(7)) {
    case 0: Delay(unsigned(Pick({0, 1, 10, 1000, 65535, -1}))); break;
    case 1: {
      const char c = char(in.U8());
      const char u = UpperCase(c);
      if (u != ((c >= 'a' && c <= 'z') ? char(c - 32) : c))
        Fail("UpperCase", std::to_string(int(c)));
      break;
    }
    case 2: {
      const int code = Pick({0, -1, -2, -3, -4, -5, -10, -11, -13, -6, 1});
      if (GraphErrorMsg(code).empty()) Fail("GraphErrorMsg", std::to_string(code));
      break;
    }
    case 3: {
      int d = -99, m = -99;
      DetectGraph(d, m);
      const std::string& a = plat::M().options.adapter;
      if (d != (a == "cga" ? kCGA : a == "ega" ? kEGA : kVGA))
        Fail("DetectGraph", std::to_string(d));
      break;
    }
    case 4: {
      int xa = 0, ya = 0;
      GetAspectRatio(xa, ya);
      if (xa <= 0 || ya <= 0) Fail("GetAspectRatio");
      break;
    }
    case 5: {
      static const BuiltinDriver* const kDrivers[] = {&kCgaDriver, &kEgaVgaDriver, &kHercDriver,
                                                      &kAttDriver, &kPc3270Driver};
      static const BuiltinFont* const kFonts[] = {&kGothicFontData, &kSansSerifFontData,
                                                  &kSmallFontData, &kTriplexFontData};
      if (RegisterBGIdriver(*kDrivers[in.Below(5)]) < 0) Fail("RegisterBGIdriver");
      if (RegisterBGIfont(*kFonts[in.Below(4)]) < 0) Fail("RegisterBGIfont");
      break;
    }
    default: {
      const int x = Coord(), y = Coord();
      const long ax = st.vx1 + long(x), ay = st.vy1 + long(y);
      const bool on = st.active && ax >= 0 && ay >= 0 && ax < st.width && ay < st.height;
      if (GetPixel(x, y) != (on ? At(ax, ay) : 0)) Fail("GetPixel", Xy(x, y));
    }
  }
  CheckUnchanged("a console call");
}

// A call that needs a mode, made without one: the layer ends the program with exit code 1.
void DoWithoutMode() {
  expectedEnd = 1;
  const int call = in.Below(6);
  const int x = Coord(), y = Coord();
  switch (call) {
    case 0: Line(0, 0, x, y); break;
    case 1: OutTextXY(x, y, "X"); break;
    case 2: ImageSize(0, 0, x, y); break;
    case 3: GetImage(0, 0, x, y, nullptr); break;
    case 4: SetViewPort(0, 0, x, y, true); break;
    default: Bar(0, 0, x, y);
  }
  Fail("a call without a mode", "did not end the program");
}

constexpr int kMaxCalls = 300;

void Program() {
  DoInitGraph(true);
  for (int n = 0; n < kMaxCalls && !in.Empty(); ++n) {
    const int call = in.Below(20);
    if (!st.active && call != 16 &&
        call != 17) {  // after CloseGraph: a mode again, or a call without
      if (call == 1) DoWithoutMode();
      DoInitGraph(false);
      continue;
    }
    switch (call) {
      case 0: DoInitGraph(false); break;
      case 1:
        if (in.Below(4) != 0) {
          DoSettings();
          break;
        }
        CloseGraph();
        st.active = false;
        if (GetMaxX() != 0 || GetMaxY() != 0) Fail("CloseGraph", "GetMaxX/GetMaxY after it");
        break;
      case 2: DoSetViewPort(); break;
      case 3: DoClearViewPort(); break;
      case 4:
      case 5: DoSettings(); break;
      case 6: DoPutPixel(); break;
      case 7: DoLines(false); break;
      case 8: DoLines(true); break;
      case 9: DoBar(); break;
      case 10:
      case 11: DoEllipses(); break;
      case 12: DoText(); break;
      case 13:
      case 14: DoGetImage(); break;
      case 15: DoPutImage(); break;
      case 16: DoRelease(); break;
      case 17: DoConsole(); break;
      default: DoPutImage(); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  showFile = std::getenv("ROTAVEX_FUZZ_SHOW");
  // The layer's messages at the ends it is asked to take go to standard output; libFuzzer
  // reports on standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  in.Reset(data, size);
  const uint8_t options = in.U8();
  static const char* const kAdapters[] = {"vga", "ega", "cga", "vga"};
  static const uint64_t kHeapLimits[] = {16u << 20, 16u << 20, 70000, 300000};
  PlatformOptions o;
  o.headless = true;
  o.adapter = kAdapters[options & 3];
  o.keepTraceInMemory = (options & 4) != 0;
  o.keepEndScreen = true;
  if (showFile) o.traceFile = "/dev/stderr";
  o.heapLimit = kHeapLimits[(options >> 3) & 3];
  st = Expected();
  expectedEnd = 0;
  heapLimit = o.heapLimit;
  heapUsed = 0;
  images.clear();
  const RunResult run = RunPlatform(o, Program, nullptr);
  const int code = run.exitCode;
  Show(run.screen);
  if (code != expectedEnd)
    Fail("the run",
         "ended with " + std::to_string(code) + ", expected " + std::to_string(expectedEnd));
  for (Image& im : images) FreeImage(im, false);  // heap blocks go with the next run
  images.clear();
  return 0;
}
