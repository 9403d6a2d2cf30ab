// Frame pacing, speed-up bursts, the scripted auto-continue keys, the
// large-map readiness count and the performance totals: the arithmetic of
// the main loop, kept free of SDL and the core so it can be checked against
// a fake clock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/cli.h"

// Frames a burst may hold at the unlimited speed, and its time budget.
constexpr uint32_t PASS_MAX_FRAMES = 16;
constexpr uint64_t PASS_BUDGET_MS = 16;
// A pass later than this many periods gives up catching up.
constexpr uint64_t PACING_MAX_LATE_PERIODS = 4;
// Qualifying passes in a row before the large map counts as ready.
constexpr uint32_t READY_STREAK_PASSES = 60;
// A map must be larger than the GBA screen in tiles to be worth the large view.
constexpr uint32_t READY_MIN_MAP_W = 15;
constexpr uint32_t READY_MIN_MAP_H = 10;

struct AutoContinueEntry {
  uint32_t first_frame;
  uint32_t key;
};
constexpr int AUTO_CONTINUE_ENTRY_COUNT = 10;
extern const AutoContinueEntry AUTO_CONTINUE_SCRIPT[AUTO_CONTINUE_ENTRY_COUNT];
// Each scripted press is held for this many frames.
constexpr uint32_t AUTO_CONTINUE_HOLD = 3;
// After the script, A and START alternate every half of this cycle.
constexpr uint32_t AUTO_CONTINUE_TAIL_START = 1420;
constexpr uint32_t AUTO_CONTINUE_TAIL_CYCLE = 360;

uint32_t app_frames_per_pass(int speedup, int factor);
bool app_pass_budget_exceeded(uint32_t frames, uint64_t elapsed_ticks, uint64_t frequency);

// The keys the script presses on `frame_index` (the frame's 1-based index).
uint32_t auto_continue_keys(uint32_t frame_index);

// One emulated-frame period in counter ticks, rounded.
uint64_t pacing_frame_period(uint32_t frame_cycles, uint32_t frequency, uint64_t perf_frequency);

// What the end of a paced pass does, given the deadline already advanced by
// one period and the counter now.
struct PacingDecision {
  uint64_t deadline;  // deadline to keep
  uint32_t sleep_ms;  // whole milliseconds to sleep first (0 for none)
  int wait;           // then yield until the counter reaches the deadline
};
PacingDecision pacing_decide(uint64_t deadline, uint64_t period, uint64_t now, uint64_t perf_frequency);

// The counter and the sleep the pacing uses: SDL's in the program, a fake
// clock in tests.
struct PacingClock {
  void* context;
  uint64_t (*now)(void* context);
  void (*delay)(void* context, uint32_t ms);
};
// Advances `deadline` by one period and waits for it.
void pacing_end_pass(uint64_t* deadline, uint64_t period, uint64_t perf_frequency, const PacingClock* clock);

// How a pass ends.
enum PassEnd : int {
  PASS_END_LOOP = 0,
  PASS_NEXT_PACED = 1,
  PASS_NEXT_UNPACED = 2,
};
PassEnd app_pass_end(const CommandLineOptions* options, int running, int terrain_capture_done,
                     int unlimited_speedup);

// One pass of the readiness count. Returns 1 in the pass the map becomes
// ready.
int large_map_readiness_step(uint32_t* streak, int32_t* ready, int qualifies);
int large_map_pass_qualifies(int snapshot_ok, int last_pass_active, uint8_t input_lock, uint32_t map_w,
                             uint32_t map_h);

struct PerformanceTotals {
  uint64_t emulation;
  uint64_t snapshot;
  uint64_t terrain;
  uint64_t alignment;
  uint64_t units;
  uint64_t present;
  uint64_t frames_emulated;
  uint64_t frames_presented;
};

// The main loop's own state: the changes it has applied, the frames and the
// readiness count, and the pacing clock with the performance totals.
struct LoopPacing {
  int32_t last_state_generation;
  int32_t last_change_counter;
  uint32_t frame_index;
  int32_t large_map_ready;
  uint32_t ready_streak;
  uint64_t perf_frequency;
  uint64_t start_counter;
  uint64_t period;
  uint64_t deadline;
  PerformanceTotals perf;
};

// Zero: no frame yet, nothing applied, the clock not started.
void loop_pacing_init(LoopPacing* pacing);
// The paced loop's next deadline starts from `now`, so that the passes after
// a pause, a speed change, new settings or the inventory manager's closing
// do not try to catch up.
void pacing_restart(LoopPacing* pacing, uint64_t now);

// The "Performance: ..." line for a run that started at `start_counter`.
// Returns the length written (the text is cut to fit).
int perf_format_totals(const PerformanceTotals* totals, uint64_t start_counter, uint64_t now,
                       uint64_t perf_frequency, char* out, size_t out_size);
