// fontgen: turns Debian's console and Hershey font files into C++ tables for the program.
//
//   fontgen OUT.cpp CONSOLE.psf[.gz] TRIPLEX.jhf SMALL.jhf SANSSERIF.jhf GOTHIC.jhf
//
// The console font must be a PSF1 file with 8 x 8 glyphs and a Unicode table; every printable
// Latin-1 code (32..126, 160..255) is looked up in that table, so the glyph order of the file
// does not matter. Each Hershey file must hold at least the 95 glyphs of ASCII 32..126 in order.
// The Small font's glyphs for I 1 J l i M W m w - _ are replaced by our own, drawn for its fixed
// cells (cell_glyphs.h). Any problem ends the tool with a message and exit code 1, which fails
// the build.
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine/font_data.h"
#include "tools/fontgen/cell_glyphs.h"

namespace {

using plat::fontdata::kFirstStrokeChar;
using plat::fontdata::kStrokeGlyphCount;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// ------------------------------------------------------------------ PSF1 console font

std::vector<uint8_t> ReadMaybeGzipped(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");  // reads plain files unchanged
  if (!f) Fail("cannot open " + path);
  std::vector<uint8_t> data;
  uint8_t buf[4096];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  bool bad = n < 0;
  gzclose(f);
  if (bad) Fail("cannot decompress " + path);
  return data;
}

struct Bitmap {
  uint8_t rows[256][8] = {};
  bool present[256] = {};
};

Bitmap ReadPsf1(const std::string& path) {
  std::vector<uint8_t> d = ReadMaybeGzipped(path);
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) Fail(path + ": not a PSF1 font");
  const int mode = d[2], height = d[3];
  const int glyphs = (mode & 0x01) ? 512 : 256;
  if (height != 8) Fail(path + ": glyphs are 8 x " + std::to_string(height) + ", need 8 x 8");
  if (!(mode & 0x02)) Fail(path + ": font has no Unicode table");
  const size_t tableStart = 4 + size_t(glyphs) * 8;
  if (d.size() < tableStart) Fail(path + ": truncated glyph data");

  // Unicode table: per glyph, 16-bit little-endian code points up to 0xFFFF; after 0xFFFE come
  // multi-code sequences, which a single byte of text never matches.
  std::vector<int> glyphOf(256, -1);
  int glyph = 0;
  bool inSequences = false;
  for (size_t i = tableStart; i + 1 < d.size() && glyph < glyphs; i += 2) {
    const unsigned cp = d[i] | (d[i + 1] << 8);
    if (cp == 0xFFFF) {
      ++glyph;
      inSequences = false;
    } else if (cp == 0xFFFE) {
      inSequences = true;
    } else if (!inSequences && cp < 256 && glyphOf[cp] < 0) {
      glyphOf[cp] = glyph;
    }
  }

  Bitmap out;
  for (int c = 0; c < 256; ++c) {
    const bool printable = (c >= 32 && c <= 126) || c >= 160;
    if (!printable || glyphOf[c] < 0) continue;
    out.present[c] = true;
    std::copy_n(&d[4 + size_t(glyphOf[c]) * 8], 8, out.rows[c]);
  }
  for (int c = 32; c <= 126; ++c)
    if (!out.present[c]) Fail(path + ": no glyph for ASCII " + std::to_string(c));
  return out;
}

// ------------------------------------------------------------------ Hershey JHF files

struct Glyph {
  int left = 0, right = 0;
  std::vector<std::pair<int, int>> pts;  // raw font units; x == INT_MIN is pen up
};

