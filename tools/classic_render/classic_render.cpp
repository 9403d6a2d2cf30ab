// classic-render OUT.png [options]
// Draws the classic inventory panel over the test cartridge's army into a
// canvas and writes it as a PNG, to look at the panel by eye.
//   --rom PATH       the cartridge (default: the build's test-cartridge.gba)
//   --size WxH       canvas size in pixels (default 480x320)
//   --scale N        classic_scale (default 1)
//   --recipient N    the chosen unit (default 0)
//   --hover-slot N   the pointer over the chosen unit's slot N
//   --moving-slot N  the chosen unit's slot N picked up
//   --list-scroll N  the item list scrolled to row N
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "cartridge_army.h"
#include "game/roster.h"
#include "inventory/inventory_screen.h"
#include "inventory/inventory_state.h"
#include "png_file.h"

namespace {

constexpr int32_t CANVAS_MAX = 8192;

struct RenderOptions {
  const char* out = nullptr;
  const char* rom = VANTORIN_BINARY_DIR "/test-cartridge.gba";
  int32_t width = 480, height = 320;
  int32_t scale = 1;
  int32_t recipient = 0;
  int32_t hover_slot = -1;
  int32_t moving_slot = -1;
  int32_t list_scroll = 0;
};

int parse_int(const char* text, int32_t low, int32_t high, int32_t* out) {
  if (!text || !*text) return 0;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (errno || *end || v < low || v > high) return 0;
  *out = int32_t(v);
  return 1;
}

int parse_size(const char* text, int32_t* w, int32_t* h) {
  const char* x = text ? std::strchr(text, 'x') : nullptr;
  if (!x) return 0;
  std::string_view width(text, size_t(x - text));
  char buf[16];
  if (width.size() >= sizeof buf) return 0;
  std::memcpy(buf, width.data(), width.size());
  buf[width.size()] = '\0';
  return parse_int(buf, 1, CANVAS_MAX, w) && parse_int(x + 1, 1, CANVAS_MAX, h);
}

int parse_options(int argc, char** argv, RenderOptions* o) {
  if (argc < 2) return 0;
  o->out = argv[1];
  for (int i = 2; i < argc; i += 2) {
    const char* name = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    int ok = value != nullptr;
    if (!ok) {
    } else if (!std::strcmp(name, "--rom")) {
      o->rom = value;
    } else if (!std::strcmp(name, "--size")) {
      ok = parse_size(value, &o->width, &o->height);
    } else if (!std::strcmp(name, "--scale")) {
      ok = parse_int(value, 1, 64, &o->scale);
    } else if (!std::strcmp(name, "--recipient")) {
      ok = parse_int(value, -1, ROSTER_UNIT_MAX - 1, &o->recipient);
    } else if (!std::strcmp(name, "--hover-slot")) {
      ok = parse_int(value, 0, UNIT_ITEM_SLOTS - 1, &o->hover_slot);
    } else if (!std::strcmp(name, "--moving-slot")) {
      ok = parse_int(value, 0, UNIT_ITEM_SLOTS - 1, &o->moving_slot);
    } else if (!std::strcmp(name, "--list-scroll")) {
      ok = parse_int(value, 0, ITEM_LIST_MAX, &o->list_scroll);
    } else {
      ok = 0;
    }
    if (!ok) {
      std::fprintf(stderr, "bad option %s%s%s\n", name, value ? " " : "", value ? value : "");
      return 0;
    }
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  RenderOptions o;
  if (!parse_options(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: classic-render OUT.png [--rom PATH] [--size WxH] [--scale N] [--recipient N] "
                 "[--hover-slot N] [--moving-slot N] [--list-scroll N]\n");
    return 2;
  }
  auto roster = std::make_unique<RosterSnapshot>();
  if (!cartridge_army_read(o.rom, roster.get())) return 1;
  if (o.recipient >= roster->unit_count) {
    std::fprintf(stderr, "the army has %u units\n", unsigned(roster->unit_count));
    return 2;
  }
  auto state = std::make_unique<InventoryState>();
  inv_state_init(state.get());
  inv_open(state.get(), roster.get());
  state->classic_scale = o.scale;
  state->recipient = o.recipient;
  state->list_scroll = o.list_scroll;
  if (o.recipient >= 0 && o.moving_slot >= 0) {
    state->moving_ref = SlotRef{SLOT_KIND_UNIT, roster->units[o.recipient].record_addr, o.moving_slot};
    state->moving = 1;
    inv_set_message(state.get(), "Choose a destination - right-click to cancel");
  }
  if (o.hover_slot >= 0) inv_hover_set(state.get(), roster.get(), INV_HIT_RECIPIENT_SLOT, o.hover_slot);

  std::vector<uint32_t> canvas(size_t(o.width) * size_t(o.height), XMAP_BACKDROP);
  inv_draw(state.get(), roster.get(), canvas.data(), o.width, o.width, o.height);
  if (!png_write_canvas(o.out, canvas.data(), o.width, o.height, o.width)) {
    std::fprintf(stderr, "cannot write %s\n", o.out);
    return 1;
  }
  return 0;
}
