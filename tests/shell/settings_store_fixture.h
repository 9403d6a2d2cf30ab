// The settings store's test fixture: a store file in a temporary home of its
// own, read back value by value, with the command-line overrides released
// around every case.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "shared/settings.h"
#include "shell/settings_store.h"
#include "shell_home.h"

// The group every stored value is written under.
inline constexpr const char* GROUP_LINE = "[Software\\Vantorin]\n";

class SettingsStore : public testing::Test {
 protected:
  ShellHome home;
  std::string file = home.config() + "/Vantorin/settings.ini";

  void SetUp() override {
    shell_store_set_path(file.c_str());
    shell_release_overrides(SHELL_OVERRIDE_AUDIO | SHELL_OVERRIDE_EXTENDED);
  }
  void TearDown() override {
    shell_store_set_path(nullptr);
    shell_release_overrides(SHELL_OVERRIDE_AUDIO | SHELL_OVERRIDE_EXTENDED);
  }

  // The stored value, or -1 when it is missing or not an unsigned number.
  long long stored(const char* name, const char* group = SHELL_STORE_GROUP) {
    GKeyFile* f = shell_store_read(file.c_str());
    uint32_t v = 0;
    const int ok = shell_store_get_u32(f, group, name, &v);
    g_key_file_free(f);
    return ok ? static_cast<long long>(v) : -1;
  }

  Settings loaded() {
    Settings s;
    settings_init_defaults(&s);
    shell_load_settings(&s);
    return s;
  }
};