// One record: 5 characters glyph number, 3 characters vertex count, then count pairs of
// characters (each minus 'R'); the first pair is the left and right bound, " R" lifts the pen.
// A record longer than a line continues at the start of the next line.
std::vector<Glyph> ReadJhf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot open " + path);
  std::vector<Glyph> glyphs;
  std::string line;
  int lineNo = 0;
  while (static_cast<int>(glyphs.size()) < kStrokeGlyphCount && std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    if (line.size() < 10) Fail(path + ":" + std::to_string(lineNo) + ": record too short");
    int count = 0;
    try {
      count = std::stoi(line.substr(5, 3));
    } catch (const std::exception&) {
      Fail(path + ":" + std::to_string(lineNo) + ": bad vertex count");
    }
    if (count < 1) Fail(path + ":" + std::to_string(lineNo) + ": bad vertex count");
    std::string body = line.substr(8);
    while (body.size() < size_t(count) * 2) {
      std::string more;
      if (!std::getline(in, more)) Fail(path + ": file ends inside a record");
      ++lineNo;
      if (!more.empty() && more.back() == '\r') more.pop_back();
      body += more;
    }
    Glyph g;
    g.left = body[0] - 'R';
    g.right = body[1] - 'R';
    if (g.right < g.left)
      Fail(path + ":" + std::to_string(lineNo) + ": right bound left of left bound");
    for (int k = 1; k < count; ++k) {
      const char a = body[2 * k], b = body[2 * k + 1];
      if (a == ' ' && b == 'R')
        g.pts.emplace_back(INT_MIN, 0);
      else
        g.pts.emplace_back(a - 'R', b - 'R');
    }
    glyphs.push_back(std::move(g));
  }
  if (static_cast<int>(glyphs.size()) < kStrokeGlyphCount)
    Fail(path + ": holds " + std::to_string(glyphs.size()) + " glyphs, need " +
         std::to_string(kStrokeGlyphCount) + " (ASCII 32..126)");
  return glyphs;
}

struct StrokeFont {
  std::string name, source;
  int capHeight = 0, descent = 0, ascentAboveCaps = 0;
  std::vector<Glyph> glyphs;  // coordinates already shifted: x from the left bound, y from cap top
};

const Glyph& GlyphOf(const std::vector<Glyph>& g, char c) { return g[c - kFirstStrokeChar]; }

void YRange(const Glyph& g, int& lo, int& hi) {
  for (auto [x, y] : g.pts)
    if (x != INT_MIN) lo = std::min(lo, y), hi = std::max(hi, y);
}

// Puts our own glyphs in place of the file's for their codes.
void ReplaceGlyphs(std::vector<Glyph>& glyphs, const std::vector<fontgen::CellGlyph>& designs) {
  for (const fontgen::CellGlyph& d : designs) {
    Glyph& g = glyphs[d.code - kFirstStrokeChar];
    g.left = d.left;
    g.right = d.right;
    g.pts = d.points;
  }
}

StrokeFont MakeStrokeFont(const std::string& name, const std::string& path,
                          const std::vector<fontgen::CellGlyph>& designs) {
  StrokeFont f;
  f.name = name;
  f.source = path.substr(path.find_last_of('/') + 1);
  f.glyphs = ReadJhf(path);
  ReplaceGlyphs(f.glyphs, designs);
  // The capital H gives the cap top and the baseline; the descender letters give the bottom.
  int capTop = INT_MAX, baseline = INT_MIN;
  YRange(GlyphOf(f.glyphs, 'H'), capTop, baseline);
  if (capTop >= baseline) Fail(path + ": the glyph for 'H' has no height");
  int lo = INT_MAX, bottom = baseline;
  for (char c : std::string("gjpqy")) YRange(GlyphOf(f.glyphs, c), lo, bottom);
  int top = capTop, ignored = INT_MIN;
  for (const Glyph& g : f.glyphs) YRange(g, top, ignored);
  f.capHeight = baseline - capTop;
  f.descent = bottom - baseline;
  f.ascentAboveCaps = capTop - top;
  for (Glyph& g : f.glyphs) {
    for (auto& [x, y] : g.pts) {
      if (x == INT_MIN) continue;
      x -= g.left;
      y -= capTop;
      if (x < -127 || x > 127 || y < -127 || y > 127) Fail(path + ": coordinate out of range");
    }
    if (g.right - g.left > 255) Fail(path + ": glyph too wide");
  }
  return f;
}

