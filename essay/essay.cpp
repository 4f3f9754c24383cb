// What the parts of the essay share (essay.h).
#include "essay/essay.h"

#include <string>

#include "platform/platform.h"

// Reads keys and writes text blocks; ReadKeyUpper leaves its key in KeyCode, where StandardWait
// tests it.
char KeyCode;

void ReadKeyUpper() {
  KeyCode = ReadKey();
  KeyCode = UpperCase(KeyCode);
}

bool StandardWait() {
  SayKeys("any key; Q or PgDn leaves the section");
  ReadKeyUpper();
  return KeyCode != 'Q';
}

void WriteTextBlock(int16_t x, int16_t top, int16_t step, int16_t scale,
                    std::span<const TextLine> lines) {
  for (const TextLine& line : lines) {
    // With top 40, step 20, row 3 and scale 2, y is (40 + 60) * 2 = 200.
    const int16_t y = static_cast<int16_t>((top + step * line.row) * scale);
    OutTextXY(x, y, line.lead > 0 ? std::string(line.lead, ' ') + line.text : line.text);
  }
}
