// Files that are whole or absent (output_file.h).
#include "platform/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

#ifdef _WIN32
// Windows has no O_CLOEXEC (its handles are not inherited unless asked for); files are binary,
// so that a trace is the same bytes as on any other system.
constexpr int kOpenFlags = O_BINARY | O_NOINHERIT;
constexpr char kSeparators[] = "/\\";
#else
constexpr int kOpenFlags = O_CLOEXEC;
constexpr char kSeparators[] = "/";
#endif

// The folder of `path` and its last part.
void Split(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.find_last_of(kSeparators);
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Puts the file `from` in place of `to`, which may exist; errno says why not.
bool RenameOnto(const std::string& from, const std::string& to) {
#ifdef _WIN32
  // Windows' rename refuses an existing target; MoveFileEx replaces it in one step.
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  const DWORD e = GetLastError();
  errno = e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION ? EACCES
          : e == ERROR_PATH_NOT_FOUND || e == ERROR_FILE_NOT_FOUND ? ENOENT
          : e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL    ? ENOSPC
                                                                   : EIO;
  return false;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

bool InPlace(const std::string& target) {
  struct stat st;
  return stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// The file `path` names once its symbolic links are followed, the last of them too when it
// names nothing yet (a link a dotfile manager made before the file); `path` itself when it is
// no link, or the links go round.
std::string FollowLinks(const std::string& path) {
#ifdef _WIN32
  return path;
#else
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    char link[PATH_MAX];
    const ssize_t n = readlink(at.c_str(), link, sizeof link - 1);
    if (n <= 0) return at;
    const std::string to(link, size_t(n));
    if (to[0] == '/') {
      at = to;
    } else {
      std::string folder, name;
      Split(at, folder, name);
      at = folder + "/" + to;
    }
  }
  return path;
#endif
}

// What a thing that is not a regular file is, in the words of a refusal.
std::string KindOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "a folder";
#ifdef S_ISFIFO
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
#endif
#ifdef S_ISSOCK
  if (S_ISSOCK(st.st_mode)) return "a socket";
#endif
#ifdef S_ISBLK
  if (S_ISBLK(st.st_mode)) return "a device";
#endif
  if (S_ISCHR(st.st_mode)) return "a device";
  return "not a file";
}

std::string NotRegular(const struct stat& st) {
  return "it is not a regular file (" + KindOf(st) + ")";
}

}  // namespace

std::string SizeText(size_t bytes) {
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
    return std::to_string(bytes / (1024 * 1024)) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

FileRead ReadOwnFile(const std::string& path, size_t limit, std::string& text, std::string& why) {
  text.clear();
  // Opened without waiting: a named pipe with no writer would block an open for reading, and a
  // terminal named there must not become the program's.
  int flags = O_RDONLY | kOpenFlags;
#ifdef O_NONBLOCK
  flags |= O_NONBLOCK;
#endif
#ifdef O_NOCTTY
  flags |= O_NOCTTY;
#endif
  errno = 0;
  const int fd = open(path.c_str(), flags);
  if (fd < 0) {
    if (errno == ENOENT) return FileRead::kMissing;
    why = SystemReason();
    return FileRead::kRefused;
  }
  // What was opened is what is judged: a link to /dev/zero is a device.
  struct stat st;
  FileRead result = FileRead::kRead;
  if (fstat(fd, &st) != 0) {
    why = SystemReason();
    result = FileRead::kRefused;
  } else if (!S_ISREG(st.st_mode)) {
    why = NotRegular(st);
    result = FileRead::kRefused;
  } else if (st.st_size < 0 || uint64_t(st.st_size) > limit) {
    why = "it is larger than " + SizeText(limit);
    result = FileRead::kRefused;
  } else {
    // A file that grows while it is read is cut off at one byte past the limit, and refused.
    char buf[4096];
    for (;;) {
      const size_t want = std::min(sizeof buf, limit + 1 - text.size());
      const auto n = read(fd, buf, static_cast<unsigned>(want));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = SystemReason();
        result = FileRead::kRefused;
        break;
      }
      if (n == 0) break;
      text.append(buf, size_t(n));
      if (text.size() > limit) {
        why = "it is larger than " + SizeText(limit);
        result = FileRead::kRefused;
        break;
      }
    }
  }
  close(fd);
  if (result != FileRead::kRead) text.clear();
  return result;
}

std::string SystemReason() { return errno != 0 ? std::strerror(errno) : "unknown error"; }

