// Which path options may name one file: a table of command lines over real
// files (one file, a hard link and a symbolic link to it, another file) and
// over names of files that do not exist yet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/cli.h"
#include "host/option_paths.h"

namespace fs = std::filesystem;

namespace {

// option and other_option are the two names expected in the reported OptionClash; args are
// substituted and parsed before option_paths_clash runs.
struct ClashCase {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the test's folder
  const char* option;             // null: the run may go on
  const char* other_option;
};

// Each case gets a fresh folder with the same files and links, so cases cannot see each other's
// files.
class OptionPaths : public testing::TestWithParam<ClashCase> {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place and needs a writable buffer, hence data() on a
    // std::string; it returns null on failure.
    std::string pattern = (fs::temp_directory_path() / "vantorin-paths-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Each temporary stream closes at the end of its statement, so the file exists with its
    // contents before any link to it is made.
    std::ofstream(dir_ / "game.gba") << "rom";
    std::ofstream(dir_ / "other.ss") << "state";
    // hard.gba is a second name for game.gba's file, and soft.gba is a relative symbolic link
    // resolved inside dir_; both reach the same file by another path.
    fs::create_hard_link(dir_ / "game.gba", dir_ / "hard.gba");
    fs::create_symlink("game.gba", dir_ / "soft.gba");
    fs::create_directory(dir_ / "sub");
    // A link to a file not made yet, and a link to a folder elsewhere.
    fs::create_symlink("new.sav", dir_ / "dangling.ss");
    fs::create_directory(dir_ / "far");
    fs::create_directory(dir_ / "far" / "inner");
    // ldir leads to far/inner, so ldir/.. resolves on disk to far, while a purely textual clean-up
    // would give dir_.
    fs::create_directory_symlink("far/inner", dir_ / "ldir");
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// Makes gtest print the case name instead of the struct's raw bytes.
void PrintTo(const ClashCase& c, std::ostream* os) { *os << c.name; }

TEST_P(OptionPaths, RefusesOnlyWhatWouldDestroyAnInput) {
  const ClashCase& c = GetParam();
  std::vector<std::string> args = {"vantorin"};
  for (std::string a : c.args) {
    // Only a leading "@" is replaced by the folder path.
    if (a.rfind("@", 0) == 0) a = dir_.string() + a.substr(1);
    args.push_back(a);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  CommandLineOptions options{};
  // Every line here must parse; this test is about clashes only, which option_paths_clash finds
  // after parsing.
  ASSERT_EQ(app_parse_cli(static_cast<int>(argv.size()), argv.data(), &options), 1);
  OptionClash clash{};
  const int found = option_paths_clash(&options, &clash);
  if (!c.option) {
    // The names are streamed so that an unexpected clash shows which pair was reported.
    EXPECT_EQ(found, 0) << clash.option << " against " << clash.other_option;
    return;
  }
  ASSERT_EQ(found, 1);
  EXPECT_STREQ(clash.option, c.option);
  EXPECT_STREQ(clash.other_option, c.other_option);
}

// These cases allow the state, state-out and quick-state options to share one file, and allow new
// state names that are equal after "..". They refuse any name that reaches another option's file
// through a hard link, a symbolic link, a ".." spelling or a dangling link. They also refuse two
// names that would create one new file. The last two cases show that ".." is applied after
// resolving a linked folder: @/ldir/../new.sav is far/new.sav.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionPaths,
    testing::Values(
        ClashCase{"distinct_files", {"--rom", "@/game.gba", "--save", "@/g.sav", "--capture", "@/a.bmp",
                                     "--capture-terrain", "@/t.bmp", "--state-out", "@/m.ss", "--quick-state", "@/q.ss"},
                  nullptr, nullptr},
        ClashCase{"states_share_one_file", {"--rom", "@/game.gba", "--state", "@/other.ss", "--state-out", "@/other.ss",
                                            "--quick-state", "@/other.ss"},
                  nullptr, nullptr},
        ClashCase{"new_states_share_one_name", {"--rom", "@/game.gba", "--state-out", "@/new.ss", "--quick-state",
                                                "@/sub/../new.ss"},
                  nullptr, nullptr},
        ClashCase{"state_names_the_rom", {"--rom", "@/game.gba", "--state", "@/game.gba"}, "--state", "--rom"},
        ClashCase{"save_through_a_hard_link", {"--rom", "@/game.gba", "--save", "@/hard.gba"}, "--save", "--rom"},
        ClashCase{"capture_through_a_symbolic_link", {"--rom", "@/game.gba", "--capture", "@/soft.gba"}, "--capture",
                  "--rom"},
        ClashCase{"quick_state_by_another_spelling", {"--rom", "@/game.gba", "--quick-state", "@/sub/../game.gba"},
                  "--quick-state", "--rom"},
        ClashCase{"save_names_a_new_state_out", {"--rom", "@/game.gba", "--save", "@/x", "--state-out", "@/x"},
                  "--state-out", "--save"},
        ClashCase{"captures_name_one_new_file", {"--rom", "@/game.gba", "--capture", "@/x.bmp", "--capture-terrain",
                                                 "@/x.bmp"},
                  "--capture-terrain", "--capture"},
        ClashCase{"capture_names_the_state", {"--rom", "@/game.gba", "--state", "@/other.ss", "--capture",
                                              "@/other.ss"},
                  "--capture", "--state"},
        // A write through the dangling link would create the save's file.
        ClashCase{"state_out_through_a_dangling_link_to_the_save", {"--rom", "@/game.gba", "--save", "@/new.sav",
                                                                   "--state-out", "@/dangling.ss"},
                  "--state-out", "--save"},
        // ldir/.. is far/, not the test's folder: two different new files.
        ClashCase{"capture_through_a_linked_folder_is_another_file", {"--rom", "@/game.gba", "--save", "@/new.sav",
                                                                     "--capture", "@/ldir/../new.sav"},
                  nullptr, nullptr},
        ClashCase{"capture_through_a_linked_folder_to_the_same_file", {"--rom", "@/game.gba", "--save",
                                                                      "@/far/new.sav", "--capture",
                                                                      "@/ldir/../new.sav"},
                  "--capture", "--save"}),
    [](const testing::TestParamInfo<ClashCase>& info) { return std::string(info.param.name); });

}  // namespace
