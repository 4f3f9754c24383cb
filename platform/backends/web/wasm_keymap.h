// Browser key events to the codes of the PC keyboard buffer.
//
// A DOM KeyboardEvent gives `key` (what the layout produced, Shift and Caps Lock applied, the
// keypad already following Num Lock) and `code` (the physical key). The PC's BIOS turned every
// key press into a character code or, for keys without one, a 0 followed by a scan code; this
// mapping does the same, keeping the PC's conventions: Ctrl+letter for control codes, Alt+letter
// as the letter's scan code, Shift, Ctrl and Alt rows for the function keys, Ctrl variants of the
// cursor keys. Auto-repeated presses count like any other, as the PC's typematic repeat filled the
// buffer too.
//
// The browser keeps its own shortcuts: keys with the Meta key (the logo key) are not taken,
// and a key taken with Ctrl or Alt is passed on to the browser as well. Keys taken without them
// are kept from the browser (no scrolling on Space or the arrows, no focus move on Tab), except F5,
// F11 and F12, which still reload, go full screen and open the developer tools.
//
// The player's keys (kPlayerKeys in platform/host.h: Pause, the speed steps, PrintScreen and
// Ctrl+F5, Alt+Enter) are the page's, not the program's, and kept from the browser.
//
// Kept free of emscripten so that it builds and is checked natively (tests/web).
#pragma once

#include "platform/private.h"

#include <string_view>

#include "platform/host.h"

struct DomKeyResult {
  bool deliver = false;  // `key` goes into the keyboard buffer
  KeyEntry key{0, 0};
  bool preventDefault = false;  // the browser must not act on the key itself
  bool isControl = false;       // a control of the player's, `control`
  Control control = Control::kPause;
};

DomKeyResult MapDomKey(std::string_view key, std::string_view code, bool shift, bool ctrl, bool alt,
                       bool meta);
