// The machine's services that its files share (graphics, console, pacer; machine.cpp), and the
// one way a trace line is written.
#pragma once

#include "platform/private.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/host.h"
#include "platform/machine/machine.h"

namespace plat {

// The adapters' colours: the default palette registers, and an EGA colour number (bits 0..2
// blue, green, red at two thirds; bits 3..5 at one third) as 6-bit levels.
extern const uint8_t kDefaultPalette[16];
void EgaColour(int v, uint8_t out[3]);

// The screen as it would be shown now (palette, background and colour registers applied).
// The pixel pointer stays valid until the next drawing call. Width 0 when no mode is active.
ShownScreen ResolveScreen();
// Shows the screen through the backend now (no-op without a mode, and while replaying).
void PresentNow();
// Tells the person at the backend what a control did (Backend::ShowNotice): over the picture
// where there is one, and unless `said` is false on standard error too. Nothing while
// replaying, which is not shown.
void Tell(const std::string& line, bool said = true);
// The replay (PlatformOptions::replayTo) has come to its wait, or to the end of the key script:
// from here the run is shown, paced and given input as usual, starting with the screen as it is
// now. No-op when the run is not replaying.
void EndReplay();
bool ModeActive();
// The backend's mode for InitGraph and CloseGraph, through the session's Display: a mode the run
// before left open at this size is kept rather than opened again.
bool OpenDisplay(int width, int height);
void CloseDisplay();
// The screen as shown now, as a copy (width 0 without a mode).
Shot ScreenShot();
// The user asked to quit: ends the program with the backend's QuitCode (0 when the window was
// closed, 130 after SIGINT, 143 after SIGTERM).
[[noreturn]] void QuitNow();

// Input from the backend, without blocking (Pump) or blocking up to `timeoutMs` (Wait), then the
// player's controls it brought; a request to quit ends the program.
void PumpInput();
void WaitInput(int timeoutMs);

// The place the run is at (Keyboard::PlaceNow of the current machine).
inline Script PlaceNow() { return M().keyboard.PlaceNow(); }

// A drawing operation or a Delay, and a look at the keyboard: counted for RunCounts, and for
// PlatformOptions::drawingBudget, which ends a run that draws on without reading the keyboard.
void NoteOperation();
void NoteKeyboardRead(bool blocking);

// Whether text and arcs are drawn from the pixels kept of each glyph and arc shape (the default)
// or worked out again at every drawing, from the strokes and points the kept pixels were made
// from: for the tests that compare the two.
void DrawFromKeptShapes(bool keep);

// Heap blocks.
Heap::Block* BlockHolding(const void* p);  // the block that holds p, or null
ImagePixels* BlockPixels(const void* p);   // null when p is not the start of a heap block
std::string BlockName(const void* p);      // "#3", "#0" for null, "#?" for no block
size_t BlockRoom(const void* p);  // bytes from p to the end of its block; SIZE_MAX if not a block

// ---------------------------------------------------------------- trace lines
// Every call is traced as `Name(arg, arg, ...)` or `Name(arg, ...) -> result` (docs/trace.md).
// Arguments are numbers, Quoted strings (in double quotes, with \" \\ and \xNN escapes) and
// Raw text (block names, lists of results).
struct Quoted {
  const std::string& text;
};
struct Raw {
  std::string text;
};

inline bool Tracing() { return M().watcher.Tracing(); }

namespace trace_detail {
std::string QuoteText(const std::string& s);
inline void Append(std::string& out, const Quoted& q) { out += QuoteText(q.text); }
inline void Append(std::string& out, const Raw& r) { out += r.text; }
template <typename T, typename = std::enable_if_t<std::is_arithmetic_v<T>>>
void Append(std::string& out, T v) {
  out += std::to_string(v);
}
template <typename... Args>
std::string Call(const char* name, const Args&... args) {
  std::string line = name;
  line += '(';
  bool first = true;
  ((line += first ? "" : ", ", Append(line, args), first = false), ...);
  return line + ')';
}
}  // namespace trace_detail

// Traces `Name(args...)`.
template <typename... Args>
void Trace(const char* name, const Args&... args) {
  if (!Tracing()) return;
  M().watcher.Trace(trace_detail::Call(name, args...));
}

// Traces `Name(args...) -> result`.
template <typename R, typename... Args>
void TraceResult(const char* name, const R& result, const Args&... args) {
  if (!Tracing()) return;
  std::string line = trace_detail::Call(name, args...) + " -> ";
  trace_detail::Append(line, result);
  M().watcher.Trace(line);
}

}  // namespace plat
