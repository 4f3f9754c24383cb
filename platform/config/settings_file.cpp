// The file of the remembered settings (settings_file.h).
#include "platform/config/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/config/settings.h"
#include "platform/files/output_file.h"

namespace plat {
namespace {

// The file's text, empty when it is not there; false when it is there and cannot be read.
bool ReadText(const std::string& path, std::string& text, std::string& why) {
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (errno == ENOENT) return true;
    why = SystemReason();
    return false;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool ok = !std::ferror(f);
  if (!ok) why = SystemReason();
  std::fclose(f);
  return ok;
}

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
  if (!ReadText(path, text, why)) {
    PlainLine("cannot read the settings in " + path + ": " + why);
    return options;
  }
  const SettingsParse p = ParseSettings(text, path, options);
  for (const std::string& m : p.messages) PlainLine(m);
  return p.options;
}

bool SaveSettings(const std::string& path, const PlatformOptions& left) {
  std::string previous, why;
  if (!ReadText(path, previous, why)) {
    // What it holds cannot be kept, so it is left as it is.
    PlainLine("the settings were not saved: cannot read '" + path + "': " + why);
    return false;
  }
  const std::string text = SettingsText(left, previous);
  if (text == previous) return true;
  OutputFile file;
  std::FILE* out = nullptr;
  errno = 0;
  if (!MakeDirs(FolderOf(path))) {
    why = SystemReason();
  } else if (file.Create(path, why)) {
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
