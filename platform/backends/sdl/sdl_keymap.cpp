/*
 * Turns one SDL key press into a PC key code, a control for the player or nothing. MapSdlKey tries
 * groups of keys in a fixed order and the first match wins: the player's keys, the keypad by
 * physical key, the named keys, the function keys, and last the character keys. The helpers before
 * it build the results and look up names; nothing is kept between calls.
 */
#include "platform/backends/sdl/sdl_keymap.h"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include "platform/backends/pc_keyboard.h"

namespace {

// A character goes in the first byte with 0 after it; Extended does the reverse, and that leading
// 0 marks a scan code.
MappedKey Char(uint8_t c) { return {MappedKey::kKey, {c, 0}}; }
MappedKey Extended(uint8_t scan) { return {MappedKey::kKey, {0, scan}}; }
MappedKey Nothing() { return {}; }

using namespace pckeys;

// The name a browser gives the keys that may be the player's (kPlayerKeys), or null.
const char* PlayerKeyName(SDL_Keycode sym, SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_PAUSE: return "Pause";
    case SDL_SCANCODE_PRINTSCREEN: return "PrintScreen";
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return "Enter";
    case SDL_SCANCODE_LEFT: return "ArrowLeft";  // the grey arrows, not the keypad's
    case SDL_SCANCODE_RIGHT: return "ArrowRight";
    default: break;
  }
  // These go by the layout's key code, so the letters follow the user's layout. A name alone
  // claims nothing: FindPlayerKey also weighs Ctrl and Alt, and a key it turns down goes on to the
  // program's mapping.
  switch (sym) {
    case SDLK_F1: return "F1";
    case SDLK_l: return "l";
    case SDLK_r: return "r";
    case SDLK_F5: return "F5";
    case SDLK_F11: return "F11";
    case SDLK_F12: return "F12";
    default: return nullptr;
  }
}

MappedKey Cursor(CursorKey k, bool ctrl) {
  // A scan of 0 means the key has no code with this Ctrl state, so no key is reported instead of a
  // pair of zeros.
  const uint8_t scan = k.With(ctrl);
  return scan ? Extended(scan) : Nothing();
}

}  // namespace

MappedKey MapSdlKey(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod) {
  const bool shift = mod & KMOD_SHIFT;
  const bool ctrl = mod & KMOD_CTRL;
  const bool alt = mod & KMOD_ALT;
  const bool caps = mod & KMOD_CAPS;
  const bool numLock = mod & KMOD_NUM;

  // The player's keys, which the program never sees.
  if (const char* name = PlayerKeyName(sym, scancode))
    if (const PlayerKey* k = FindPlayerKey(name, ctrl, alt))
      return {MappedKey::kControl, {}, k->control};

  // The keypad goes by the physical key, since what SDL reports for it follows Num Lock.
  if (scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD) {
    switch (scancode) {
      case SDL_SCANCODE_KP_DIVIDE: return Char('/');
      case SDL_SCANCODE_KP_MULTIPLY: return Char('*');
      case SDL_SCANCODE_KP_MINUS: return Char('-');
      case SDL_SCANCODE_KP_PLUS: return Char('+');
      case SDL_SCANCODE_KP_ENTER: return Char(ctrl ? 10 : 13);
      default: break;
    }
    if (alt) return Nothing();  // Alt+digits composed a character code: not kept
    static constexpr CursorKey kPadCursor[] = {kEnd,  kDown, kPgDn, kLeft, {0, 0}, kRight,
                                               kHome, kUp,   kPgUp, kIns,  kDel};
    // Both tables below follow this order: keypad 7 gives 6, which is '7' or kHome, and the period
    // gives 10, the last entry.
    int i = scancode - SDL_SCANCODE_KP_1;  // 1..9, then 0, then the period
    // Shift inverts Num Lock, so with both on, keypad 7 is Home; Ctrl always selects the cursor
    // codes.
    const bool digits = (numLock != shift) && !ctrl;
    if (digits) {
      static constexpr char kPadChar[] = "1234567890.";
      return Char(static_cast<uint8_t>(kPadChar[i]));
    }
    if (kPadCursor[i].scan == 0) return Nothing();  // the 5 without Num Lock
    return Cursor(kPadCursor[i], ctrl);
  }

  switch (sym) {
    case SDLK_RETURN: return Char(ctrl ? 10 : 13);
    case SDLK_ESCAPE: return alt ? Nothing() : Char(27);
    case SDLK_BACKSPACE: return alt ? Nothing() : Char(ctrl ? 127 : 8);
    case SDLK_TAB:
      if (alt || ctrl) return Nothing();
      return shift ? Extended(15) : Char(9);
    case SDLK_SPACE: return Char(' ');
    case SDLK_HOME: return Cursor(kHome, ctrl);
    case SDLK_UP: return Cursor(kUp, ctrl);
    case SDLK_PAGEUP: return Cursor(kPgUp, ctrl);
    case SDLK_LEFT: return Cursor(kLeft, ctrl);
    case SDLK_RIGHT: return Cursor(kRight, ctrl);
    case SDLK_END: return Cursor(kEnd, ctrl);
    case SDLK_DOWN: return Cursor(kDown, ctrl);
    case SDLK_PAGEDOWN: return Cursor(kPgDn, ctrl);
    case SDLK_INSERT: return Cursor(kIns, ctrl);
    case SDLK_DELETE: return Cursor(kDel, ctrl);
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12)
    return Extended(FunctionScan(sym - SDLK_F1 + 1, shift, ctrl, alt));

  // SDL key codes are signed, so a negative one is turned away before the cast could make it a
  // large positive number.
  KeyEntry key;
  if (sym >= 0 && CharacterKey(uint32_t(sym), shift, ctrl, alt, caps, key))
    return {MappedKey::kKey, key};
  return Nothing();  // modifiers alone, and keys the PC keyboard did not have
}
