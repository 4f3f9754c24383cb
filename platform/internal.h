// Internals shared by the files of the platform layer (not for the essay).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/keys.h"
#include "platform/runner.h"

namespace plat {

Backend* ActiveBackend();               // null outside a run
const PlatformOptions& ActiveOptions();
KeyBuffer& ActiveKeys();

// The screen as it would be shown now (palette, background and colour registers applied).
// The pixel pointer stays valid until the next drawing call. Width 0 when no mode is active.
ShownScreen ResolveScreen();
// Shows the screen through the backend now (no-op without a mode).
void PresentNow();
// The user asked to quit (window closed, SIGINT, SIGTERM): ends the program with exit code 0.
[[noreturn]] void QuitNow();

// A drawing operation or a Delay, and a look at the keyboard: counted for RunCounts, and for
// PlatformOptions::drawingBudget, which ends a run that draws on without reading the keyboard.
void NoteOperation();
void NoteKeyboardRead(bool blocking);

// Writes one trace line (when tracing).
void TraceLine(const std::string& line);
bool Tracing();

// Writes `screen` as an RGB PNG; false when the file cannot be written.
bool WritePng(const std::string& path, const ShownScreen& screen);

// Heap blocks (console.cpp). An image taken with GetImage into the start of a heap block also
// keeps its pixels unpacked beside the block, so PutImage can copy rows at memory speed; the
// block itself holds the planar bytes. Images are never written into after they are taken.
struct ImagePixels {
  int width = 0, height = 0;
  std::vector<uint8_t> index;
};
ImagePixels* BlockPixels(const void* p);   // null when p is not the start of a heap block
std::string BlockName(const void* p);
size_t BlockRoom(const void* p);   // bytes from p to the end of its block; SIZE_MAX if not a block

// Graphics state reset between runs, and the screen's presence.
void ResetGraphics();
bool ModeActive();

}  // namespace plat
