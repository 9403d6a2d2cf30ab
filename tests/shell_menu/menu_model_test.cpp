/*
 * Checks the menu model: the item tree built for a running game and for the library, how a refresh
 * ticks, greys and relabels items from a Settings record, and the label helpers. outline()
 * flattens the tree into text so a whole menu compares as one string. menu_at_defaults(1) supplies
 * a built game menu together with a record, which a case changes before calling
 * shell_refresh_menu. ticks_of then reads the tick marks back, group by group.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "menu_at_defaults.h"
#include "shared/settings.h"
#include "shell/menu.h"
#include "shell/menu_model.h"

namespace {

// One line per item, indented by depth: "label id", "---" or "label >".
std::string outline(const ShellMenu& menu) {
  std::string text;
  for (int i = 0; i < menu.count; ++i) {
    const MenuItem& item = menu.items[i];
    int depth = 0;
    // Depth counts the parent links up to MENU_NO_ITEM; a Hotkey item sits under Hotkeys, Keyboard
    // controls and Settings, so it has depth 3 and is indented six spaces.
    for (int p = item.parent; p != MENU_NO_ITEM; p = menu.items[p].parent) ++depth;
    text += std::string(static_cast<size_t>(depth) * 2, ' ');
    if (item.kind == MENU_ITEM_SEPARATOR) {
      text += "---";
    } else if (item.kind == MENU_ITEM_POPUP) {
      text += std::string(item.label) + " >";
    } else {
      text += std::string(item.label) + " " + std::to_string(item.id);
    }
    text += "\n";
  }
  return text;
}

// Both menus share this Settings popup; ids come in blocks: 1200s switches, 1400s button bindings,
// 1500s hotkeys, 1600s speeds, 1700s zoom presets.
const char* const SETTINGS_OUTLINE =
    "&Settings >\n"
    "  Audio 1200\n"
    "  VSync 1201\n"
    "  Extended rendering 1202\n"
    "  Mouse controls 1203\n"
    "  Fast-forward speed >\n"
    "    2\u00d7 1600\n"
    "    3\u00d7 1601\n"
    "    4\u00d7 1602\n"
    "    Unlimited 1603\n"
    "  Zoom sensitivity >\n"
    "    Low (0.5%) 1700\n"
    "    Medium (1.5%) 1701\n"
    "    High (3%) 1702\n"
    "  Keyboard controls... >\n"
    "    Binding 1400\n    Binding 1401\n    Binding 1402\n    Binding 1403\n    Binding 1404\n"
    "    Binding 1405\n    Binding 1406\n    Binding 1407\n    Binding 1408\n    Binding 1409\n"
    "    ---\n"
    "    Hotkeys >\n"
    "      Hotkey 1500\n      Hotkey 1501\n      Hotkey 1502\n      Hotkey 1503\n";

TEST(MenuModel, GameMenu) {
  ShellMenu menu{};
  shell_build_menu(&menu, 1);
  EXPECT_EQ(outline(menu), std::string("&File >\n"
                                       "  Open ROM... 1001\n"
                                       "  ROM Library... 1002\n"
                                       "  ---\n"
                                       "  Close game 1003\n"
                                       "&State >\n"
                                       "  Quick save 1101\n"
                                       "  Quick load 1102\n"
                                       "  ---\n"
                                       "  Save state as... 1103\n"
                                       "  Load state... 1104\n") +
                               SETTINGS_OUTLINE + "&Armory 1004\n&Help 1900\n");
  // 44 items: 5 under File, 6 under State and 31 under Settings, counting popups and separators,
  // plus Armory and Help.
  EXPECT_EQ(menu.count, 44);
}

TEST(MenuModel, LibraryMenu) {
  ShellMenu menu{};
  shell_build_menu(&menu, 0);
  EXPECT_EQ(outline(menu), std::string("&File >\n"
                                       "  Add ROM... 1001\n"
                                       "  ---\n"
                                       "  Exit 1003\n") +
                               SETTINGS_OUTLINE + "&Help 1900\n");
  // The library menu has no State popup and no Armory, so looking up those ids gives MENU_NO_ITEM.
  EXPECT_EQ(shell_menu_find(&menu, CMD_QUICK_SAVE), MENU_NO_ITEM);
  EXPECT_EQ(shell_menu_find(&menu, CMD_ARMORY), MENU_NO_ITEM);
}

struct Ticks {
  int audio, vsync, extended, mouse;
  int speed;  // the one ticked speed item
  int zoom;   // index of the ticked zoom preset, -1 for none
};

// Every id looked up here must exist in the menu, which holds for a game menu; a group with more
// than one tick is flagged by the EXPECT inside its loop.
Ticks ticks_of(const ShellMenu& menu) {
  auto checked = [&](int id) { return menu.items[shell_menu_find(&menu, id)].checked; };
  Ticks t{checked(CMD_TOGGLE_AUDIO), checked(CMD_TOGGLE_VSYNC), checked(CMD_TOGGLE_EXTENDED),
          checked(CMD_TOGGLE_MOUSE), -1, -1};
  for (int i = 0; i < FAST_FORWARD_SPEED_COUNT; ++i) {
    if (!checked(CMD_SPEED + i)) continue;
    EXPECT_EQ(t.speed, -1) << "two speeds ticked";
    t.speed = i;
  }
  for (int i = 0; i < MENU_ZOOM_PRESET_COUNT; ++i) {
    if (!checked(CMD_ZOOM_SENSITIVITY + i)) continue;
    EXPECT_EQ(t.zoom, -1) << "two zoom presets ticked";
    t.zoom = i;
  }
  return t;
}

TEST(MenuModel, RefreshTicksWhatTheRecordSays) {
  struct Case {
    const char* what;
    void (*change)(Settings*);
    Ticks want;
  };
  // Speed ticks follow the enum index: 2× is 0, Unlimited 3 and the default 4× 2. A zoom of 0.01
  // lies between Low (0.5%) and Medium (1.5%), so no preset is ticked.
  const Case cases[] = {
      {"defaults", [](Settings*) {}, {1, 1, 1, 1, SPEED_4X, 0}},
      {"switches off", [](Settings* s) { s->audio = s->vsync = s->extended = s->mouse = 0; }, {0, 0, 0, 0, 2, 0}},
      {"unlimited, medium zoom", [](Settings* s) { s->speed = SPEED_UNLIMITED; s->zoom_sensitivity = 0.015; },
       {1, 1, 1, 1, 3, 1}},
      {"2x, high zoom", [](Settings* s) { s->speed = SPEED_2X; s->zoom_sensitivity = 0.03; }, {1, 1, 1, 1, 0, 2}},
      {"zoom between presets", [](Settings* s) { s->zoom_sensitivity = 0.01; }, {1, 1, 1, 1, 2, -1}},
  };
  for (const Case& c : cases) {
    // A fresh menu and record for each case, so no change carries over from one case to the next.
    auto [menu, settings] = menu_at_defaults(1);
    c.change(&settings);
    shell_refresh_menu(&menu, &settings);
    const Ticks t = ticks_of(menu);
    EXPECT_EQ(t.audio, c.want.audio) << c.what;
    EXPECT_EQ(t.vsync, c.want.vsync) << c.what;
    EXPECT_EQ(t.extended, c.want.extended) << c.what;
    EXPECT_EQ(t.mouse, c.want.mouse) << c.what;
    EXPECT_EQ(t.speed, c.want.speed) << c.what;
    EXPECT_EQ(t.zoom, c.want.zoom) << c.what;
  }
}

TEST(MenuModel, RefreshNamesTheBoundKeys) {
  auto [menu, settings] = menu_at_defaults(1);
  settings.binding[1] = settings.binding[0];  // B on A's key: both show it
  shell_refresh_menu(&menu, &settings);
  auto label = [&built = menu](int id) { return std::string(built.items[shell_menu_find(&built, id)].label); };
  // Labels read "name: key..."; the keys shown are the ones in the record from menu_at_defaults.
  EXPECT_EQ(label(CMD_BIND_BUTTON + 0), "A: Z...");
  EXPECT_EQ(label(CMD_BIND_BUTTON + 1), "B: Z...");
  EXPECT_EQ(label(CMD_BIND_BUTTON + 3), "Start: Return...");
  EXPECT_EQ(label(CMD_BIND_BUTTON + 9), "L: A...");
  EXPECT_EQ(label(CMD_BIND_HOTKEY + 0), "Speed Up: Space...");
  EXPECT_EQ(label(CMD_BIND_HOTKEY + 1), "Quick Save: F5...");
  EXPECT_EQ(label(CMD_BIND_HOTKEY + 3), "Extended Renderer: F6...");
  // The items keep their ids.
  EXPECT_EQ(menu.items[shell_menu_find(&menu, CMD_BIND_HOTKEY + 3)].id, CMD_BIND_HOTKEY + 3);
}

// Quick save and quick load are greyed when no quick path is bound and enabled once one is; Save
// state as... is not greyed even without a path.
TEST(MenuModel, QuickStateItemsAreGreyedWithoutAPath) {
  auto [menu, settings] = menu_at_defaults(1);
  const int save = shell_menu_find(&menu, CMD_QUICK_SAVE), load = shell_menu_find(&menu, CMD_QUICK_LOAD);

  shell_bind_game(&settings, nullptr, nullptr, nullptr, nullptr);
  shell_refresh_menu(&menu, &settings);
  EXPECT_EQ(menu.items[save].greyed, 1);
  EXPECT_EQ(menu.items[load].greyed, 1);
  EXPECT_EQ(menu.items[shell_menu_find(&menu, CMD_SAVE_STATE_AS)].greyed, 0);

  shell_bind_game(&settings, nullptr, nullptr, nullptr, "/tmp/quick.ss");
  shell_refresh_menu(&menu, &settings);
  EXPECT_EQ(menu.items[save].greyed, 0);
  EXPECT_EQ(menu.items[load].greyed, 0);
  shell_unbind_game();

  // Without a record nothing changes.
  menu.items[save].greyed = 1;
  // With no record, refresh leaves every item as it was, so the greyed flag set by hand survives.
  shell_refresh_menu(&menu, nullptr);
  EXPECT_EQ(menu.items[save].greyed, 1);
}

TEST(MenuModel, BindingLabelsAreCutAt160BytesOnACharacterBoundary) {
  char out[MENU_LABEL_SIZE];
  const std::string key(200, 'k');
  // A 200-byte key name overfills the label, so the result is cut to MENU_LABEL_SIZE - 1 bytes
  // plus the terminator, keeping the "Speed Up: " prefix intact.
  shell_menu_binding_label(out, sizeof out, "Speed Up", key.c_str());
  EXPECT_EQ(std::strlen(out), MENU_LABEL_SIZE - 1);
  EXPECT_EQ(std::string(out, 10), "Speed Up: ");

  // A two-byte character across the cut is dropped whole.
  const std::string wide = std::string(148, 'k') + "\u00e9\u00e9";
  // The prefix and 148 'k' take 158 bytes, and each é takes two; a length of MENU_LABEL_SIZE - 2
  // ending in 'k' means the é that would cross the limit is left out whole, not split.
  shell_menu_binding_label(out, sizeof out, "Speed Up", wide.c_str());
  EXPECT_EQ(std::strlen(out), MENU_LABEL_SIZE - 2);
  EXPECT_EQ(out[std::strlen(out) - 1], 'k');
}

// A single '&' marks an access key and is not shown; "&&" is shown as one literal ampersand.
TEST(MenuModel, AccessMarksAreNotDrawn) {
  char out[32];
  shell_menu_visible_label("&File", out, sizeof out);
  EXPECT_STREQ(out, "File");
  shell_menu_visible_label("Save && load", out, sizeof out);
  EXPECT_STREQ(out, "Save & load");
}

}  // namespace
