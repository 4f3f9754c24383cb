// Windows key messages to the codes of the PC keyboard buffer, as the SDL window's key map
// gives them (sdl_keymap.h: the US layout's conventions, the player's keys from kPlayerKeys).
//
// A WM_KEYDOWN (or WM_SYSKEYDOWN, with Alt) carries the key's scan code, which on Windows is
// still the PC keyboard's own (bits 16 to 23 of lParam, bit 24 for the keys of the extended
// keyboard), and its virtual key. The keys without a character go by the scan code; letters,
// digits and signs go by the character the key gives in the user's layout unshifted (what SDL
// calls the key's symbol), so that Ctrl+Z is the key marked Z on any layout.
//
// Kept free of windows.h so that it builds and is checked natively (tests/win32_keymap_test.cpp).
#pragma once

#include "platform/private.h"

#include <cstdint>

#include "platform/host.h"

// The virtual keys the map looks at (winuser.h's numbers).
namespace win32vk {
constexpr unsigned kCancel = 0x03, kPause = 0x13, kPrior = 0x21, kNext = 0x22, kEnd = 0x23,
                   kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28,
                   kSnapshot = 0x2c, kInsert = 0x2d, kDelete = 0x2e, kClear = 0x0c;
}

struct Win32Modifiers {
  bool shift = false, ctrl = false, alt = false;
  bool caps = false, numLock = false;  // toggled on
};

struct Win32Key {
  enum Action { kNone, kKey, kControl };
  Action action = kNone;
  KeyEntry key{0, 0};                 // valid when action is kKey
  Control control = Control::kPause;  // valid when action is kControl
};

// `scan` and `extended` from lParam, `vk` the virtual key, `layoutChar` the character the key
// gives unshifted in the keyboard layout (MapVirtualKey(vk, MAPVK_VK_TO_CHAR), letters in lower
// case; 0 for none or a dead key).
Win32Key MapWin32Key(uint8_t scan, bool extended, unsigned vk, uint32_t layoutChar,
                     Win32Modifiers mods);
