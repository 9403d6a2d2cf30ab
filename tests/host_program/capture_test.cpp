/*
 * Round-trips canvas pixels through capture_save_bmp and bmp_read, and checks that an unopenable
 * path, null pixels and a zero width are refused.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bmp_file.h"
#include "host/capture.h"
#include "mapview/viewport.h"

namespace {

std::string temp_path(const char* name) {
  // The process id keeps the files of concurrent test runs in the build folder apart.
  return std::string(VANTORIN_BINARY_DIR) + "/host-program-" + std::to_string(getpid()) + "-" + name;
}

TEST(CaptureBmp, WritesTheCanvasPixelsTopRowFirst) {
  const int w = 5, h = 3;
  std::vector<uint32_t> canvas(w * h);
  // Every pixel differs and has full alpha, so a swapped channel or a flipped row shows up as a
  // mismatch.
  for (int i = 0; i < w * h; ++i) canvas[i] = 0xff000000u | static_cast<uint32_t>(i * 0x0a0b0c);
  canvas[0] = XMAP_BACKDROP;
  const std::string path = temp_path("small.bmp");
  ASSERT_EQ(capture_save_bmp(path.c_str(), canvas.data(), w, h), 1);
  BmpImage image;
  ASSERT_EQ(bmp_read(path, &image), 1);
  EXPECT_EQ(image.width, w);
  EXPECT_EQ(image.height, h);
  EXPECT_EQ(image.pixels, canvas);
  std::remove(path.c_str());
}

TEST(CaptureBmp, RefusesWhatItCannotWrite) {
  const uint32_t pixel = XMAP_BACKDROP;
  EXPECT_EQ(capture_save_bmp("/nonexistent-folder/x.bmp", &pixel, 1, 1), 0);
  EXPECT_NE(std::string(SDL_GetError()).find("Couldn't open /nonexistent-folder/x.bmp: No such file or directory"),
            std::string::npos);
  EXPECT_EQ(capture_save_bmp(temp_path("null.bmp").c_str(), nullptr, 1, 1), 0);
  EXPECT_EQ(capture_save_bmp(temp_path("empty.bmp").c_str(), &pixel, 0, 1), 0);
  // A zero-width capture must not leave even an empty file behind.
  EXPECT_EQ(access(temp_path("empty.bmp").c_str(), F_OK), -1);
}

}  // namespace
