// platform/files/: files written whole or not at all, and the folders made for them; used by the
// capture, the configuration and the player, and knowing none of them.
//
// The files a run writes (shots, screenshots, the trace, the transcript, the recording) are
// whole or absent. Each is written under a temporary name beside its target, in the same
// folder, and renamed onto the target only once it is complete; a file that failed, or a run
// that could not finish it, leaves nothing at the target (and the temporary file is removed).
//
// A target that exists and is not a regular file (a device such as /dev/stderr or /dev/full,
// a pipe) is written in place: there is nothing to rename onto it; or, for a file the program
// keeps for itself (the settings, the saved place), refused. A target that is a symbolic link is
// written through to the file it names: the temporary file is made beside that file and renamed
// onto it, and the link stays a link. A file written over keeps its permission bits.
#pragma once

#include "platform/private.h"

#include <cstddef>
#include <cstdio>
#include <string>

namespace plat {

class OutputFile {
 public:
  // What a target that exists and is not a regular file gets.
  enum Others {
    kWrittenInPlace,  // an output the user named: /dev/stderr, a pipe a reader waits on
    kRefused,         // a file of the program's own: a pipe there would block, a device is no
                      // place for it
  };

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Discard(); }

  // Creates the file to write `target` through. False with `error` (the system's reason, or
  // "it is not a regular file (a named pipe)" for a target refused) when it cannot be created.
  bool Create(const std::string& target, std::string& error, Others others = kWrittenInPlace);
  // The open descriptor; whoever takes it closes it (fdopen, giflib) before Commit.
  int TakeFd();
  // The descriptor as a stdio stream ("w" or "wb"); closed by Commit or Discard.
  std::FILE* Stream(const char* mode);
  bool Open() const { return open_; }
  const std::string& Target() const { return target_; }

  // The file is complete: the stream (if any) is flushed and closed, and the file renamed onto
  // its target. False with `error` when a write, the close or the rename failed; the
  // temporary file is removed then.
  bool Commit(std::string& error);
  // The file is given up: the stream is closed and the temporary file removed.
  void Discard();

 private:
  std::string target_, temp_;  // temp_ empty: written in place
  std::string onto_;           // what temp_ is renamed onto: target_ with its links followed
  int fd_ = -1;
  std::FILE* stream_ = nullptr;
  bool open_ = false;
};

// Reads the whole of a file the program keeps for itself, when it is a regular file (or a link
// to one) of at most `limit` bytes, without blocking on whatever else is there.
enum class FileRead {
  kRead,     // `text` holds the file
  kMissing,  // there is nothing at `path`
  kRefused,  // `why` says what it is instead: "it is not a regular file (a named pipe)",
             // "it is larger than 64 KiB", or the system's reason it cannot be read
};
FileRead ReadOwnFile(const std::string& path, size_t limit, std::string& text, std::string& why);

// `bytes` as the limits are said: "64 KiB", "1 MiB", "100 bytes".
std::string SizeText(size_t bytes);

// Whether two targets name one file: the same path once their folders are resolved (a
// device named twice, such as /dev/stderr, is no conflict).
bool SameOutputFile(const std::string& a, const std::string& b);

// mkdir -p, then checks that the folder can be written into; false with errno set when not.
bool MakeDirs(const std::string& path);

// The system's reason for the last failure, as strerror words it.
std::string SystemReason();

}  // namespace plat
