// What the PC's keyboard BIOS gave for the keys that have no character, shared by the window's
// and the page's key maps: the scan codes of the letter keys (what Alt+letter gives), of F1..F12
// with their modifiers, and of the cursor block alone and with Ctrl.
#pragma once

#include "platform/private.h"

#include <cstdint>

#include "platform/host.h"

namespace pckeys {

// Scan codes of the letter keys a..z.
inline constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                            49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// F1..F10 give 59..68, with Shift 84.., Ctrl 94.., Alt 104..; F11 and F12 have their own rows.
constexpr uint8_t FunctionScan(int n, bool shift, bool ctrl, bool alt) {
  if (n <= 10) return static_cast<uint8_t>((alt ? 104 : ctrl ? 94 : shift ? 84 : 59) + n - 1);
  return static_cast<uint8_t>((alt ? 139 : ctrl ? 137 : shift ? 135 : 133) + n - 11);
}

// A key of the cursor block: its scan code and that of Ctrl with it (0: Ctrl+key gave nothing).
struct CursorKey {
  uint8_t scan, ctrl;
  // The scan code the key gives, 0 for none.
  constexpr uint8_t With(bool ctrlHeld) const { return ctrlHeld ? ctrl : scan; }
};
inline constexpr CursorKey kHome{71, 119}, kUp{72, 0}, kPgUp{73, 132}, kLeft{75, 115},
    kRight{77, 116}, kEnd{79, 117}, kDown{80, 0}, kPgDn{81, 118}, kIns{82, 0}, kDel{83, 0};

// The upper sign of a digit or punctuation key on the US layout; 0 when the key has none.
inline uint8_t ShiftedSign(uint8_t c) {
  constexpr char kPlain[] = "1234567890-=[]\\;',./`";
  constexpr char kShifted[] = "!@#$%^&*()_+{}|:\"<>?~";
  for (int i = 0; kPlain[i]; ++i)
    if (kPlain[i] == static_cast<char>(c)) return static_cast<uint8_t>(kShifted[i]);
  return 0;
}

// What the BIOS gave for a key of the layout's character `c` (a lower-case letter or an ASCII
// sign, as the key gives it unshifted) with these modifiers: the letter or sign in its case,
// Ctrl+letter as a control code, Alt+letter, Alt+digit, Alt+- and Alt+= as scan codes, Ctrl+[ \ ]
// as ESC, FS and GS. False when the PC gave nothing for it.
inline bool CharacterKey(uint32_t c, bool shift, bool ctrl, bool alt, bool caps, KeyEntry& out) {
  if (c >= 'a' && c <= 'z') {
    const int i = int(c - 'a');
    if (alt)
      out = {0, kLetterScan[i]};
    else if (ctrl)
      out = {static_cast<uint8_t>(i + 1), 0};
    else
      out = {static_cast<uint8_t>((shift != caps) ? 'A' + i : 'a' + i), 0};
    return true;
  }
  if (c <= ' ' || c >= 127) return false;
  const uint8_t sign = static_cast<uint8_t>(c);
  if (alt) {
    if (sign >= '1' && sign <= '9')
      out = {0, static_cast<uint8_t>(120 + sign - '1')};
    else if (sign == '0')
      out = {0, 129};
    else if (sign == '-')
      out = {0, 130};
    else if (sign == '=')
      out = {0, 131};
    else
      return false;
    return true;
  }
  if (ctrl) {
    if (sign == '[')
      out = {27, 0};
    else if (sign == '\\')
      out = {28, 0};
    else if (sign == ']')
      out = {29, 0};
    else
      return false;
    return true;
  }
  const uint8_t upper = shift ? ShiftedSign(sign) : 0;
  out = {upper ? upper : sign, 0};
  return true;
}

}  // namespace pckeys
