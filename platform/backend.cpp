// What the backend contract defines for its users: the keyboard buffer a backend fills, and the
// one way a "rotavex: " line is written.
#include "platform/backend.h"

#include <cstdio>

bool KeyBuffer::Push(KeyEntry k) {
  if (keys_.size() >= kCapacity) return false;  // full: the PC beeped and dropped the key
  keys_.push_back(k);
  return true;
}

uint8_t KeyBuffer::Take() {
  if (pendingScan_ != 0) {
    uint8_t s = pendingScan_;
    pendingScan_ = 0;
    return s;
  }
  KeyEntry k = keys_.front();
  keys_.pop_front();
  if (k.code == 0) {
    pendingScan_ = k.scan;
    return 0;
  }
  return k.code;
}

bool KeyBuffer::TakeEntry(KeyEntry& k) {
  if (pendingScan_ != 0 || keys_.empty()) return false;
  k = keys_.front();
  keys_.pop_front();
  return true;
}

std::string PlainLineText(const std::string& text) { return "rotavex: " + text + "\n"; }

void PlainLine(const std::string& text) {
  std::fflush(stdout);
  std::fputs(PlainLineText(text).c_str(), stderr);
}

void Backend::ShowNotice(const std::string& line, bool said) {
  if (said) PlainLine(line);
}
