// Key scripts: the keys a run presses before (or instead of) a person, as --keys gives them.
#pragma once

#include "platform/private.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

// True when `a` and `b` are the same but for the case of ASCII letters (names of keys and
// options are read so).
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Parses a key script: characters stand for themselves, {Name} for named keys ({Enter},
// {Space}, {Esc}, {Tab}, {Backspace}, the arrows, {PgUp} {PgDn} {Home} {End} {Ins} {Del},
// {F1}..{F12}; the names in any case), {{ and }} for the braces. Returns false with a message
// naming the bad token.
// Keys without a name or a sign of their own are {Code N} (a character code, 1 to 255) and
// {Scan N} (an extended key with scan code N). Scripts that also hold the player's controls,
// places and a replay (below) are read with ParseScript; this reads keys alone.
bool ParseKeyScript(const std::string& script, std::vector<KeyEntry>& out, std::string& error);
// The script of `keys` in canonical form: named keys by their names as written above ({Space}
// for the space), braces doubled. Every key ParseKeyScript gives is written so that parsing the
// result gives `keys` again.
std::string FormatKeyScript(const std::vector<KeyEntry>& keys);

// ----------------------------------------------------------------- whole scripts
// A script is a list of items. A key is pressed, by default, at the first keyboard read that
// finds the buffer empty once the items before it are done: a wait for a key that found none
// typed ahead (after the screen of that wait is taken), or a look (KeyPressed) that finds none.
// A key can be given its place exactly instead, which is how the record of a run played by a
// person writes the keys typed ahead of the program or during its animations:
//   {@N}K   K is typed ahead of keyboard read N: it is in the buffer when that read looks.
//           Reads are counted from 1 over every ReadKey, WaitEnter and KeyPressed call, as the
//           trace shows them.
//   {#N}K   K answers wait N (waits are counted from 1 as --shots numbers them): it is pressed
//           once that wait has begun, however many empty looks came before it.
// The player's controls, by name: {Back} {Forward} {Pause} {Slower} {Faster} {Screenshot}
// {Contents} {Link} {Record}; each is done where a key would be pressed, or at its place.
// {Replay N}, written first, replays the run unshown and unpaced to wait N (as --replay=N, but
// the looks on the way find no key rather than ending the replay): a place in the essay, as a
// saved place and a link give it.
struct ScriptItem {
  enum class Kind : uint8_t { kKey, kControl };
  enum class When : uint8_t { kFirstEmpty, kAheadOfRead, kAtWait };
  Kind kind = Kind::kKey;
  When when = When::kFirstEmpty;
  KeyEntry key{0, 0};
  Control control = Control::kPause;
  uint64_t at = 0;  // the read (kAheadOfRead) or wait (kAtWait) number

  bool operator==(const ScriptItem& o) const {
    return kind == o.kind && when == o.when && key.code == o.key.code && key.scan == o.key.scan &&
           control == o.control && at == o.at;
  }
};
struct Script {
  std::vector<ScriptItem> items;
  uint64_t replayTo = 0;  // {Replay N}; 0: none
};
bool ParseScript(const std::string& text, Script& out, std::string& error);
// The canonical form, which ParseScript reads back as `script`.
std::string FormatScript(const Script& script);
