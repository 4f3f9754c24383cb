// SDL key events to the codes of the PC keyboard buffer.
//
// The PC's BIOS turned every key press into a character code or, for keys without a character,
// a 0 followed by a scan code. This mapping does the same for an SDL key-down event (auto-repeat
// included, as the PC's typematic repeat filled the buffer too), with the US layout the PC used
// by default: Shift and Caps Lock for capitals, Shift for the upper signs of the digit and
// punctuation keys, Ctrl+letter for control codes, Alt+letter as the letter's scan code, the
// keypad by Num Lock (Shift inverts it). The player's keys (kPlayerKeys in platform/host.h:
// Pause, the speed steps, PrintScreen, Alt+Enter) never reach the program; they are controls.
#pragma once

#include "platform/private.h"

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

#include "platform/host.h"

struct MappedKey {
  enum Action { kNone, kKey, kControl };
  Action action = kNone;
  KeyEntry key{0, 0};                 // valid when action is kKey
  Control control = Control::kPause;  // valid when action is kControl
};

// `sym` is the layout's key code, `scancode` the physical key, `mod` the SDL modifier state
// (KMOD_SHIFT, KMOD_CTRL, KMOD_ALT, KMOD_CAPS, KMOD_NUM).
MappedKey MapSdlKey(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod);
