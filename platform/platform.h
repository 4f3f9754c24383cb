// ROTAVEX platform layer: the graphics system and console services the essay draws and reads through.
//
// Everything here works on one in-memory screen of palette indices (one byte per pixel, values
// 0..15, or 0..3 in the 4-colour mode). Colours are resolved only when the screen is shown
// (a window refresh, a PNG shot), through the 16 palette registers and 64 colour registers of the
// adapter, so SetBkColor and SetRGBPalette change pixels already drawn, as on the hardware.
//
// Coordinates are device pixels, origin top left, y downward. Drawing coordinates are relative to
// the current viewport; with clipping on nothing is drawn outside it, with clipping off nothing
// outside the screen. All calls are traced when a trace is requested (docs/trace.md).
//
// Modes: adapter 9 (VGA) mode 2 = 640 x 480, 16 colours; adapter 3 (EGA) mode 2 = 640 x 350,
// 16 colours; adapter 1 (CGA) mode 0 = 320 x 200, 4 colours (0 background, 1 light green,
// 2 light red, 3 yellow). A colour number keeps only the bits the mode has.
//
// Failure model: a drawing, text, palette or image call without an active mode prints
// "BGI Error: Graphics not initialized (use InitGraph)" on standard output and ends the program
// with exit code 1. An Allocate beyond the heap limit prints "Runtime error 203 at SSSS:OOOO."
// and ends with exit code 203. EndProgram never returns; it unwinds to the runner (RunPlatform, platform/host.h), or in a build without exceptions ends the run where it stands.
#pragma once

#include <cstdint>
#include <string>

// ---------------------------------------------------------------- adapters, modes, constants
constexpr int kDetect = 0, kCGA = 1, kMCGA = 2, kEGA = 3, kHercMono = 7, kATT400 = 8, kVGA = 9,
              kPC3270 = 10;
constexpr int kGrOk = 0, kGrNoInitGraph = -1, kGrNotDetected = -2, kGrInvalidDriver = -4,
              kGrInvalidMode = -10, kGrInvalidFont = -13;
constexpr int kDefaultFont = 0, kTriplexFont = 1, kSmallFont = 2, kSansSerifFont = 3,
              kGothicFont = 4;
constexpr int kLeftText = 0, kCenterText = 1, kRightText = 2, kBottomText = 0, kTopText = 2;
constexpr int kCopyPut = 0, kXorPut = 1;
constexpr int kSolidLn = 0, kSolidFill = 1;

// Drivers and stroked fonts linked into the program, for RegisterBGIdriver / RegisterBGIfont.
struct BuiltinDriver {
  const char* name;
  int adapter;
};
struct BuiltinFont {
  const char* name;
  int font;
};
extern const BuiltinDriver kCgaDriver, kEgaVgaDriver, kHercDriver, kAttDriver, kPc3270Driver;
extern const BuiltinFont kGothicFontData, kSansSerifFontData, kSmallFontData, kTriplexFontData;

// ---------------------------------------------------------------- set-up
int RegisterBGIdriver(const BuiltinDriver& driver);  // driver number >= 0, negative on failure
int RegisterBGIfont(const BuiltinFont& font);        // font number >= 0, negative on failure
void DetectGraph(int& driver, int& mode);  // adapter present (or <0 when none) and its best mode
void InitGraph(int& driver, int& mode,
               const std::string& path);  // sets the mode; errors via GraphResult
int GraphResult();                        // last error, 0 for none; reading it resets it to 0
std::string GraphErrorMsg(int code);
void CloseGraph();                          // leaves graphics mode; images and heap stay valid
int GetMaxX();                              // largest x of the mode (639 or 319)
int GetMaxY();                              // largest y of the mode (479, 349 or 199)
void GetAspectRatio(int& xasp, int& yasp);  // Circle draws y radius = r * xasp / yasp

// ---------------------------------------------------------------- settings
// Refused (viewport unchanged, GraphResult error) when x1 > x2, y1 > y2, a corner is negative
// or a corner lies beyond the screen.
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
void ClearViewPort();         // fills the viewport with colour 0; also resets nothing else
void SetBkColor(int colour);  // colour 0 shows as `colour` from now on, drawn pixels included
void SetRGBPalette(int reg, int r, int g, int b);  // VGA only; low six bits of each value count
void SetColor(int colour);                         // lines, outlines and text
void SetFillStyle(int pattern, int colour);        // only pattern 1 (solid) is drawn
void SetLineStyle(int style, int pattern, int thickness);  // solid; 3 is thick, 1 and 2 one pixel
void SetWriteMode(int mode);  // 0: lines overwrite (the only mode the essay uses)
void SetTextStyle(int font, int direction, int size);
void SetTextJustify(int horizontal, int vertical);

// ---------------------------------------------------------------- drawing
void PutPixel(int x, int y, int colour);
int GetPixel(int x, int y);                      // palette index, 0 outside the screen
void Line(int x1, int y1, int x2, int y2);       // both end points included
void Rectangle(int x1, int y1, int x2, int y2);  // outline, current thickness
void Bar(int x1, int y1, int x2, int y2);        // filled with the fill colour, no outline
void Circle(int x, int y, int r);                // y radius corrected by the aspect ratio
// Arc of an ellipse from a0 to a1 degrees, counter-clockwise on the screen from the +x axis
// (270..90 is the right half, 180..360 the lower half). No aspect correction.
void Ellipse(int x, int y, int a0, int a1, int rx, int ry);
void FillEllipse(int x, int y, int rx,
                 int ry);  // filled in the fill colour, outlined in the drawing colour
void OutTextXY(int x, int y, const std::string& text);
int TextWidth(const std::string& text);  // pixels, in the current text style
int TextHeight(const std::string& text);

// ---------------------------------------------------------------- images
// Stored form (the adapter's planar layout): bytes 0..1 width - 1, bytes 2..3 height - 1
// (little-endian 16-bit), then per row 4 planes of ceil(w / 8) bytes (16-colour modes) or
// ceil(2w / 8) bytes of 2-bit pixels (CGA), then 2 spare bytes. ImageSize is that byte count
// as a 16-bit unsigned number.
uint16_t ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, void* buffer);
// Applies the viewport origin but not its clipping: draws nothing when the image would start left
// of or above the screen or end beyond its right edge, and cuts off the rows below the bottom edge.
void PutImage(int x, int y, const void* buffer, int op);  // op 0 copy, 1 exclusive-or

// ---------------------------------------------------------------- console
// Keys arrive as the PC's keyboard buffer gave them: a character as its code, an extended key
// as 0 and then, at the next call, its scan code. The buffer holds 15 keys typed ahead.
char ReadKey();
bool KeyPressed();
void Delay(unsigned ms);
void WaitEnter();        // takes keys until Enter (13) has been read
char UpperCase(char c);  // a..z to A..Z, everything else unchanged
[[noreturn]] void EndProgram(int code);

// What the next wait for a key accepts, in a reader's words ("any key", "S, Space or Enter"),
// and the choices it offers ('A', "the spinners"), for the player's contents (F1). They hold
// until that wait is answered; unsaid, a ReadKey accepts "any key" and a WaitEnter "Enter".
// Neither is traced: they change nothing the program does.
void SayKeys(const char* words);
void SayChoice(char key, const char* what);

// Heap with a limit (16 MiB unless set): an Allocate that does not fit ends the program with 203.
void* Allocate(unsigned size);
void Release(void* buffer, unsigned size);
