// SDL key events to the codes of the PC keyboard buffer.
//
// The PC's BIOS turned every key press into a character code or, for keys without a character,
// a 0 followed by a scan code. This mapping does the same for an SDL key-down event (auto-repeat
// included, as the PC's typematic repeat filled the buffer too), with the US layout the PC used
// by default: Shift and Caps Lock for capitals, Shift for the upper signs of the digit and
// punctuation keys, Ctrl+letter for control codes, Alt+letter as the letter's scan code, the
// keypad by Num Lock (Shift inverts it). Some keys never reach the program: Alt+Enter toggles
// full screen; PrintScreen and Ctrl+F5 save the screen, as the PC's PrintScreen was handled by
// the BIOS; Pause holds the drawing, as the BIOS did; Ctrl+F11 and Ctrl+F12 step the speed down
// and up (the player's controls, platform/host.h).
#pragma once

#include "platform/core/private.h"

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

#include "platform/host.h"

struct MappedKey {
  enum Action { kNone, kKey, kToggleFullscreen, kSaveScreen, kControl };
  Action action = kNone;
  KeyEntry key{0, 0};                // valid when action is kKey
  Control control = Control::kPause; // valid when action is kControl
};

// `sym` is the layout's key code, `scancode` the physical key, `mod` the SDL modifier state
// (KMOD_SHIFT, KMOD_CTRL, KMOD_ALT, KMOD_CAPS, KMOD_NUM).
MappedKey MapSdlKey(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod);
