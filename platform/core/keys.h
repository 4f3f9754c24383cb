// Key scripts: the keys a run presses before (or instead of) a person, as --keys gives them.
#pragma once

#include "platform/core/private.h"

#include <string>
#include <vector>

#include "platform/host.h"

// Parses a key script: characters stand for themselves, {Name} for named keys ({Enter},
// {Space}, {Esc}, {Tab}, {Backspace}, the arrows, {PgUp} {PgDn} {Home} {End} {Ins} {Del},
// {F1}..{F12}), {{ and }} for the braces. Returns false with a message naming the bad token.
bool ParseKeyScript(const std::string& script, std::vector<KeyEntry>& out, std::string& error);
