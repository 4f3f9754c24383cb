// The saved place (saved_place.h).
#include "platform/player/saved_place.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/config/key_script.h"
#include "platform/config/options.h"
#include "platform/files/output_file.h"

#ifndef ROTAVEX_VERSION
// Turns a place in the run into a short text and back, and keeps that text in one file under the
// user's own folder. Saving builds the text with PlaceText and commits it through an OutputFile;
// loading takes at most kPlaceLimit bytes and has ReadPlaceText test the checksum, version,
// adapter and keys in turn. A build given no version calls itself "unknown" and so accepts places
// from other such builds.
#define ROTAVEX_VERSION "unknown"
#endif

namespace plat {
namespace {

constexpr const char* kHeading = "ROTAVEX place 1";

// A place is its keys, a few kilobytes after a long read; a file much larger is no place.
constexpr size_t kPlaceLimit = 1024 * 1024;

std::string Check(const std::string& text) {
  uint32_t h = 2166136261u;
  // The bytes go in unsigned: a signed char above 127 would sign-extend and flip the upper bits of
  // h too. The product wraps modulo 2^32.
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08x", h);
  return hex;
}

std::string Folder(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  // A bare file name has the current folder: "place" gives ".", "a/b/place" gives "a/b".
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

std::string PlaceFilePath() {
#ifdef _WIN32
  const char* local = std::getenv("LOCALAPPDATA");
  if (!local || !*local) return {};
  return std::string(local) + "\\rotavex\\place";
#else
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME is to be ignored, as the base directory rules say.
  if (state && state[0] == '/') return std::string(state) + "/rotavex/place";
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  return std::string(home) + "/.local/state/rotavex/place";
#endif
}

std::string PlaceText(const std::string& adapter, const std::string& keys,
                      const std::string& version) {
  const std::string body = std::string(kHeading) + "\nversion " +
                           (version.empty() ? ROTAVEX_VERSION : version) + "\nadapter " + adapter +
                           "\nkeys " + keys + "\n";
  return body + "check " + Check(body) + "\n";
}

bool ReadPlaceText(const std::string& text, std::string& adapter, std::string& keys,
                   std::string& error) {
  // Its first five lines, the last of which may lack its line end.
  std::string lines[5];
  std::string body;
  size_t at = 0;
  for (int i = 0; i < 5; ++i) {
    if (at >= text.size()) {
      error = "it is cut short";
      return false;
    }
    // Without a line end find gives npos, which min clamps to the size. The last line then runs to
    // the end of the text, and `at` lands one past it, so any further line counts as cut short.
    const size_t end = std::min(text.find('\n', at), text.size());
    lines[i] = text.substr(at, end - at);
    at = end + 1;
    // Rebuilds the four lines PlaceText summed, heading included, each with its newline; the check
    // line stays out of its own sum.
    if (i < 4) body += lines[i] + "\n";
  }
  if (lines[0] != kHeading) {
    error = "it is not a saved place of this program";
    return false;
  }
  // Tested before the version, so that a damaged version line is reported as damage and not as
  // another version.
  if (lines[4] != "check " + Check(body)) {
    error = "it is damaged";
    return false;
  }
  const std::string version = lines[1].substr(lines[1].find(' ') + 1);
  if (version != ROTAVEX_VERSION) {
    error = "it was saved by version " + version + " (this is " ROTAVEX_VERSION ")";
    return false;
  }
  if (lines[2].rfind("adapter ", 0) != 0 || lines[3].rfind("keys ", 0) != 0) {
    error = "it is damaged";
    return false;
  }
  // The adapter is one --adapter takes, as the run that saved it had it.
  PlatformOptions read;
  std::string accepted;
  // The option reader must also give the name back unchanged; a spelling it accepts but stores
  // differently is refused.
  if (!ReadOptionValue("adapter", lines[2].substr(8), read, accepted) ||
      read.adapter != lines[2].substr(8)) {
    error = "it is damaged";
    return false;
  }
  adapter = read.adapter;
  keys = lines[3].substr(5);
  Script script;
  std::string why;
  // Keys that parse but replay to no wait are refused as well. Both outputs are already set by
  // now, so a caller may use them only after true.
  if (!ParseScript(keys, script, why) || script.replayTo == 0) {
    error = "it is damaged";
    return false;
  }
  return true;
}

bool SavePlace(const std::string& path, const std::string& adapter, const std::string& keys,
               std::string& error) {
  // Cleared so that an error left by an earlier call is not taken for the reason of this one.
  errno = 0;
  if (!MakeDirs(Folder(path))) {
    error = SystemReason();
    return false;
  }
  OutputFile file;
  if (!file.Create(path, error, OutputFile::kRefused)) return false;
  std::FILE* out = file.Stream("wb");
  if (!out) {
    error = SystemReason();
    file.Discard();
    return false;
  }
  const std::string text = PlaceText(adapter, keys);
  std::fwrite(text.data(), 1, text.size(), out);
  return file.Commit(error);
}

bool LoadPlace(const std::string& path, std::string& adapter, std::string& keys,
               std::string& error) {
  std::string text;
  switch (ReadOwnFile(path, kPlaceLimit, text, error)) {
    case FileRead::kMissing: error = "there is none"; return false;
    case FileRead::kRefused: return false;
    case FileRead::kRead: break;
  }
  return ReadPlaceText(text, adapter, keys, error);
}

}  // namespace plat
