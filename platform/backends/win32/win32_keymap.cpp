#include "platform/backends/win32/win32_keymap.h"

#include "platform/backends/pc_keyboard.h"

namespace {

using namespace pckeys;

Win32Key Char(uint8_t c) { return {Win32Key::kKey, {c, 0}}; }
Win32Key Extended(uint8_t scan) { return {Win32Key::kKey, {0, scan}}; }
Win32Key Nothing() { return {}; }

Win32Key Cursor(CursorKey k, bool ctrl) {
  const uint8_t scan = k.With(ctrl);
  return scan ? Extended(scan) : Nothing();
}

// Scan codes of the PC keyboard (set 1), as Windows reports them.
constexpr uint8_t kEsc = 0x01, kBackspace = 0x0e, kTab = 0x0f, kEnter = 0x1c, kSpace = 0x39,
                  kF1 = 0x3b, kF10 = 0x44, kF11 = 0x57, kF12 = 0x58, kPadStar = 0x37,
                  kPadSlash = 0x35, kPadMinus = 0x4a, kPadPlus = 0x4e, kF5 = 0x3f;

// The name a browser gives the keys that may be the player's (kPlayerKeys), or null.
const char* PlayerKeyName(uint8_t scan, bool extended, unsigned vk) {
  if (vk == win32vk::kPause || vk == win32vk::kCancel) return "Pause";  // Ctrl+Pause is Break
  if (vk == win32vk::kSnapshot) return "PrintScreen";
  if (vk == 'L') return "l";
  if (vk == 'R') return "r";
  if (extended && scan == 0x4b) return "ArrowLeft";  // the grey arrows, not the keypad's
  if (extended && scan == 0x4d) return "ArrowRight";
  switch (scan) {
    case kF1: return "F1";
    case kEnter: return "Enter";  // the keypad's too
    case kF5: return "F5";
    case kF11: return "F11";
    case kF12: return "F12";
    default: return nullptr;
  }
}

// The keypad's keys, by scan code without the extended bit: 7 8 9 - 4 5 6 + 1 2 3 0 .
bool IsPadDigitOrPoint(uint8_t scan) {
  return scan >= 0x47 && scan <= 0x53 && scan != kPadMinus && scan != kPadPlus;
}

bool IsCursorVk(unsigned vk) {
  namespace v = win32vk;
  return vk == v::kPrior || vk == v::kNext || vk == v::kEnd || vk == v::kHome || vk == v::kLeft ||
         vk == v::kUp || vk == v::kRight || vk == v::kDown || vk == v::kInsert ||
         vk == v::kDelete || vk == v::kClear;
}

}  // namespace

Win32Key MapWin32Key(uint8_t scan, bool extended, unsigned vk, uint32_t layoutChar,
                     Win32Modifiers mods) {
  const bool ctrl = mods.ctrl, alt = mods.alt;
  bool shift = mods.shift;

  // The player's keys, which the program never sees.
  if (const char* name = PlayerKeyName(scan, extended, vk))
    if (const PlayerKey* k = FindPlayerKey(name, ctrl, alt))
      return {Win32Key::kControl, {}, k->control};

  // The keypad goes by the physical key. Windows turns a keypad digit with Shift and Num Lock
  // into its cursor key, letting Shift go for it: a cursor key there with Num Lock on was
  // pressed with Shift.
  if (!extended && (scan == kPadStar || scan == kPadMinus || scan == kPadPlus)) {
    return Char(scan == kPadStar ? '*' : scan == kPadMinus ? '-' : '+');
  }
  if (extended && scan == kPadSlash) return Char('/');
  if (extended && scan == kEnter) return Char(ctrl ? 10 : 13);
  if (!extended && IsPadDigitOrPoint(scan)) {
    if (alt) return Nothing();  // Alt+digits composed a character code: not kept
    if (mods.numLock && IsCursorVk(vk)) shift = true;
    // From 7 8 9 (0x47..0x49), 4 5 6 (0x4b..0x4d), 1 2 3 (0x4f..0x51), 0 (0x52), . (0x53).
    static constexpr char kPadChar[] = "789-456+1230.";
    static constexpr CursorKey kPadCursor[] = {kHome,  kUp,  kPgUp, {0, 0}, kLeft, {0, 0}, kRight,
                                               {0, 0}, kEnd, kDown, kPgDn,  kIns,  kDel};
    const int i = scan - 0x47;
    const bool digits = (mods.numLock != shift) && !ctrl;
    if (digits) return Char(static_cast<uint8_t>(kPadChar[i]));
    if (kPadCursor[i].scan == 0) return Nothing();  // the 5 without Num Lock
    return Cursor(kPadCursor[i], ctrl);
  }

  switch (scan) {
    case kEnter: return Char(ctrl ? 10 : 13);
    case kEsc: return alt ? Nothing() : Char(27);
    case kBackspace: return alt ? Nothing() : Char(ctrl ? 127 : 8);
    case kTab:
      if (alt || ctrl) return Nothing();
      return shift ? Extended(15) : Char(9);
    case kSpace: return Char(' ');
    default: break;
  }
  if (extended) {
    switch (scan) {
      case 0x47: return Cursor(kHome, ctrl);
      case 0x48: return Cursor(kUp, ctrl);
      case 0x49: return Cursor(kPgUp, ctrl);
      case 0x4b: return Cursor(kLeft, ctrl);
      case 0x4d: return Cursor(kRight, ctrl);
      case 0x4f: return Cursor(kEnd, ctrl);
      case 0x50: return Cursor(kDown, ctrl);
      case 0x51: return Cursor(kPgDn, ctrl);
      case 0x52: return Cursor(kIns, ctrl);
      case 0x53: return Cursor(kDel, ctrl);
      default: return Nothing();  // the extended keyboard's others (Windows keys, media keys)
    }
  }
  if (scan >= kF1 && scan <= kF10) return Extended(FunctionScan(scan - kF1 + 1, shift, ctrl, alt));
  if (scan == kF11 || scan == kF12)
    return Extended(FunctionScan(scan - kF11 + 11, shift, ctrl, alt));

  KeyEntry key;
  if (CharacterKey(layoutChar, shift, ctrl, alt, mods.caps, key)) return {Win32Key::kKey, key};
  return Nothing();  // modifiers alone, and keys the PC keyboard did not have
}
