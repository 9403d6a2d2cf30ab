// Laying the GBA frame over the rendered map: exact 32-bit equality on a
// sparse grid, which both finds where the game drew its part of the map and
// tells whether the picture is the map at all.
#include "mapview/alignment.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// First multiple of step at or above v (v may be negative: then 0).
int first_sample_at_or_above(int v, int step) {
  if (v <= 0) return 0;
  return (v + step - 1) / step * step;
}

struct Candidate {
  FramePlacement at;
  int distance;
};

// Strictly better score, or the same score strictly nearer the start.
void consider(Candidate* best, int x, int y, unsigned score, int distance) {
  if (score > best->at.match || (score == best->at.match && distance < best->distance)) {
    *best = Candidate{FramePlacement{x, y, score}, distance};
  }
}

}  // namespace

unsigned align_match_percent(const uint32_t* frame, int frame_w, int frame_h, int frame_stride,
                             const uint32_t* canvas, int canvas_w, int canvas_h, int canvas_stride, int x, int y,
                             int step) {
  if (!frame || !canvas || frame_h <= 0 || frame_w <= 0) return 0;
  // A step below 1 would never advance.
  if (step < 1) step = 1;
  // Only samples whose canvas pixel exists count; find that range once
  // instead of testing every sample.
  const int fy0 = first_sample_at_or_above(-y, step);
  const int fx0 = first_sample_at_or_above(-x, step);
  const int64_t fy_end = std::min<int64_t>(frame_h, int64_t{canvas_h} - y);
  const int64_t fx_end = std::min<int64_t>(frame_w, int64_t{canvas_w} - x);
  uint64_t compared = 0, equal = 0;
  for (int64_t fy = fy0; fy < fy_end; fy += step) {
    const int64_t frame_row = fy * frame_stride;
    const int64_t canvas_row = (fy + y) * int64_t{canvas_stride} + x;
    for (int64_t fx = fx0; fx < fx_end; fx += step) {
      ++compared;
      equal += canvas[canvas_row + fx] == frame[frame_row + fx];
    }
  }
  return compared ? static_cast<unsigned>(equal * 100 / compared) : 0;
}

FramePlacement align_find_offset(const uint32_t* frame, int frame_w, int frame_h, int frame_stride,
                                 const uint32_t* canvas, int canvas_w, int canvas_h, int canvas_stride,
                                 int start_x, int start_y, int radius) {
  FramePlacement result{start_x, start_y, 0};
  if (!frame || !canvas || frame_w <= 0 || frame_h <= 0 || canvas_w <= 0 || canvas_h <= 0) return result;
  if (radius < 0) radius = 0;

  // Score 0 at an unreachable distance: the first position always leads.
  Candidate coarse{result, INT_MAX};
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const unsigned score = align_match_percent(frame, frame_w, frame_h, frame_stride, canvas, canvas_w, canvas_h,
                                                 canvas_stride, start_x + dx, start_y + dy, ALIGN_COARSE_STEP);
      consider(&coarse, start_x + dx, start_y + dy, score, std::abs(dx) + std::abs(dy));
    }
  }

  // The coarse scores were taken at another step, so none is carried over.
  Candidate fine{FramePlacement{coarse.at.x, coarse.at.y, 0}, INT_MAX};
  for (int y = coarse.at.y - 1; y <= coarse.at.y + 1; ++y) {
    for (int x = coarse.at.x - 1; x <= coarse.at.x + 1; ++x) {
      if (std::abs(x - start_x) > radius || std::abs(y - start_y) > radius) continue;
      const unsigned score = align_match_percent(frame, frame_w, frame_h, frame_stride, canvas, canvas_w, canvas_h,
                                                 canvas_stride, x, y, ALIGN_FINE_STEP);
      consider(&fine, x, y, score, std::abs(x - start_x) + std::abs(y - start_y));
    }
  }
  return fine.at;
}
