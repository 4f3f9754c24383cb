// The Windows window's key map gives, for every key and every hold of the modifiers, what the
// SDL window's gives for the same key: each key of the PC keyboard is described both as SDL
// reports it and as Windows does (scan code, extended bit, virtual key, the layout's
// character), and the two maps must agree on all of them.
#ifdef ROTAVEX_HAVE_SDL

#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <string>
#include <vector>

#include "platform/backends/pc_keyboard.h"
#include "platform/backends/sdl/sdl_keymap.h"
#include "platform/backends/win32/win32_keymap.h"

namespace {

struct Key {
  std::string name;
  SDL_Keycode sym;
  SDL_Scancode scancode;
  uint8_t scan;  // as Windows reports it
  bool extended;
  unsigned vk;  // with Num Lock on, for the keypad
  uint32_t layoutChar;
  unsigned padCursorVk = 0;  // the keypad's digits: the virtual key of their cursor key
};

std::vector<Key> Keys() {
  std::vector<Key> keys;
  for (int i = 0; i < 26; ++i)
    keys.push_back({std::string(1, char('a' + i)), SDL_Keycode('a' + i),
                    SDL_Scancode(SDL_SCANCODE_A + i), pckeys::kLetterScan[i], false,
                    unsigned('A' + i), uint32_t('a' + i)});
  for (int d = 1; d <= 10; ++d) {
    const char c = d == 10 ? '0' : char('0' + d);
    keys.push_back({std::string(1, c), SDL_Keycode(c), SDL_Scancode(SDL_SCANCODE_1 + d - 1),
                    uint8_t(1 + d), false, unsigned(c), uint32_t(c)});
  }
  const struct {
    char c;
    SDL_Scancode scancode;
    uint8_t scan;
    unsigned vk;
  } signs[] = {
      {'-', SDL_SCANCODE_MINUS, 0x0c, 0xbd},       {'=', SDL_SCANCODE_EQUALS, 0x0d, 0xbb},
      {'[', SDL_SCANCODE_LEFTBRACKET, 0x1a, 0xdb}, {']', SDL_SCANCODE_RIGHTBRACKET, 0x1b, 0xdd},
      {'\\', SDL_SCANCODE_BACKSLASH, 0x2b, 0xdc},  {';', SDL_SCANCODE_SEMICOLON, 0x27, 0xba},
      {'\'', SDL_SCANCODE_APOSTROPHE, 0x28, 0xde}, {'`', SDL_SCANCODE_GRAVE, 0x29, 0xc0},
      {',', SDL_SCANCODE_COMMA, 0x33, 0xbc},       {'.', SDL_SCANCODE_PERIOD, 0x34, 0xbe},
      {'/', SDL_SCANCODE_SLASH, 0x35, 0xbf}};
  for (const auto& s : signs)
    keys.push_back(
        {std::string(1, s.c), SDL_Keycode(s.c), s.scancode, s.scan, false, s.vk, uint32_t(s.c)});
  const std::vector<Key> named = {
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0x1c, false, 0x0d, 13},
      {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x01, false, 0x1b, 27},
      {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0x0e, false, 0x08, 8},
      {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0x0f, false, 0x09, 9},
      {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 0x39, false, 0x20, ' '},
      {"Home", SDLK_HOME, SDL_SCANCODE_HOME, 0x47, true, 0x24, 0},
      {"Up", SDLK_UP, SDL_SCANCODE_UP, 0x48, true, 0x26, 0},
      {"Page Up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0x49, true, 0x21, 0},
      {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0x4b, true, 0x25, 0},
      {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0x4d, true, 0x27, 0},
      {"End", SDLK_END, SDL_SCANCODE_END, 0x4f, true, 0x23, 0},
      {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0x50, true, 0x28, 0},
      {"Page Down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0x51, true, 0x22, 0},
      {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, 0x52, true, 0x2d, 0},
      {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 0x53, true, 0x2e, 0},
      {"Pad /", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 0x35, true, 0x6f, '/'},
      {"Pad *", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 0x37, false, 0x6a, '*'},
      {"Pad -", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 0x4a, false, 0x6d, '-'},
      {"Pad +", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0x4e, false, 0x6b, '+'},
      {"Pad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x1c, true, 0x0d, 13},
      {"Pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0x45, false, 0x13, 0},
      {"PrintScreen", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0x37, true, 0x2c, 0},
      {"Left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0x2a, false, 0x10, 0},
      {"Right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0x1d, true, 0x11, 0},
      {"Caps Lock", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 0x3a, false, 0x14, 0},
      {"Volume Up", SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0x30, true, 0xaf, 0},
  };
  keys.insert(keys.end(), named.begin(), named.end());
  for (int n = 1; n <= 12; ++n)
    keys.push_back({"F" + std::to_string(n), SDL_Keycode(SDLK_F1 + n - 1),
                    SDL_Scancode(SDL_SCANCODE_F1 + n - 1),
                    uint8_t(n <= 10 ? 0x3a + n : 0x57 + n - 11), false, 0x70u + unsigned(n - 1),
                    0});
  // The keypad's digits and point: scan codes 7 8 9 / 4 5 6 / 1 2 3 / 0 .
  const struct {
    const char* name;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    uint8_t scan;
    unsigned vk, cursorVk;
    char c;
  } pad[] = {{"Pad 1", SDLK_KP_1, SDL_SCANCODE_KP_1, 0x4f, 0x61, 0x23, '1'},
             {"Pad 2", SDLK_KP_2, SDL_SCANCODE_KP_2, 0x50, 0x62, 0x28, '2'},
             {"Pad 3", SDLK_KP_3, SDL_SCANCODE_KP_3, 0x51, 0x63, 0x22, '3'},
             {"Pad 4", SDLK_KP_4, SDL_SCANCODE_KP_4, 0x4b, 0x64, 0x25, '4'},
             {"Pad 5", SDLK_KP_5, SDL_SCANCODE_KP_5, 0x4c, 0x65, 0x0c, '5'},
             {"Pad 6", SDLK_KP_6, SDL_SCANCODE_KP_6, 0x4d, 0x66, 0x27, '6'},
             {"Pad 7", SDLK_KP_7, SDL_SCANCODE_KP_7, 0x47, 0x67, 0x24, '7'},
             {"Pad 8", SDLK_KP_8, SDL_SCANCODE_KP_8, 0x48, 0x68, 0x26, '8'},
             {"Pad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, 0x49, 0x69, 0x21, '9'},
             {"Pad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, 0x52, 0x60, 0x2d, '0'},
             {"Pad .", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0x53, 0x6e, 0x2e, '.'}};
  for (const auto& p : pad)
    keys.push_back({p.name, p.sym, p.scancode, p.scan, false, p.vk, uint32_t(p.c), p.cursorVk});
  return keys;
}

struct Hold {
  const char* name;
  uint16_t sdl;
  Win32Modifiers win;
};

const Hold kHolds[] = {
    {"", 0, {}},
    {"Shift+", KMOD_LSHIFT, {true, false, false, false, false}},
    {"Ctrl+", KMOD_LCTRL, {false, true, false, false, false}},
    {"Alt+", KMOD_LALT, {false, false, true, false, false}},
    {"Ctrl+Shift+", KMOD_LCTRL | KMOD_LSHIFT, {true, true, false, false, false}},
    {"Ctrl+Alt+", KMOD_LCTRL | KMOD_RALT, {false, true, true, false, false}},
    {"Alt+Shift+", KMOD_LALT | KMOD_LSHIFT, {true, false, true, false, false}},
    {"Caps ", KMOD_CAPS, {false, false, false, true, false}},
    {"Caps Shift+", KMOD_CAPS | KMOD_LSHIFT, {true, false, false, true, false}},
    {"Num ", KMOD_NUM, {false, false, false, false, true}},
    {"Num Shift+", KMOD_NUM | KMOD_LSHIFT, {true, false, false, false, true}},
    {"Num Ctrl+", KMOD_NUM | KMOD_LCTRL, {false, true, false, false, true}},
    {"Num Alt+", KMOD_NUM | KMOD_LALT, {false, false, true, false, true}},
};

// What Windows reports for `key` held so: the keypad's digits come as their cursor keys unless
// Num Lock is on without Shift, and with both, Windows lets Shift go for the key; Ctrl+Pause is
// the Break key.
Win32Key MapAsWindows(const Key& key, Win32Modifiers mods) {
  unsigned vk = key.vk;
  uint8_t scan = key.scan;
  bool extended = key.extended;
  if (key.padCursorVk && !(mods.numLock && !mods.shift)) {
    vk = key.padCursorVk;
    if (mods.numLock) mods.shift = false;
  }
  if (key.vk == win32vk::kPause && mods.ctrl) {
    vk = win32vk::kCancel;
    scan = 0x46;
    extended = true;
  }
  return MapWin32Key(scan, extended, vk, key.layoutChar, mods);
}

TEST(Win32KeyMap, EveryKeyGivesWhatTheSdlWindowGives) {
  for (const Key& key : Keys())
    for (const Hold& hold : kHolds) {
      SCOPED_TRACE(std::string(hold.name) + key.name);
      const MappedKey sdl = MapSdlKey(key.sym, key.scancode, hold.sdl);
      const Win32Key win = MapAsWindows(key, hold.win);
      ASSERT_EQ(int(win.action), int(sdl.action));
      if (sdl.action == MappedKey::kKey) {
        EXPECT_EQ(int(win.key.code), int(sdl.key.code));
        EXPECT_EQ(int(win.key.scan), int(sdl.key.scan));
      }
      if (sdl.action == MappedKey::kControl) EXPECT_EQ(int(win.control), int(sdl.control));
    }
}

// A layout other than the US one: the key marked Z where the US layout has Y gives z, and Ctrl
// and Alt with it go by that letter too, as SDL's key symbols do.
TEST(Win32KeyMap, LettersFollowTheLayout) {
  const uint8_t usY = pckeys::kLetterScan['y' - 'a'];
  Win32Modifiers ctrl, alt;
  ctrl.ctrl = true;
  alt.alt = true;
  EXPECT_EQ(int(MapWin32Key(usY, false, 'Z', 'z', {}).key.code), int('z'));
  EXPECT_EQ(int(MapWin32Key(usY, false, 'Z', 'z', ctrl).key.code), 26);
  EXPECT_EQ(int(MapWin32Key(usY, false, 'Z', 'z', alt).key.scan),
            int(pckeys::kLetterScan['z' - 'a']));
  // A dead key (the layout gives no character of its own) gives nothing.
  EXPECT_EQ(MapWin32Key(0x29, false, 0xdc, 0, {}).action, Win32Key::kNone);
}

}  // namespace

#endif  // ROTAVEX_HAVE_SDL
