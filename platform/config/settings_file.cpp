// The file of the remembered settings (settings_file.h).
#include "platform/config/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/config/settings.h"
#include "platform/files/output_file.h"

namespace plat {
namespace {

// The settings are a few short lines; anything much longer is not a settings file.
constexpr size_t kSettingsLimit = 64 * 1024;

// Of the lines skipped, how many are said one by one; the rest are counted in one line.
constexpr size_t kLinesSaid = 5;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::string SettingsPath() {
#ifdef _WIN32
  const char* appData = std::getenv("APPDATA");
  if (!appData || !*appData) return "";
  return std::string(appData) + "\\rotavex\\rotavex.conf";
#else
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/rotavex/rotavex.conf";
  const char* home = std::getenv("HOME");
  if (!home || !*home) return "";
  std::string h = home;
  while (h.size() > 1 && h.back() == '/') h.pop_back();
  return (h == "/" ? "" : h) + "/.config/rotavex/rotavex.conf";
#endif
}

PlatformOptions LoadSettings(const std::string& path, const PlatformOptions& options) {
  std::string text, why;
  switch (ReadOwnFile(path, kSettingsLimit, text, why)) {
    case FileRead::kMissing: return options;
    case FileRead::kRefused:
      PlainLine("cannot read the settings in " + path + ": " + why + "; using the defaults");
      return options;
    case FileRead::kRead: break;
  }
  const SettingsParse p = ParseSettings(text, path, options);
  for (size_t i = 0; i < p.messages.size() && i < kLinesSaid; ++i) PlainLine(p.messages[i]);
  if (p.messages.size() > kLinesSaid) {
    const size_t more = p.messages.size() - kLinesSaid;
    PlainLine(path + ": ... and " + std::to_string(more) + " more line" + (more == 1 ? "" : "s") +
              " skipped");
  }
  return p.options;
}

bool SaveSettings(const std::string& path, const PlatformOptions& left) {
  std::string previous, why;
  if (ReadOwnFile(path, kSettingsLimit, previous, why) == FileRead::kRefused) {
    // What it holds cannot be kept, and what it is may be no place for them: it is left alone.
    PlainLine("the settings were not saved: '" + path + "' is left as it is: " + why);
    return false;
  }
  const std::string text = SettingsText(left, previous);
  if (text == previous) return true;
  OutputFile file;
  std::FILE* out = nullptr;
  errno = 0;
  if (!MakeDirs(FolderOf(path))) {
    why = SystemReason();
  } else if (file.Create(path, why, OutputFile::kRefused)) {
    if (!(out = file.Stream("wb")) || std::fwrite(text.data(), 1, text.size(), out) != text.size())
      why = SystemReason();
    else if (file.Commit(why))
      return true;
  }
  file.Discard();
  PlainLine("the settings were not saved: cannot write '" + path + "': " + why);
  return false;
}

}  // namespace plat
