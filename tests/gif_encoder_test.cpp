// The GIF encoder of the builds without giflib (Windows) against giflib: a recording written by
// giflib, taken apart frame by frame and written again by our encoder, must come out the same
// file byte for byte. The recordings: whole headless runs (long animations, where the LZW table
// fills and starts afresh many times) and small screens made to reach the encoder's edges.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/capture/gif_encoder.h"
#include "platform/capture/gif_writer.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "tests/harness.h"

namespace {

std::string TempFile(const std::string& name) { return testing::TempDir() + name; }

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Table(const ColorMapObject* map, uint8_t rgb[16][3]) {
  ASSERT_EQ(map->ColorCount, 16);
  for (int i = 0; i < 16; ++i) {
    rgb[i][0] = map->Colors[i].Red;
    rgb[i][1] = map->Colors[i].Green;
    rgb[i][2] = map->Colors[i].Blue;
  }
}

// Reads giflib's file `path` and writes its frames again with GifEncoder into `again`.
void Reencode(const std::string& path, const std::string& again) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  ASSERT_NE(gif, nullptr) << GifErrorString(error);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  std::FILE* out = std::fopen(again.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  plat::GifEncoder encoder(out);
  uint8_t global[16][3];
  Table(gif->SColorMap, global);
  EXPECT_TRUE(encoder.Begin(gif->SWidth, gif->SHeight, global));
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    GraphicsControlBlock gcb;
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &gcb), GIF_OK);
    uint8_t own[16][3];
    if (d.ColorMap) Table(d.ColorMap, own);
    EXPECT_TRUE(encoder.Frame(d.Left, d.Top, d.Width, d.Height, gcb.DelayTime,
                              d.ColorMap ? own : nullptr, image.RasterBits, size_t(d.Width)));
  }
  EXPECT_TRUE(encoder.End());
  EXPECT_EQ(std::fclose(out), 0);
  DGifCloseFile(gif, &error);
}

void ExpectSameFileAgain(const std::string& name) {
  const std::string path = TempFile(name), again = TempFile("again-" + name);
  Reencode(path, again);
  const std::vector<uint8_t> a = Bytes(path), b = Bytes(again);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.size(), b.size());
  size_t first = 0;
  while (first < a.size() && first < b.size() && a[first] == b[first]) ++first;
  EXPECT_EQ(first, a.size()) << name << ": the files part at byte " << first;
  std::remove(again.c_str());
}

TEST(GifEncoder, WritesGiflibsBytesForWholeRuns) {
  const struct {
    const char* adapter;
    std::string keys;
  } runs[] = {
      {"vga", "{Enter}ExQ"},     // the title's animation, the menu and a page of text
      {"ega", TourKeys("ega")},  // the whole walk, in another mode's size and colours
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.adapter);
    const std::string name = std::string("rotavex-encoder-") + r.adapter + ".gif";
    PlatformOptions o;
    o.headless = true;
    o.adapter = r.adapter;
    o.keys = r.keys;
    o.recordingFile = TempFile(name);
    ResetProgramState();
    ASSERT_EQ(RunPlatform(o, RotavexProgram, nullptr).exitCode, 0);
    ExpectSameFileAgain(name);
  }
}

// Screens the essay hardly shows: noise that fills the code table over and over, a frame of one
// pixel, an odd width, colours of a frame's own, long delays.
TEST(GifEncoder, WritesGiflibsBytesAtItsEdges) {
  struct Screen {
    int width, height;
    std::vector<uint8_t> pixels;
    int shade;  // index i shows as (i, 2i, 3i) * shade
  };
  std::mt19937 random(26);
  auto noise = [&](int w, int h, int levels) {
    std::vector<uint8_t> p(size_t(w) * h);
    for (uint8_t& v : p) v = uint8_t(random() % unsigned(levels));
    return p;
  };
  const int w = 321, h = 200;  // odd, and not a multiple of the 255-byte blocks
  std::vector<Screen> screens = {{w, h, noise(w, h, 16), 1}};
  screens.push_back(screens.back());
  screens.back().pixels[size_t(17) * w + 5] ^= 1;                        // one pixel
  screens.push_back({w, h, noise(w, h, 2), 1});                          // long runs of two colours
  screens.push_back({w, h, std::vector<uint8_t>(size_t(w) * h, 7), 3});  // own colours, flat
  screens.push_back({w, h, noise(w, h, 16), 1});                         // the global colours again
  const std::string name = "rotavex-encoder-edges.gif";
  plat::GifWriter writer;
  std::string error;
  ASSERT_TRUE(writer.Open(TempFile(name), error)) << error;
  uint64_t tick = 0;
  for (const Screen& s : screens) {
    ShownScreen shown;
    shown.width = s.width;
    shown.height = s.height;
    shown.pixels = s.pixels.data();
    for (int i = 0; i < 16; ++i)
      for (int k = 0; k < 3; ++k) shown.rgb[i][k] = uint8_t(i * (k + 1) * s.shade);
    ASSERT_TRUE(writer.Show(shown, tick));
    tick += tick == 0 ? 7 : 100000;  // the longest delay a GIF holds is reached too
  }
  ASSERT_TRUE(writer.Close(tick));
  ExpectSameFileAgain(name);
}

}  // namespace
