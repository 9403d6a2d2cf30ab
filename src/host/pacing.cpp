/*
 * Timing arithmetic for the main loop. It covers how many frames a pass emulates and when a burst
 * stops, the auto-continue key script, the frame period in counter ticks, the wait at the end of a
 * pass, whether a pass is paced, and the streak that marks a large map ready. Waiting goes through
 * a PacingClock, so the decision logic in pacing_decide needs no real clock. perf_format_totals
 * turns the tick totals into one report line.
 */
#include "host/pacing.h"

#include <cstdio>

#include "shared/gba.h"


// Each entry holds its key for AUTO_CONTINUE_HOLD frames from first_frame; the first matching
// entry wins.
const AutoContinueEntry AUTO_CONTINUE_SCRIPT[AUTO_CONTINUE_ENTRY_COUNT] = {
    {90, GBA_KEY_A},   {210, GBA_KEY_START}, {330, GBA_KEY_START}, {450, GBA_KEY_A},  {570, GBA_KEY_A},
    {690, GBA_KEY_A},  {850, GBA_KEY_START}, {1000, GBA_KEY_A},    {1120, GBA_KEY_A}, {1240, GBA_KEY_A},
};

uint32_t app_frames_per_pass(int speedup, int factor) {
  // Only the low byte of speedup is tested. Examples: (0, 3) gives 1, (1, 3) gives 3, and (1, 0)
  // gives PASS_MAX_FRAMES.
  if ((speedup & 0xff) == 0) return 1;
  return factor == 0 ? PASS_MAX_FRAMES : static_cast<uint32_t>(factor);
}

bool app_pass_budget_exceeded(uint32_t frames, uint64_t elapsed_ticks, uint64_t frequency) {
  if (frames >= PASS_MAX_FRAMES) return true;
  // A zero frequency turns off the time test, leaving only the frame cap.
  return frequency != 0 && elapsed_ticks >= frequency * PASS_BUDGET_MS / 1000;
}

uint32_t auto_continue_keys(uint32_t frame_index) {
  for (const AutoContinueEntry& e : AUTO_CONTINUE_SCRIPT) {
    if (e.first_frame <= frame_index && frame_index < e.first_frame + AUTO_CONTINUE_HOLD) return e.key;
  }
  // After the script, from AUTO_CONTINUE_TAIL_START on, A is held at the start of each tail cycle
  // and START from its halfway point.
  if (frame_index < AUTO_CONTINUE_TAIL_START) return 0;
  const uint32_t phase = frame_index % AUTO_CONTINUE_TAIL_CYCLE;
  if (phase < AUTO_CONTINUE_HOLD) return GBA_KEY_A;
  const uint32_t half = AUTO_CONTINUE_TAIL_CYCLE / 2;
  if (phase >= half && phase < half + AUTO_CONTINUE_HOLD) return GBA_KEY_START;
  return 0;
}

uint64_t pacing_frame_period(uint32_t frame_cycles, uint32_t frequency, uint64_t perf_frequency) {
  // A zero frequency gives period 0. Example: 100 cycles at 6000 Hz with a counter of 1,000,000
  // ticks per second gives 16666.67 + 0.5, which is truncated to 16667 ticks.
  if (frequency == 0) return 0;
  return static_cast<uint64_t>(static_cast<double>(frame_cycles) * static_cast<double>(perf_frequency) /
                                   static_cast<double>(frequency) +
                               0.5);
}

PacingDecision pacing_decide(uint64_t deadline, uint64_t period, uint64_t now, uint64_t perf_frequency) {
  PacingDecision d{deadline, 0, 0};
  // Early: sleep the whole milliseconds less one, then wait. Example: 5.4 ms ahead gives 5 ms, so
  // the sleep is 4 ms.
  if (now < deadline) {
    const uint32_t ms = perf_frequency ? static_cast<uint32_t>((deadline - now) * 1000 / perf_frequency) : 0;
    // One millisecond is left to yielding: a sleep may overshoot.
    d.sleep_ms = ms > 1 ? ms - 1 : 0;
    d.wait = 1;
  } else if (now - deadline > PACING_MAX_LATE_PERIODS * period) {
    d.deadline = now;
  }
  return d;
}