// ------------------------------------------------------------------ output

std::string Emit(const Bitmap& bm, const std::string& psfName,
                 const std::vector<StrokeFont>& fonts) {
  std::ostringstream o;
  o << "// Generated by tools/fontgen from " << psfName;
  for (const auto& f : fonts) o << ", " << f.source;
  o << " and the Small font's own cell glyphs (tools/fontgen/cell_glyphs.h). Do not edit.\n"
    << "#include \"platform/machine/font_data.h\"\n\nnamespace plat::fontdata {\n\n";

  o << "const BitmapFont kBitmapFont = {\n  {\n";
  for (int c = 0; c < 256; ++c) {
    o << "    {";
    for (int r = 0; r < 8; ++r)
      o << (r ? "," : "") << "0x" << std::hex << int(bm.rows[c][r]) << std::dec;
    o << "},\n";
  }
  o << "  },\n  {";
  for (int c = 0; c < 256; ++c) o << (c % 32 == 0 ? "\n    " : "") << (bm.present[c] ? "1," : "0,");
  o << "\n  },\n};\n\n";

  for (size_t i = 0; i < fonts.size(); ++i) {
    const StrokeFont& f = fonts[i];
    std::ostringstream pts, gl;
    size_t n = 0;
    for (size_t gi = 0; gi < f.glyphs.size(); ++gi) {
      const Glyph& g = f.glyphs[gi];
      gl << "  {" << n << ", " << g.pts.size() << "},  // '" << char(kFirstStrokeChar + gi)
         << "'\n";  // quoted, so '\\' cannot continue the comment
      for (auto [x, y] : g.pts) {
        if (x == INT_MIN)
          pts << "{kPenUp,0},";
        else
          pts << "{" << x << "," << y << "},";
        if (++n % 12 == 0) pts << "\n  ";
      }
    }
    if (n > 65535) Fail(f.source + ": too many points");
    o << "static const StrokePoint kPoints" << i << "[] = {\n  " << pts.str() << "\n};\n";
    o << "static const StrokeGlyph kGlyphs" << i << "[] = {\n" << gl.str() << "};\n\n";
  }
  o << "const StrokeFont kStrokeFonts[4] = {\n";
  for (size_t i = 0; i < fonts.size(); ++i) {
    const StrokeFont& f = fonts[i];
    o << "  {\"" << f.name << "\", \"" << f.source << "\", " << f.capHeight << ", " << f.descent
      << ", " << f.ascentAboveCaps << ", kGlyphs" << i << ", kPoints" << i << "},\n";
  }
  o << "};\n\n}  // namespace plat::fontdata\n";
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(
        stderr,
        "usage: fontgen OUT.cpp CONSOLE.psf[.gz] TRIPLEX.jhf SMALL.jhf SANSSERIF.jhf GOTHIC.jhf\n");
    return 1;
  }
  try {
    const std::string out = argv[1], psf = argv[2];
    Bitmap bm = ReadPsf1(psf);
    const char* names[4] = {"Triplex", "Small", "SansSerif", "Gothic"};
    std::vector<StrokeFont> fonts;
    const std::vector<fontgen::CellGlyph> none;
    for (int i = 0; i < 4; ++i) {
      const bool small = i == 1;  // the font laid out in the essay's columns
      fonts.push_back(
          MakeStrokeFont(names[i], argv[3 + i], small ? fontgen::SmallCellGlyphs() : none));
    }
    const std::string text = Emit(bm, psf.substr(psf.find_last_of('/') + 1), fonts);
    // Write to a temporary name first so an interrupted run never leaves a half file behind.
    const std::string tmp = out + ".tmp";
    {
      std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
      if (!o) Fail("cannot write " + tmp);
      o << text;
      if (!o.flush()) Fail("cannot write " + tmp);
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) Fail("cannot rename " + tmp + " to " + out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fontgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
