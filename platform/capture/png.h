// PNG files of the screen, for --shots, PrintScreen and the icon.
#pragma once

#include "platform/private.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

namespace plat {

// Writes `screen` as a 4-bit palette PNG of its 16 colours as shown, whole or not at all
// (output_file.h); false when the file cannot be written, with the system's reason in `error`.
// `smallest` packs it as tightly as zlib can (for files kept and sent, such as the icons) rather
// than quickly (for shots, taken while the program runs).
bool WritePng(const std::string& path, const ShownScreen& screen, std::string* error = nullptr,
              bool smallest = false);
// The same file's bytes, into `out`; false when there is no screen or the PNG cannot be made,
// with the reason in `why`.
bool EncodePng(const ShownScreen& screen, std::vector<uint8_t>& out, std::string& why);

}  // namespace plat
