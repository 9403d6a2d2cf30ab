// text_sample [out.bmp]: draws sample text with the scalable font (the top
// half) and with the 8x8 fallback font (the bottom half) into one BMP.
#include <SDL2/SDL.h>

#include <cstdio>
#include <vector>

#include "uitext/bitmap_font.h"
#include "uitext/font.h"
#include "uitext/text.h"

namespace {

constexpr int32_t SAMPLE_W = 640;
constexpr int32_t SAMPLE_H = 480;
constexpr int32_t HALF_H = SAMPLE_H / 2;
// Canvas values: bytes R, G, B, A in memory.
constexpr uint32_t BACKDROP = 0xff181410;
constexpr uint32_t FRAME = 0xff505050;
constexpr uint32_t DIVIDER = 0xff2080ff;
constexpr uint32_t TEXT = 0xffeeeeee;
constexpr uint32_t ACCENT = 0xff60d0ff;
constexpr uint32_t TRANSLUCENT = 0x80ffffff;

using DrawFn = void (*)(UiTextContext*, int32_t, int32_t, int32_t, int32_t, const char*, float, uint32_t, int, int);

struct Canvas {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(SAMPLE_W) * SAMPLE_H, BACKDROP);

  void fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    for (int32_t j = y; j < y + h; j++) {
      for (int32_t i = x; i < x + w; i++) pixels[static_cast<size_t>(j) * SAMPLE_W + i] = colour;
    }
  }
  // An outline just outside the box, so clipping to the box shows.
  void frame(int32_t x, int32_t y, int32_t w, int32_t h) {
    fill(x - 1, y - 1, w + 2, 1, FRAME);
    fill(x - 1, y + h, w + 2, 1, FRAME);
    fill(x - 1, y - 1, 1, h + 2, FRAME);
    fill(x + w, y - 1, 1, h + 2, FRAME);
  }
};

// The same samples for either font. Text is placed in the context's own rows;
// the boxes are drawn on the whole canvas, so they are moved down by the row
// at which the context's buffer starts.
void draw_samples(Canvas& canvas, UiTextContext* ctx, DrawFn draw, int32_t context_top, const char* title) {
  draw(ctx, 10, 6, 620, 24, title, 18.0f, ACCENT, 1, 0);
  draw(ctx, 10, 34, 620, 20, "The quick brown fox jumps over the lazy dog. 0123456789 (!?)", 14.0f, TEXT, 0, 0);
  int32_t x = 10;
  for (float size : {10.0f, 12.0f, 16.0f, 24.0f}) {
    char label[32];
    std::snprintf(label, sizeof label, "Size %g", static_cast<double>(size));
    draw(ctx, x, 58, 150, 30, label, size, TEXT, 0, 0);
    x += 150;
  }
  draw(ctx, 10, 92, 150, 20, "Bold text", 16.0f, TEXT, 1, 0);
  draw(ctx, 170, 92, 140, 20, "Regular text", 16.0f, TEXT, 0, 0);
  draw(ctx, 320, 92, 300, 20, "Translucent white over the backdrop", 16.0f, TRANSLUCENT, 0, 0);
  draw(ctx, 10, 116, 620, 20, "UTF-8: caf\xC3\xA9, \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC, "
       "\xD0\x9A\xD0\xB8\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBB\xD0\xB8\xD1\x86\xD0\xB0, \xE2\x9C\x93 bad:\xC0\x80", 14.0f,
       TEXT, 0, 0);

  canvas.frame(10, context_top + 146, 200, 20);
  draw(ctx, 10, 146, 200, 20, "A single line that is far too long for its box", 14.0f, TEXT, 0, 0);
  canvas.frame(10, context_top + 176, 200, 15);
  draw(ctx, 10, 176, 200, 15, "Clipped descenders: gjpqy", 14.0f, TEXT, 0, 0);
  canvas.frame(240, context_top + 146, 380, 84);
  draw(ctx, 240, 146, 380, 84,
       "  Wrapped text breaks at spaces; a word that does not fit moves to the next line, "
       "and Averyveryverylongwordwithoutanyspaceatallthatisbroken where it overflows.\nA line feed ends a line.",
       14.0f, TEXT, 0, 1);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "text_sample.bmp";
  Canvas canvas;
  canvas.fill(0, HALF_H, SAMPLE_W, 1, DIVIDER);

  UiTextContext scalable{};
  if (!uitext_begin(&scalable, canvas.pixels.data(), SAMPLE_W, SAMPLE_W, HALF_H)) return 1;
  bool has_face = scalable.font != &scalable;
  draw_samples(canvas, &scalable, uitext_draw, 0, has_face ? "Scalable font" : "Scalable font (none found)");
  uitext_end(&scalable);

  UiTextContext bitmap{};
  constexpr int32_t lower_top = HALF_H + 1;
  uint32_t* lower = canvas.pixels.data() + static_cast<size_t>(lower_top) * SAMPLE_W;
  if (!uitext_begin_bitmap(&bitmap, lower, SAMPLE_W, SAMPLE_W, SAMPLE_H - lower_top)) return 1;
  draw_samples(canvas, &bitmap, uitext_draw_bitmap, lower_top, "Bitmap fallback font");
  uitext_end(&bitmap);
  uitext_shutdown();

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(canvas.pixels.data(), SAMPLE_W, SAMPLE_H, 32,
                                                            SAMPLE_W * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!surface) {
    std::fprintf(stderr, "text_sample: %s\n", SDL_GetError());
    return 1;
  }
  int saved = SDL_SaveBMP(surface, out);
  SDL_FreeSurface(surface);
  if (saved != 0) {
    std::fprintf(stderr, "text_sample: %s\n", SDL_GetError());
    return 1;
  }
  std::printf("Wrote %s\n", out);
  return 0;
}
