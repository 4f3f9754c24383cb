// The PC keyboard buffer and key scripts.
//
// The buffer holds up to 15 keys typed ahead. Each entry is one key: a character (its code) or
// an extended key (a scan code, read as 0 and then the scan code). When the buffer is full
// further keys are dropped, as the PC did (it beeped).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct KeyEntry {
  uint8_t code;      // character code; 0 for an extended key
  uint8_t scan;      // scan code of an extended key, 0 otherwise
};

class KeyBuffer {
 public:
  static constexpr size_t kCapacity = 15;
  bool PushChar(uint8_t c) { return Push({c, 0}); }
  bool PushExtended(uint8_t scan) { return Push({0, scan}); }
  bool Push(KeyEntry k);
  // True when ReadKey would return at once (a key, or the second half of an extended key).
  bool HasInput() const { return pendingScan_ != 0 || !keys_.empty(); }
  // The next code ReadKey returns; call only when HasInput().
  uint8_t Take();
  void Clear() { keys_.clear(); pendingScan_ = 0; }

 private:
  std::deque<KeyEntry> keys_;
  uint8_t pendingScan_ = 0;
};

// Scan codes of the named extended keys.
constexpr uint8_t kScanUp = 72, kScanLeft = 75, kScanRight = 77, kScanDown = 80, kScanPgUp = 73,
                  kScanPgDn = 81, kScanHome = 71, kScanEnd = 79, kScanIns = 82, kScanDel = 83,
                  kScanF1 = 59, kScanF11 = 133, kScanF12 = 134;

// Parses a key script: characters stand for themselves, {Name} for named keys, {{ and }} for the
// braces. Returns false with a message naming the bad token.
bool ParseKeyScript(const std::string& script, std::vector<KeyEntry>& out, std::string& error);
