// SDL key events to the PC keyboard buffer's codes.
#ifdef ROTAVEX_HAVE_SDL

#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include "platform/backends/sdl/sdl_keymap.h"

namespace {

// Two tests feed key events to MapSdlKey and compare the action, key code or control that comes
// back. The first walks a table of hand-written rows, each a key symbol, a scancode and a modifier
// mask beside the expected result. The second builds its presses from kPlayerKeys, so that table,
// the mapping and the help text must agree. The tests keep no state between presses, so the rows
// can stand in any order.
struct Case {
  const char* what;
  SDL_Keycode sym;
  SDL_Scancode scancode;
  uint16_t mod;
  MappedKey::Action action;
  // A row that expects kNone has neither value compared, so its zeros are only fillers.
  uint8_t code, scan;  // the expected KeyEntry when the action is kKey; code is the Control
                       // when it is kControl
};

constexpr auto K = MappedKey::kKey;
constexpr auto N = MappedKey::kNone;
constexpr auto C = MappedKey::kControl;
// The controls are narrowed to uint8_t so that they can share the code field with character codes.
// This holds as long as each enumerator's value fits in eight bits.
constexpr uint8_t kPause = uint8_t(Control::kPause), kSlower = uint8_t(Control::kSlower),
                  kFaster = uint8_t(Control::kFaster), kSave = uint8_t(Control::kSaveScreen),
                  kFull = uint8_t(Control::kFullScreen), kBack = uint8_t(Control::kBack),
                  kForward = uint8_t(Control::kForward), kContents = uint8_t(Control::kContents),
                  kLink = uint8_t(Control::kCopyLink), kRecording = uint8_t(Control::kRecording);
// The left-hand keys stand for the modifiers in most rows; rows that name KMOD_RALT, KMOD_RSHIFT
// or KMOD_RCTRL check that the right-hand ones count too. These must stay compile-time constants:
// kCtrl | kShift is an int, and a braced row accepts it as uint16_t only because its value is
// known to fit.
constexpr uint16_t kShift = KMOD_LSHIFT, kCtrl = KMOD_LCTRL, kAlt = KMOD_LALT, kCaps = KMOD_CAPS,
                   kNum = KMOD_NUM;

// An extended key has code 0 and its number in scan; a character has its code and scan 0. Ctrl
// with a letter keeps the low five bits: 'c' is 99, and 99 & 31 = 3. Function keys change number
// with the modifier: F2 gives 85 with Shift and 105 with Alt. Ctrl+Alt+F12 gives 140, the same as
// Alt+F12, so Alt wins there. The last row has a symbol outside ASCII on the scancode of the 2 key
// and expects nothing, so the mapping must not fall back to the key's position.
const Case kCases[] = {
    // Characters, with Shift and Caps Lock.
    {"a", 'a', SDL_SCANCODE_A, 0, K, 'a', 0},
    {"Shift+a", 'a', SDL_SCANCODE_A, kShift, K, 'A', 0},
    {"Caps a", 'q', SDL_SCANCODE_Q, kCaps, K, 'Q', 0},
    {"Caps Shift a", 'q', SDL_SCANCODE_Q, kCaps | KMOD_RSHIFT, K, 'q', 0},
    {"Caps leaves digits", '1', SDL_SCANCODE_1, kCaps, K, '1', 0},
    {"Shift+1", '1', SDL_SCANCODE_1, kShift, K, '!', 0},
    {"Shift+0", '0', SDL_SCANCODE_0, kShift, K, ')', 0},
    {"Shift+/", '/', SDL_SCANCODE_SLASH, kShift, K, '?', 0},
    {"Shift+'", '\'', SDL_SCANCODE_APOSTROPHE, kShift, K, '"', 0},
    {"Shift+`", '`', SDL_SCANCODE_GRAVE, kShift, K, '~', 0},
    {"Num Lock changes no letter", 'e', SDL_SCANCODE_E, kNum, K, 'e', 0},
    // Control characters and Alt.
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, K, 13, 0},
    {"Ctrl+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, kCtrl, K, 10, 0},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, K, 32, 0},
    {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, K, 27, 0},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, K, 8, 0},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, K, 9, 0},
    {"Shift+Tab", SDLK_TAB, SDL_SCANCODE_TAB, kShift, K, 0, 15},
    {"Ctrl+C", 'c', SDL_SCANCODE_C, kCtrl, K, 3, 0},
    {"Ctrl+Shift+Z", 'z', SDL_SCANCODE_Z, kCtrl | kShift, K, 26, 0},
    {"Alt+Q", 'q', SDL_SCANCODE_Q, kAlt, K, 0, 16},
    {"Alt+M", 'm', SDL_SCANCODE_M, KMOD_RALT, K, 0, 50},
    {"Alt+1", '1', SDL_SCANCODE_1, kAlt, K, 0, 120},
    {"Alt+0", '0', SDL_SCANCODE_0, kAlt, K, 0, 129},
    // Extended keys.
    {"Up", SDLK_UP, SDL_SCANCODE_UP, 0, K, 0, 72},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0, K, 0, 80},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, K, 0, 75},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, K, 0, 77},
    {"Shift+Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, kShift, K, 0, 77},
    {"Page Up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, K, 0, 73},
    {"Page Down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, K, 0, 81},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, 0, K, 0, 71},
    {"End", SDLK_END, SDL_SCANCODE_END, 0, K, 0, 79},
    {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, 0, K, 0, 82},
    {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, K, 0, 83},
    {"Ctrl+Left", SDLK_LEFT, SDL_SCANCODE_LEFT, kCtrl, K, 0, 115},
    {"Ctrl+PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, kCtrl, K, 0, 132},
    {"Ctrl+Up gave nothing", SDLK_UP, SDL_SCANCODE_UP, kCtrl, N, 0, 0},
    {"F1 is the player's contents", SDLK_F1, SDL_SCANCODE_F1, 0, C, kContents, 0},
    {"F10", SDLK_F10, SDL_SCANCODE_F10, 0, K, 0, 68},
    {"F11", SDLK_F11, SDL_SCANCODE_F11, 0, K, 0, 133},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, 0, K, 0, 134},
    {"Shift+F1 too", SDLK_F1, SDL_SCANCODE_F1, kShift, C, kContents, 0},
    {"Shift+F2", SDLK_F2, SDL_SCANCODE_F2, kShift, K, 0, 85},
    {"Ctrl+F10", SDLK_F10, SDL_SCANCODE_F10, kCtrl, K, 0, 103},
    {"Alt+F2", SDLK_F2, SDL_SCANCODE_F2, kAlt, K, 0, 105},
    {"Alt+F12", SDLK_F12, SDL_SCANCODE_F12, kAlt, K, 0, 140},
    // The keypad: digits with Num Lock, cursor keys without; Shift inverts Num Lock.
    {"Pad 8 with Num Lock", SDLK_KP_8, SDL_SCANCODE_KP_8, kNum, K, '8', 0},
    {"Pad 8 without", SDLK_KP_8, SDL_SCANCODE_KP_8, 0, K, 0, 72},
    {"Pad 8 Num Lock + Shift", SDLK_KP_8, SDL_SCANCODE_KP_8, kNum | kShift, K, 0, 72},
    {"Pad 2 Shift, no Num Lock", SDLK_KP_2, SDL_SCANCODE_KP_2, kShift, K, '2', 0},
    {"Pad 3 without", SDLK_KP_3, SDL_SCANCODE_KP_3, 0, K, 0, 81},
    {"Pad 0 without", SDLK_KP_0, SDL_SCANCODE_KP_0, 0, K, 0, 82},
    {"Pad 0 with Num Lock", SDLK_KP_0, SDL_SCANCODE_KP_0, kNum, K, '0', 0},
    {"Pad . without", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, K, 0, 83},
    {"Pad . with Num Lock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNum, K, '.', 0},
    {"Pad 5 without", SDLK_KP_5, SDL_SCANCODE_KP_5, 0, N, 0, 0},
    {"Ctrl+Pad 4", SDLK_KP_4, SDL_SCANCODE_KP_4, kNum | kCtrl, K, 0, 115},
    {"Pad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, K, 13, 0},
    {"Pad +", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0, K, '+', 0},
    {"Pad * ignores Num Lock", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, kNum, K, '*', 0},
    // Keys of the window, not of the program; modifiers alone.
    {"Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, kAlt, C, kFull, 0},
    {"Alt+Pad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT, C, kFull, 0},
    {"Ctrl+Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, kCtrl | kAlt, C, kFull, 0},
    {"Ctrl+Enter goes to the program", SDLK_RETURN, SDL_SCANCODE_RETURN, kCtrl, K, 10, 0},
    {"PrintScreen", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0, C, kSave, 0},
    {"Ctrl+F5", SDLK_F5, SDL_SCANCODE_F5, kCtrl, C, kSave, 0},
    {"Ctrl+Alt+F5", SDLK_F5, SDL_SCANCODE_F5, kCtrl | kAlt, C, kRecording, 0},
    {"Ctrl+Alt+Shift+F5", SDLK_F5, SDL_SCANCODE_F5, kCtrl | kAlt | kShift, C, kRecording, 0},
    {"Alt+F5 goes to the program", SDLK_F5, SDL_SCANCODE_F5, kAlt, K, 0, 108},
    {"Ctrl+R", 'r', SDL_SCANCODE_R, kCtrl, C, kRecording, 0},
    {"R goes to the program", 'r', SDL_SCANCODE_R, kShift, K, 'R', 0},
    {"Pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0, C, kPause, 0},
    {"Alt+Left", SDLK_LEFT, SDL_SCANCODE_LEFT, kAlt, C, kBack, 0},
    {"Alt+Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_RALT, C, kForward, 0},
    {"Left goes to the program", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, K, 0, 75},
    {"Ctrl+L", 'l', SDL_SCANCODE_L, kCtrl, C, kLink, 0},
    {"Ctrl+Shift+L", 'l', SDL_SCANCODE_L, kCtrl | kShift, C, kLink, 0},
    {"L goes to the program", 'l', SDL_SCANCODE_L, kShift, K, 'L', 0},
    {"Ctrl+F11", SDLK_F11, SDL_SCANCODE_F11, kCtrl, C, kSlower, 0},
    {"Ctrl+F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_RCTRL, C, kFaster, 0},
    {"Ctrl+Shift+F12", SDLK_F12, SDL_SCANCODE_F12, kCtrl | kShift, C, kFaster, 0},
    {"Ctrl+Alt+F12 goes to the program", SDLK_F12, SDL_SCANCODE_F12, kCtrl | kAlt, K, 0, 140},
    {"Ctrl+F10 too", SDLK_F10, SDL_SCANCODE_F10, kCtrl, K, 0, 103},
    {"F5 too", SDLK_F5, SDL_SCANCODE_F5, 0, K, 0, 63},
    {"Shift alone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, kShift, N, 0, 0},
    {"Caps Lock alone", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 0, N, 0, 0},
    {"a key the PC lacked", SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0, N, 0, 0},
    {"a letter outside ASCII", 0xe9, SDL_SCANCODE_2, 0, N, 0, 0},
};

// The checks are EXPECTs, so one wrong row doesn't hide the rows after it.
TEST(KeyMap, SdlKeysBecomePcCodes) {
  for (const Case& c : kCases) {
    // Every row fails at the same source lines, so the row's name is needed to tell which press
    // went wrong.
    SCOPED_TRACE(c.what);
    MappedKey m = MapSdlKey(c.sym, c.scancode, c.mod);
    // The action is compared for every row; for kNone it is the whole check.
    EXPECT_EQ(m.action, c.action);
    // The branch follows the expected action, not the returned one, so a wrong action still gets
    // its key compared and reported.
    if (c.action == MappedKey::kKey) {
      // Both sides become int, so a failure shows numbers and not characters: Ctrl+C should read
      // 3.
      EXPECT_EQ(int(m.key.code), int(c.code));
      EXPECT_EQ(int(m.key.scan), int(c.scan));
    }
    // Here code holds a Control, so the casts bring the enumerator and the byte to one type. For
    // Ctrl+F5 both must equal kSave.
    if (c.action == MappedKey::kControl) EXPECT_EQ(int(m.control), int(c.code));
  }
}

// The player's keys are one table (kPlayerKeys): every row, pressed in the window as the table
// says it is held, gives its control, and --help lists it.
TEST(KeyMap, ThePlayersKeysComeFromTheirTable) {
  // Ties a key name, spelt as in kPlayerKeys, to the symbol and scancode SDL would send for it.
  struct SdlKey {
    const char* name;
    SDL_Keycode sym;
    SDL_Scancode scancode;
  };
  // Names are matched exactly, case included, so "l" would not match "L". A key newly used in
  // kPlayerKeys needs an entry here too, or the test stops at the null check below.
  const SdlKey keys[] = {{"Pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE},
                         {"F5", SDLK_F5, SDL_SCANCODE_F5},
                         {"F11", SDLK_F11, SDL_SCANCODE_F11},
                         {"F12", SDLK_F12, SDL_SCANCODE_F12},
                         {"PrintScreen", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN},
                         {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN},
                         {"ArrowLeft", SDLK_LEFT, SDL_SCANCODE_LEFT},
                         {"ArrowRight", SDLK_RIGHT, SDL_SCANCODE_RIGHT},
                         {"F1", SDLK_F1, SDL_SCANCODE_F1},
                         {"l", SDLK_l, SDL_SCANCODE_L},
                         {"r", SDLK_r, SDL_SCANCODE_R}};
  // One help text serves all rows, as it doesn't depend on the row.
  const std::string help = PlayerKeysHelp();
  for (const PlayerKey& row : kPlayerKeys) {
    SCOPED_TRACE(row.key);
    const SdlKey* key = nullptr;
    // The loop variable is a reference, so the pointer taken from it points into keys and stays
    // valid after the loop. A copy would leave it dangling.
    for (const SdlKey& k : keys)
      if (std::string(k.name) == row.key) key = &k;
    // This has to be an ASSERT, as key is dereferenced below. It ends the whole test, so later
    // rows of the table go unchecked until the missing name is added.
    ASSERT_NE(key, nullptr);
    // Turns the row's chord into a modifier mask; kCtrlAlt, for example, becomes KMOD_LCTRL |
    // KMOD_LALT. A chord not named here is pressed with no modifier at all, so a new kind of chord
    // needs its own branch.
    const uint16_t mod = row.chord == KeyChord::kCtrl      ? kCtrl
                         : row.chord == KeyChord::kAlt     ? kAlt
                         : row.chord == KeyChord::kCtrlAlt ? kCtrl | kAlt
                                                           : 0;
    const MappedKey m = MapSdlKey(key->sym, key->scancode, mod);
    EXPECT_EQ(m.action, C);
    EXPECT_EQ(int(m.control), int(row.control));
    // The label and the description are looked up separately anywhere in the help, so this doesn't
    // prove that they stand on one line.
    EXPECT_NE(help.find(PlayerKeyLabel(row)), std::string::npos) << help;
    EXPECT_NE(help.find(row.what), std::string::npos) << help;
  }
}

}  // namespace

#endif  // ROTAVEX_HAVE_SDL
