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
bool ParseKeyScript(const std::string& script, std::vector<KeyEntry>& out, std::string& error);
// The script of `keys` in canonical form: named keys by their names as written above ({Space}
// for the space), braces doubled. Every key ParseKeyScript gives is written so that parsing the
// result gives `keys` again.
std::string FormatKeyScript(const std::vector<KeyEntry>& keys);
