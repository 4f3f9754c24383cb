// The file of the remembered settings (platform/config/settings.h): where it is, reading it before
// a window's run and writing it after one. Headless runs and --no-settings never come here.
#pragma once

#include "platform/private.h"

#include <string>

#include "platform/host.h"

namespace plat {

// $XDG_CONFIG_HOME/rotavex/rotavex.conf (when XDG_CONFIG_HOME is an absolute path), else
// ~/.config/rotavex/rotavex.conf; on Windows %APPDATA%\rotavex\rotavex.conf. Empty when none of
// these can be had (no HOME): nothing is remembered then.
std::string SettingsPath();

// `options` with the settings of the file at `path` over them; a file that is not there sets
// nothing. Only a regular file (or a link to one) of at most 64 KiB is read, without blocking on
// whatever else is there (a named pipe, a device); anything else, or a file that cannot be
// read, is said in one plain line and sets nothing. The first five lines skipped are said in a
// plain line each, and the rest counted in one more.
PlatformOptions LoadSettings(const std::string& path, const PlatformOptions& options);

// Writes the settings of `left` into the file at `path`, keeping the person's comments and the
// lines it does not know (SettingsText), and making its folder when missing; whole or absent, as
// every file of a run (output_file.h), and not touched when nothing in it changes. A link is
// written through to the file it names; a file written over keeps its permission bits. A path
// that holds what LoadSettings refuses is left alone. False when it could not be written, which
// is said in one plain line.
bool SaveSettings(const std::string& path, const PlatformOptions& left);

}  // namespace plat
