#include "shell/settings_store.h"

#include <cstdint>

#include "shared/settings.h"

namespace {

// Used whenever no valid stored zoom sensitivity is found.
constexpr double STORED_ZOOM_FALLBACK = ZOOM_SENSITIVITY_LOW;

}  // namespace

void shell_load_settings(Settings* settings) {
  if (!settings) return;
  // No store exists yet, which reads like a store without values: every
  // field is kept except the zoom sensitivity, which has no kept value.
  settings->zoom_sensitivity = STORED_ZOOM_FALLBACK;
  settings->change_counter = static_cast<int32_t>(static_cast<uint32_t>(settings->change_counter) + 1u);
}

void shell_toggle_extended(Settings* settings) { settings_toggle_extended(settings); }
