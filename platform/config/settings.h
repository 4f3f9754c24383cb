// The settings a window run remembers for the next one (docs/window.md): the zoom, the speed,
// full screen and the renderer, in an INI file a person can edit:
//
//   # ROTAVEX settings; the command line overrides them.
//   [window]
//   zoom = 2
//   speed = 1/2
//   fullscreen = no
//   renderer = auto
//
// Each value is read as the command line reads the option of the same name (options.h), so
// `speed = 1/2` takes what --speed=1/2 takes. This is the text alone; reading and writing the
// file is platform/config/settings_file.h.
#pragma once

#include "platform/private.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

struct SettingsParse {
  PlatformOptions options;            // what the text sets, over the options given
  std::vector<std::string> messages;  // one per line skipped, without "rotavex: "
};

// Reads the settings in `text` over `options`. Lines are `key = value` (spaces around either
// are free, keys and section names in any case), `[section]`, blank, or comments beginning with
// # or ;. Keys before any section are the window's. A line that is none of these, an unknown
// section or key, or a value the option refuses is skipped with a message that names it:
// "FILE line 3: speed = fast: a number from ...", FILE being `fileName`, the line quoted as
// QuotedLine shows it; the keys under an unknown section are skipped with it.
SettingsParse ParseSettings(const std::string& text, const std::string& fileName,
                            const PlatformOptions& options = {});

// `line` as a message quotes it: bytes that are not printable text (controls, a NUL, bytes that
// are no UTF-8) as \xHH, and cut with "..." past 80 bytes, so that a file that is not text
// writes nothing to a terminal but plain characters.
std::string QuotedLine(std::string_view line);

// The file's text with the settings of `left`. `previous` is the file as it was (empty: there
// was none, and a fresh file with a comment on each setting is written): its comments, blank
// lines and lines it does not know are kept as they stand, each setting of [window] gets its
// new value in place (a value the file had and the option refused too), and settings it lacks
// are added at the end of [window]. A zoom of 0, the largest size that fits, is written as no
// zoom line at all: a zoom line that is refused goes then, and one that is taken stays.
std::string SettingsText(const PlatformOptions& left, const std::string& previous);
