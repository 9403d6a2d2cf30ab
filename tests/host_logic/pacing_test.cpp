/*
 * Tests the host's pacing helpers. They cover frames per pass and the burst budget, the scripted
 * key schedule for auto-continue, and the frame period in counter ticks. Waits at the end of a
 * pass are checked against a fake clock, and there is a table for how a pass ends. The large-map
 * readiness streak and the whole-run performance line are checked at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/pacing.h"
#include "shared/gba.h"

namespace {

TEST(Pacing, FramesPerPass) {
  // A zero low byte gives one frame whatever the factor; otherwise the factor is used, with 0
  // meaning 16.
  EXPECT_EQ(app_frames_per_pass(0, 4), 1u);
  EXPECT_EQ(app_frames_per_pass(0x100, 4), 1u);  // only the low byte counts
  EXPECT_EQ(app_frames_per_pass(1, 2), 2u);
  EXPECT_EQ(app_frames_per_pass(1, 4), 4u);
  EXPECT_EQ(app_frames_per_pass(1, 0), 16u);
}

TEST(Pacing, BurstBudgetIsSixteenFramesOrSixteenMilliseconds) {
  const uint64_t f = 1000000000;
  // At 1e9 ticks per second, 15999999 ticks is just under 16 ms, and 16000000 reaches it. With a
  // frequency of 0 the elapsed time is ignored, even at the maximum count.
  EXPECT_FALSE(app_pass_budget_exceeded(15, 15999999, f));
  EXPECT_TRUE(app_pass_budget_exceeded(16, 0, f));
  EXPECT_TRUE(app_pass_budget_exceeded(3, 16000000, f));
  EXPECT_FALSE(app_pass_budget_exceeded(3, ~0ull, 0));  // no clock: frames only
}

struct KeyCase {
  uint32_t frame;
  uint32_t keys;
};

class AutoContinue : public testing::TestWithParam<KeyCase> {};

TEST_P(AutoContinue, KeysOfFrame) { EXPECT_EQ(auto_continue_keys(GetParam().frame), GetParam().keys); }

// Each press lasts three frames: A on 90 to 92 and Start on 210 to 212, with nothing on 93 or 213.
INSTANTIATE_TEST_SUITE_P(
    Script, AutoContinue,
    testing::Values(KeyCase{1, 0}, KeyCase{89, 0}, KeyCase{90, GBA_KEY_A}, KeyCase{92, GBA_KEY_A}, KeyCase{93, 0},
                    KeyCase{209, 0}, KeyCase{210, GBA_KEY_START}, KeyCase{212, GBA_KEY_START}, KeyCase{213, 0},
                    KeyCase{850, GBA_KEY_START}, KeyCase{1242, GBA_KEY_A}, KeyCase{1243, 0},
                    // 1420 mod 360 = 340: the tail starts quietly.
                    KeyCase{1420, 0}, KeyCase{1439, 0}, KeyCase{1440, GBA_KEY_A}, KeyCase{1442, GBA_KEY_A},
                    KeyCase{1443, 0}, KeyCase{1619, 0}, KeyCase{1620, GBA_KEY_START},
                    KeyCase{1622, GBA_KEY_START}, KeyCase{1623, 0}, KeyCase{1800, GBA_KEY_A},
                    // Before the tail, a multiple of 360 presses nothing.
                    KeyCase{1080, 0}, KeyCase{720, 0}));

TEST(Pacing, PeriodOfTheGbaFrame) {
  // 280896 cycles at 16777216 Hz, on a nanosecond counter.
  EXPECT_EQ(pacing_frame_period(280896, 16777216, 1000000000), 16742706u);
  EXPECT_EQ(pacing_frame_period(280896, 0, 1000000000), 0u);
}

// A clock that only moves when the pacing sleeps or yields.
struct FakeClock {
  // Time moves only through fake_delay, which keeps every wait deterministic and makes the yield
  // loops end.
  uint64_t now = 0;
  uint64_t tick_per_yield = 1000;  // 1 µs on a nanosecond counter
  std::vector<uint32_t> sleeps;
  int yields = 0;
};

uint64_t fake_now(void* c) { return static_cast<FakeClock*>(c)->now; }
void fake_delay(void* c, uint32_t ms) {
  auto* clock = static_cast<FakeClock*>(c);
  // A delay of 0 ms counts as a yield and advances by tick_per_yield; other delays advance by
  // whole milliseconds on the nanosecond counter.
  if (ms == 0) {
    ++clock->yields;
    clock->now += clock->tick_per_yield;
  } else {
    clock->sleeps.push_back(ms);
    clock->now += static_cast<uint64_t>(ms) * 1000000;
  }
}

constexpr uint64_t NS = 1000000000;
// The frame period from PeriodOfTheGbaFrame.
constexpr uint64_t PERIOD = 16742706;

TEST(Pacing, AnEarlyPassSleepsWholeMillisecondsLessOneThenYields) {
  FakeClock clock;
  clock.now = 1000;  // the pass took 1 µs
  PacingClock pc{&clock, fake_now, fake_delay};
  uint64_t deadline = 0;
  // The deadline moves from 0 to PERIOD. 16741706 ns are left, and the sleep is 16 whole ms minus
  // one, 15 ms, so now is 15001000. Yields of 1 µs then reach the deadline, overshooting by less
  // than one yield.
  pacing_end_pass(&deadline, PERIOD, NS, &pc);
  EXPECT_EQ(deadline, PERIOD);
  ASSERT_EQ(clock.sleeps.size(), 1u);
  EXPECT_EQ(clock.sleeps[0], 15u);  // 16.74 ms left: 16 whole, minus one
  EXPECT_GE(clock.now, deadline);
  EXPECT_LT(clock.now, deadline + clock.tick_per_yield);
  EXPECT_GT(clock.yields, 0);
}

TEST(Pacing, UnderTwoMillisecondsLeftOnlyYields) {
  FakeClock clock;
  clock.now = PERIOD - 1500000;  // 1.5 ms left
  PacingClock pc{&clock, fake_now, fake_delay};
  uint64_t deadline = 0;
  pacing_end_pass(&deadline, PERIOD, NS, &pc);
  // With less than 2 ms left no sleep is issued, only yields.
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_GE(clock.now, PERIOD);
}

TEST(Pacing, LateByAtMostFourPeriodsCatchesUpWithoutSleeping) {
  FakeClock clock;
  clock.now = 3 * PERIOD;  // the pass ends two periods late
  PacingClock pc{&clock, fake_now, fake_delay};
  uint64_t deadline = 0;
  // The deadline becomes PERIOD, two periods behind now, which is within four, so it is kept and
  // there is no wait.
  pacing_end_pass(&deadline, PERIOD, NS, &pc);
  EXPECT_EQ(deadline, PERIOD);  // kept: the next passes run at once
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(clock.yields, 0);
  // Two quick passes later the loop is back on time and sleeps again.
  pacing_end_pass(&deadline, PERIOD, NS, &pc);
  pacing_end_pass(&deadline, PERIOD, NS, &pc);
  EXPECT_TRUE(clock.sleeps.empty());
  pacing_end_pass(&deadline, PERIOD, NS, &pc);
  EXPECT_EQ(deadline, 4 * PERIOD);
  EXPECT_EQ(clock.sleeps.size(), 1u);
}

TEST(Pacing, MoreThanFourPeriodsLateMovesTheDeadlineToNow) {
  const uint64_t now = 6 * PERIOD + 1;  // over four periods past the new deadline
  // The deadline passed in is already the new one. now is 6P+1, more than four periods past P, so
  // the deadline jumps to now with no wait; 5P is exactly four periods late and keeps P.
  PacingDecision d = pacing_decide(PERIOD, PERIOD, now, NS);
  EXPECT_EQ(d.deadline, now);
  EXPECT_EQ(d.wait, 0);
  d = pacing_decide(PERIOD, PERIOD, 5 * PERIOD, NS);  // exactly four: kept
  EXPECT_EQ(d.deadline, PERIOD);
}

struct EndCase {
  const char* name;
  const char* capture;
  int realtime;
  int running;
  int terrain_done;
  int unlimited;
  PassEnd expected;
};

class PassEndTable : public testing::TestWithParam<EndCase> {};

TEST_P(PassEndTable, Decides) {
  const EndCase& c = GetParam();
  // Zeroed options, so only capture and realtime from the case matter.
  CommandLineOptions o{};
  o.capture = c.capture;
  o.realtime = c.realtime;
  EXPECT_EQ(app_pass_end(&o, c.running, c.terrain_done, c.unlimited), c.expected);
}

// A pass with running clear ends the loop. A capture without realtime, or unlimited speed, runs
// the next pass unpaced. terrain_done ends the run only when there is neither a capture nor
// realtime.
INSTANTIATE_TEST_SUITE_P(
    Table, PassEndTable,
    testing::Values(EndCase{"plain_play_is_paced", nullptr, 0, 1, 0, 0, PASS_NEXT_PACED},
                    EndCase{"quit_ends", nullptr, 0, 0, 0, 0, PASS_END_LOOP},
                    EndCase{"capture_run_unpaced", "c.bmp", 0, 1, 0, 0, PASS_NEXT_UNPACED},
                    EndCase{"realtime_capture_paced", "c.bmp", 1, 1, 0, 0, PASS_NEXT_PACED},
                    EndCase{"terrain_only_run_ends", nullptr, 0, 1, 1, 0, PASS_END_LOOP},
                    EndCase{"terrain_with_capture_goes_on", "c.bmp", 0, 1, 1, 0, PASS_NEXT_UNPACED},
                    EndCase{"terrain_realtime_goes_on", nullptr, 1, 1, 1, 0, PASS_NEXT_PACED},
                    EndCase{"unlimited_speed_unpaced", nullptr, 0, 1, 0, 1, PASS_NEXT_UNPACED},
                    EndCase{"finished_capture_ends", "c.bmp", 0, 0, 0, 0, PASS_END_LOOP}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST(Readiness, SixtyQualifyingPassesInARow) {
  uint32_t streak = 0;
  int32_t ready = 0;
  // 59 qualifying passes are not yet enough; the 60th in a row sets ready.
  for (int i = 0; i < 59; ++i) EXPECT_EQ(large_map_readiness_step(&streak, &ready, 1), 0);
  // One pass with the input lock set starts the count again.
  large_map_readiness_step(&streak, &ready, 0);
  EXPECT_EQ(streak, 0u);
  for (int i = 0; i < 59; ++i) large_map_readiness_step(&streak, &ready, 1);
  EXPECT_EQ(ready, 0);
  EXPECT_EQ(large_map_readiness_step(&streak, &ready, 1), 1);
  EXPECT_EQ(ready, 1);
  // Once ready, nothing changes it.
  EXPECT_EQ(large_map_readiness_step(&streak, &ready, 0), 0);
  EXPECT_EQ(ready, 1);
}

TEST(Readiness, WhatQualifies) {
  // The first two flags must be set and the input lock clear. The size must also exceed 15x10:
  // 16x10 and 15x11 qualify, 15x10 does not.
  EXPECT_TRUE(large_map_pass_qualifies(1, 1, 0, 16, 10));
  EXPECT_TRUE(large_map_pass_qualifies(1, 1, 0, 15, 11));
  EXPECT_FALSE(large_map_pass_qualifies(1, 1, 0, 15, 10));  // no bigger than the screen
  EXPECT_FALSE(large_map_pass_qualifies(1, 1, 1, 30, 30));  // input locked
  EXPECT_FALSE(large_map_pass_qualifies(0, 1, 0, 30, 30));
  EXPECT_FALSE(large_map_pass_qualifies(1, 0, 0, 30, 30));
}

TEST(Performance, TotalsAreWholeRunMilliseconds) {
  // 600 frames at 2 ms of emulation each, over ten seconds.
  PerformanceTotals t{};
  t.emulation = 600ull * 2000000;
  t.present = 300000000;
  t.frames_emulated = 600;
  t.frames_presented = 500;
  char line[512];
  // emulation is 1.2e9 ticks at 1e9 per second, giving 1200.00 ms, and present gives 300.00 ms.
  // The run spans 15 − 5 = 10 s, so 600 frames give 60 fps and 500 give 50 fps.
  ASSERT_GT(perf_format_totals(&t, 5 * NS, 15 * NS, NS, line, sizeof line), 0);
  EXPECT_STREQ(line,
               "Performance: emulation=1200.00ms snapshot=0.00ms terrain=0.00ms alignment=0.00ms units=0.00ms "
               "upload/swap=300.00ms effective=60.00fps presentation=50.00fps\n");
  // No elapsed time: rates are 0 instead of a division by zero.
  perf_format_totals(&t, 5 * NS, 5 * NS, NS, line, sizeof line);
  EXPECT_NE(std::string(line).find("effective=0.00fps presentation=0.00fps"), std::string::npos);
  // A frequency of 0 prints 0.00 ms instead of dividing.
  perf_format_totals(&t, 5, 10, 0, line, sizeof line);
  EXPECT_NE(std::string(line).find("emulation=0.00ms"), std::string::npos);
}

}  // namespace
