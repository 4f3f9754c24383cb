// The saved place: where the window's last run ended, for --resume. One small text file,
// $XDG_STATE_HOME/rotavex/place (by default ~/.local/state/rotavex/place; on Windows
// %LOCALAPPDATA%\rotavex\place), of five lines:
//
//   ROTAVEX place 1              what the file is, and the form of what follows
//   version 1.4.0                the program that saved it; another version's is refused
//   adapter vga                  the adapter the run was read with
//   keys {Replay 12}AB{#3}...    the place as a key script (platform/config/key_script.h)
//   check 3f2a9c10               FNV-1a (32 bits, hex) of the three lines above, with their
//                                newlines: a file damaged or cut short is refused
#pragma once

#include "platform/private.h"

#include <string>

namespace plat {

// The file's path; empty when there is no home to keep it in (HOME, or on Windows
// LOCALAPPDATA, not set).
std::string PlaceFilePath();

// Writes the place whole (through a temporary file), making the folder when missing; a file
// written over keeps its permission bits, a link is written through. False with `error` when it
// cannot, or when what is at `path` is not a regular file (which is left alone).
bool SavePlace(const std::string& path, const std::string& adapter, const std::string& keys,
               std::string& error);

// Reads it back, when it is a regular file (or a link to one) of at most 1 MiB, without
// blocking on whatever else is there. False with `error` saying in a few words why it cannot
// be used (missing, not a regular file, too large, damaged, from another version, an adapter
// --adapter does not take).
bool LoadPlace(const std::string& path, std::string& adapter, std::string& keys,
               std::string& error);

// The text of a place file, and its reading: the parts of the above that touch no file.
// `version` empty: this program's.
std::string PlaceText(const std::string& adapter, const std::string& keys,
                      const std::string& version = "");
bool ReadPlaceText(const std::string& text, std::string& adapter, std::string& keys,
                   std::string& error);

}  // namespace plat
