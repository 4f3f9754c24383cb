// platform/config/: the configuration of a run: the options, the key scripts they give, and the
// settings a window's run remembers with their file. It knows nothing of a run itself.
//
// The options of a run as the command line and the web page's address give them.
//
// One table (options.cpp) says every option: its name, its value and the values it accepts,
// whether the page takes it, and its lines of --help. The command line takes them as GNU
// programs do (--name=value or --name value, a long name shortened to any beginning that names
// one option alone, -h and -V grouped as -hV, --); the page passes its address's query as
// --name=value, names in full, and takes only the options marked for it. Names, key names in a
// script and `max` are read in any case. A refusal is one line that names the option and says
// what it accepts, followed by a hint: "Try 'rotavex --help'." or, in the page, the page's
// options.
#pragma once

#include "platform/private.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

enum class OptionSource {
  kCommandLine,
  kPage,  // the web page's address (docs/web.md)
};

// The source this build's ParsePlatformOptions reads: the page's address under emscripten.
OptionSource BuildOptionSource();

struct OptionParse {
  enum Outcome { kRun, kHelp, kVersion, kRefused };
  Outcome outcome = kRun;
  std::string error;  // kRefused: one line, without "rotavex: " and without a line break
};

// Reads `args` (without the program's name) into `out`, which keeps what they do not set.
OptionParse ParseOptionArgs(const std::vector<std::string>& args, OptionSource source,
                            PlatformOptions& out);

// Which of `names` the long option `given` (without "--") means, as getopt_long reads it: the
// name equal to it in any case wins; else every name it begins. One index is a match, several
// are ambiguous, none is unknown (as is an empty `given`).
std::vector<size_t> MatchLongName(const std::vector<std::string_view>& names,
                                  std::string_view given);

// What ParsePlatformOptions writes to standard error after a refusal: "rotavex: ERROR" and the
// hint, two lines.
std::string RefusalText(const OptionParse& refused, OptionSource source);

// The options of `o` that differ from the defaults, as --name=value (or --name for a flag) in
// the table's order, each value in canonical form. Parsing them gives `o` again.
std::vector<std::string> CanonicalArgs(const PlatformOptions& o);

// Sets option `name` (in full, in lower case) of `out` from `text` with the reader the command
// line's --name=text uses; a flag takes yes or no (also true/false, on/off). False, with what it
// accepts in `accepted`, when the value is refused or there is no such option.
bool ReadOptionValue(std::string_view name, const std::string& text, PlatformOptions& out,
                     std::string& accepted);
// The value of option `name` in `o` in canonical form, a flag's as yes or no; nothing when it is
// the option's default (or there is no such option).
std::optional<std::string> ShowOptionValue(std::string_view name, const PlatformOptions& o);

// How this build's user gave option `name` with `value`: "--heap=100" on the command line,
// "heap=100" in the page's address.
std::string SpelledOption(const char* name, const std::string& value);

// The version --version prints, and its copyright line ("Copyright (C) 2026 ...").
std::string ProgramVersion();
std::string CopyrightLine();
