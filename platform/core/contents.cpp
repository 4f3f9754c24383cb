// The player's contents over the screen, and the place onto the clipboard.
#include <string>

#include "platform/core/internal.h"
#include "platform/core/keys.h"

namespace plat {

namespace {

// `text` quoted for a POSIX shell: in single quotes, a quote inside written '\''.
std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

void ShowContents() {}

void CopyPlace() {
  const Script place = PlaceNow();
  if (place.replayTo == 0) {
    PlainLine("no place to copy yet: the essay has not waited for a key");
    return;
  }
  std::string value = "--keys=" + ShellQuoted(FormatScript(place));
  if (M().options.adapter != PlatformOptions().adapter)
    value = "--adapter=" + M().options.adapter + " " + value;
  const std::string wait = "wait " + std::to_string(place.replayTo);
  if (M().backend.CopyText(value))
    PlainLine("the place (" + wait + ") is on the clipboard, as options to rotavex");
  else
    PlainLine("the place (" + wait + "), as options to rotavex: " + value);
}

}  // namespace plat