void pacing_end_pass(uint64_t* deadline, uint64_t period, uint64_t perf_frequency, const PacingClock* clock) {
  if (!deadline || !clock || !clock->now || !clock->delay) return;
  *deadline += period;
  const PacingDecision d = pacing_decide(*deadline, period, clock->now(clock->context), perf_frequency);
  *deadline = d.deadline;
  if (d.sleep_ms) clock->delay(clock->context, d.sleep_ms);
  // The last stretch is spent on zero-length delays until the counter reaches the deadline.
  if (d.wait) {
    while (clock->now(clock->context) < *deadline) clock->delay(clock->context, 0);
  }
}

PassEnd app_pass_end(const CommandLineOptions* options, int running, int terrain_capture_done,
                     int unlimited_speedup) {
  const bool capture = options && options->capture;
  const bool realtime = options && options->realtime;
  // A finished terrain capture ends the run unless a capture or realtime run is also going on.
  if (terrain_capture_done && !capture && !realtime) return PASS_END_LOOP;
  if (!running) return PASS_END_LOOP;
  // A capture run without --realtime is made for speed.
  if (capture && !realtime) return PASS_NEXT_UNPACED;
  if (unlimited_speedup) return PASS_NEXT_UNPACED;
  return PASS_NEXT_PACED;
}

int large_map_pass_qualifies(int snapshot_ok, int last_pass_active, uint8_t input_lock, uint32_t map_w,
                             uint32_t map_h) {
  return snapshot_ok && last_pass_active && input_lock == 0 &&
         (map_w > READY_MIN_MAP_W || map_h > READY_MIN_MAP_H);
}

// The streak counts passes in a row that qualify, resets on any pass that does not, and is capped
// at READY_STREAK_PASSES. It returns 1 only on the pass that sets ready; once ready it does
// nothing.
int large_map_readiness_step(uint32_t* streak, int32_t* ready, int qualifies) {
  if (!streak || !ready || *ready) return 0;
  if (!qualifies) {
    *streak = 0;
    return 0;
  }
  if (*streak < READY_STREAK_PASSES) ++*streak;
  if (*streak < READY_STREAK_PASSES) return 0;
  *ready = 1;
  return 1;
}

// Returns the characters written, clipped to out_size - 1 when the line was cut. With no totals it
// returns 0 and leaves out empty.
int perf_format_totals(const PerformanceTotals* totals, uint64_t start_counter, uint64_t now,
                       uint64_t perf_frequency, char* out, size_t out_size) {
  if (!out || out_size == 0) return 0;
  out[0] = '\0';
  if (!totals) return 0;
  const double freq = static_cast<double>(perf_frequency);
  // Zero elapsed time, from a zero frequency or a counter that has not moved, makes both rates 0
  // rather than dividing by zero.
  const double elapsed = perf_frequency && now > start_counter ? static_cast<double>(now - start_counter) / freq : 0.0;
  const double presentation = elapsed > 0 ? static_cast<double>(totals->frames_presented) / elapsed : 0.0;
  const double effective = elapsed > 0 ? static_cast<double>(totals->frames_emulated) / elapsed : 0.0;
  auto ms = [&](uint64_t ticks) { return perf_frequency ? static_cast<double>(ticks) * 1000.0 / freq : 0.0; };
  int n = std::snprintf(out, out_size,
                        "Performance: emulation=%.2fms snapshot=%.2fms terrain=%.2fms alignment=%.2fms "
                        "units=%.2fms upload/swap=%.2fms effective=%.2ffps presentation=%.2ffps\n",
                        ms(totals->emulation), ms(totals->snapshot), ms(totals->terrain), ms(totals->alignment),
                        ms(totals->units), ms(totals->present), effective, presentation);
  if (n < 0) {
    out[0] = '\0';
    return 0;
  }
  return static_cast<size_t>(n) < out_size ? n : static_cast<int>(out_size - 1);
}

void loop_pacing_init(LoopPacing* pacing) { *pacing = LoopPacing{}; }

void pacing_restart(LoopPacing* pacing, uint64_t now) { pacing->deadline = now; }