bool OutputFile::Create(const std::string& target, std::string& error, Others others) {
  Discard();
  target_ = target;
  onto_ = FollowLinks(target);
  temp_.clear();
  errno = 0;
  // What the target is, as the system follows its links (a device or a pipe behind a link,
  // such as /dev/stdout, has no path of its own to follow to).
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    if (others == kRefused) {
      error = NotRegular(st);
      return false;
    }
    fd_ = open(target.c_str(), O_WRONLY | O_TRUNC | kOpenFlags);
  } else {
    std::string folder, name;
    Split(onto_, folder, name);
    // A name of its own in the same folder as the file it replaces, so that the rename is
    // atomic; created with the permissions the target would get, or those of the file it
    // replaces (never more open than they are: the umask only takes bits away, and what it
    // took is given back once the file is the process's alone).
    const unsigned mode = exists ? unsigned(st.st_mode & 0777) : 0666u;
    for (int n = 0; n < 100 && fd_ < 0; ++n) {
      temp_ =
          folder + "/." + name + "." + std::to_string(getpid()) + "." + std::to_string(n) + ".part";
      fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, mode);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) temp_.clear();
#ifndef _WIN32
    if (fd_ >= 0 && exists) (void)fchmod(fd_, mode_t(mode));
#endif
  }
  if (fd_ < 0) {
    error = SystemReason();
    return false;
  }
  open_ = true;
  return true;
}

int OutputFile::TakeFd() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

std::FILE* OutputFile::Stream(const char* mode) {
  if (!stream_ && fd_ >= 0) {
#ifdef _WIN32
    // A stream of Windows' C library is in text mode ("\n" written as "\r\n") unless told.
    const std::string binary = std::string(mode).find('b') == std::string::npos
                                   ? std::string(mode) + "b"
                                   : std::string(mode);
    mode = binary.c_str();
#endif
    stream_ = fdopen(fd_, mode);
    if (stream_) fd_ = -1;
  }
  return stream_;
}

bool OutputFile::Commit(std::string& error) {
  if (!open_) {
    error = "not open";
    return false;
  }
  int failure = 0;  // errno of the first step that failed
  errno = 0;
  if (stream_) {
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) failure = errno ? errno : EIO;
    if (std::fclose(stream_) != 0 && !failure) failure = errno ? errno : EIO;
    stream_ = nullptr;
  }
  if (fd_ >= 0) {
    if (close(fd_) != 0 && !failure) failure = errno ? errno : EIO;
    fd_ = -1;
  }
  if (!failure && !temp_.empty() && !RenameOnto(temp_, onto_)) failure = errno ? errno : EIO;
  if (failure) {
    error = std::strerror(failure);
    if (!temp_.empty()) unlink(temp_.c_str());
  }
  temp_.clear();
  open_ = false;
  return failure == 0;
}

void OutputFile::Discard() {
  if (stream_) std::fclose(stream_);
  if (fd_ >= 0) close(fd_);
  stream_ = nullptr;
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
  open_ = false;
}

bool SameOutputFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (InPlace(a) || InPlace(b)) return false;
  auto resolved = [](const std::string& path) {
    std::string folder, name;
    Split(FollowLinks(path), folder, name);
#ifdef _WIN32
    // Windows' names are the same in any case: C:\Out\A.txt is c:/out/a.txt.
    char real[_MAX_PATH];
    if (_fullpath(real, folder.c_str(), sizeof real)) folder = real;
    std::string whole = folder + "/" + name;
    for (char& c : whole) c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    return whole;
#else
    char real[PATH_MAX];
    if (realpath(folder.c_str(), real)) folder = real;
    return folder + "/" + name;
#endif
  };
  return resolved(a) == resolved(b);
}

namespace {

// Whether `path` is a folder that can be written into; false with errno set when not.
bool WritableFolder(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return access(path.c_str(), W_OK) == 0;
}

}  // namespace

#ifdef _WIN32
// Windows: '\' separates folders too, and a drive ("C:") or a share ("\\host\share") at
// the start cannot be made, so failures on the way are left to the final check.
bool MakeDirs(const std::string& path) {
  for (size_t i = path.find_first_of("/\\", 1); i != std::string::npos;
       i = path.find_first_of("/\\", i + 1))
    mkdir(path.substr(0, i).c_str());
  errno = 0;
  if (mkdir(path.c_str()) != 0 && errno != EEXIST) return false;
  return WritableFolder(path);
}
#else
bool MakeDirs(const std::string& path) {
  std::string partial;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!partial.empty() && partial != "/") {
        if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
      }
    }
    if (i < path.size()) partial += path[i];
  }
  return WritableFolder(path);
}
#endif

}  // namespace plat
