// Screenshots the player asks for (screenshot.h).
#include "platform/capture/screenshot.h"

#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/capture/capture.h"
#include "platform/capture/png.h"

namespace plat {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

#ifdef _WIN32
std::string Absolute(const std::string& path) {
  char full[_MAX_PATH];
  return _fullpath(full, path.empty() ? "." : path.c_str(), sizeof full) ? full : path;
}

// The user's Pictures folder as Windows names it (it may have been moved, or be named in the
// user's language); empty when Windows names none.
std::string WindowsPictures() {
  PWSTR wide = nullptr;
  std::string out;
  if (SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DEFAULT, nullptr, &wide) == S_OK) {
    // In the code page the program's other paths (its arguments) are in.
    const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n > 1) {
      out.resize(size_t(n));
      WideCharToMultiByte(CP_ACP, 0, wide, -1, out.data(), n, nullptr, nullptr);
      out.resize(size_t(n - 1));
    }
  }
  CoTaskMemFree(wide);
  return out;
}
#else
bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return path;
  if (path.empty() || path == ".") return cwd;
  return std::string(cwd) + "/" + path;
}

// What `xdg-user-dir PICTURES` prints, without its line break; empty when it is not there.
std::string XdgPictures() {
  FILE* p = popen("xdg-user-dir PICTURES 2>/dev/null", "r");
  if (!p) return "";
  char line[4096];
  std::string out;
  if (std::fgets(line, sizeof line, p)) out = line;
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Makes the folder `path` (absolute) and those above it that are missing, with `mode`; true
// when it is there afterwards, with errno saying why not otherwise.
bool MakeFolder(const std::string& path, mode_t mode) {
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    if (end == std::string::npos) break;
  }
  if (IsFolder(path)) return true;
  errno = ENOTDIR;
  return false;
}
#endif

}  // namespace

#ifdef _WIN32
std::string ScreenshotFolder(const std::string& chosen) {
  if (!chosen.empty()) return Absolute(chosen);
  const std::string pictures = WindowsPictures();
  if (!pictures.empty()) return pictures;
  const char* profile = std::getenv("USERPROFILE");
  return profile && *profile ? Absolute(std::string(profile) + "\\Pictures") : "";
}
#else
std::string ScreenshotFolder(const std::string& chosen) {
  if (!chosen.empty()) return Absolute(chosen);
  const char* home = std::getenv("HOME");
  std::string homeDir = home ? home : "";
  while (homeDir.size() > 1 && homeDir.back() == '/') homeDir.pop_back();
  // Without a configured pictures folder xdg-user-dir answers with the home folder itself.
  const std::string xdg = XdgPictures();
  if (IsFolder(xdg) && xdg != homeDir && xdg != homeDir + "/") return Absolute(xdg);
  if (homeDir.empty()) return "";
  return Absolute((homeDir == "/" ? "" : homeDir) + "/Pictures");
}
#endif

std::string CaptureFolder(const std::string& chosen, const std::string& what, std::string& why) {
  const std::string folder = ScreenshotFolder(chosen);
#ifdef _WIN32
  if (folder.empty()) {
    why =
        "cannot " + what + ": Windows names no Pictures folder (--screenshot-dir chooses a folder)";
    return "";
  }
  errno = 0;
  if (!MakeDirs(folder)) {
#else
  if (folder.empty()) {
    why = "cannot " + what +
          ": HOME is not set, so there is no ~/Pictures (--screenshot-dir chooses a folder)";
    return "";
  }
  errno = 0;
  if (chosen.empty() ? !MakeFolder(folder, 0755) : !MakeDirs(folder)) {
#endif
    why = "cannot " + what + " in " + folder + ": " + std::strerror(errno);
    return "";
  }
  return folder;
}

std::string NewCaptureName(const std::string& folder, const char* extension) {
  std::time_t t = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
  const char* separator = "\\";
#else
  localtime_r(&t, &local);
  const char* separator = "/";
#endif
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "rotavex-%Y%m%d-%H%M%S", &local);
  std::string path = folder + separator + stamp + extension;
  for (int n = 2; Exists(path); ++n)
    path = folder + separator + stamp + "-" + std::to_string(n) + extension;
  return path;
}

std::string SaveScreenshot(const ShownScreen& screen, const std::string& chosen) {
  std::string why;
  const std::string folder = CaptureFolder(chosen, "save the screen", why);
  if (folder.empty()) return why;
  const std::string path = NewCaptureName(folder, ".png");
  if (!WritePng(path, screen, &why)) return "cannot save the screen as " + path + ": " + why;
  return "screen saved as " + path;
}

}  // namespace plat
