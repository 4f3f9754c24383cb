// Files that are whole or absent (output_file.h).
#include "platform/capture/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

// The folder of `path` and its last part.
void Split(const std::string& path, std::string& folder, std::string& name) {
  // A bare name belongs to the folder "."; "/a.png" splits into "/" and "a.png", since cutting at
  // slash 0 would leave an empty folder.
  const size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// True for something that exists and is no regular file, such as /dev/null: a rename would replace
// the device itself, so it is written directly. A missing target gives false.
bool InPlace(const std::string& target) {
  struct stat st;
  return stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace

std::string SystemReason() { return errno != 0 ? std::strerror(errno) : "unknown error"; }

bool OutputFile::Create(const std::string& target, std::string& error) {
  Discard();
  target_ = target;
  temp_.clear();
  errno = 0;
  if (InPlace(target)) {
    fd_ = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  } else {
    std::string folder, name;
    Split(target, folder, name);
    // A name of its own in the same folder, so that the rename is atomic; created with the
    // permissions the target would get.
    for (int n = 0; n < 100 && fd_ < 0; ++n) {
      temp_ = folder + "/." + name + "." + std::to_string(getpid()) + "." + std::to_string(n) +
              ".part";
      fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      // Only a name already taken is worth another number; other errors end the loop with errno
      // kept for SystemReason().
      if (fd_ < 0 && errno != EEXIST) break;
    }
    // The last name tried was not created here and may be another's file, so Discard() must not
    // unlink it.
    if (fd_ < 0) temp_.clear();
  }
  if (fd_ < 0) {
    error = SystemReason();
    return false;
  }
  open_ = true;
  return true;
}

// The caller now closes the descriptor, and must do so before Commit(), which then only renames.
int OutputFile::TakeFd() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

std::FILE* OutputFile::Stream(const char* mode) {
  if (!stream_ && fd_ >= 0) {
    stream_ = fdopen(fd_, mode);
    // The stream owns the descriptor from here; if fdopen failed, fd_ stays set for Discard() to
    // close.
    if (stream_) fd_ = -1;
  }
  return stream_;
}

bool OutputFile::Commit(std::string& error) {
  if (!open_) {
    error = "not open";
    return false;
  }
  int failure = 0;   // errno of the first step that failed
  errno = 0;
  if (stream_) {
    // ferror also catches an earlier failed write that a successful flush would hide.
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) failure = errno ? errno : EIO;
    if (std::fclose(stream_) != 0 && !failure) failure = errno ? errno : EIO;
    stream_ = nullptr;
  }
  if (fd_ >= 0) {
    if (close(fd_) != 0 && !failure) failure = errno ? errno : EIO;
    fd_ = -1;
  }
  // Renamed only after everything is flushed and closed, so a failure leaves the old target
  // untouched.
  if (!failure && !temp_.empty() && std::rename(temp_.c_str(), target_.c_str()) != 0)
    failure = errno ? errno : EIO;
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
    Split(path, folder, name);
    char real[PATH_MAX];
    // Only the folder is resolved, as the file itself may not exist yet.
    if (realpath(folder.c_str(), real)) folder = real;
    return folder + "/" + name;
  };
  return resolved(a) == resolved(b);
}

}  // namespace plat
