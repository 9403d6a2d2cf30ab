// A HUD overlay record for a test: allocated zeroed as the runner allocates
// it, with the HUD size and the extraction switched on as the runner starts,
// and freed with its buffers.
#pragma once

#include <cstdlib>
#include <memory>

#include "mapview/hud.h"

struct HudFree {
  void operator()(HudOverlay* hud) const {
    hud_free_overlay(hud);
    std::free(hud);
  }
};
using HudHolder = std::unique_ptr<HudOverlay, HudFree>;

inline HudHolder new_hud(int percent = HUD_PERCENT_RESET) {
  HudHolder hud(static_cast<HudOverlay*>(std::calloc(1, sizeof(HudOverlay))));
  if (!hud) return hud;
  hud->hud_percent = percent;
  hud->extraction_enabled = 1;
  return hud;
}
