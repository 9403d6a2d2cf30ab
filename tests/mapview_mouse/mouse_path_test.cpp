/*
 * Runs the mouse path stepper against a simulated map cursor, one frame at a time. Each frame,
 * mouse_path_step reads the MapHeader and returns keys, and CursorGame::run then applies them, so
 * the step always sees the cursor as the previous frame left it. drive pairs the two and captures
 * stderr, so tests can check the logged confirm, stall and cancel lines. The tests cover walking
 * to a clicked or hovered cell, re-pressing after dropped presses, the stall and input-lock
 * limits, queued single-key presses, and which calls replace or cancel a target.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/snapshot.h"
#include "mapview/mouse_path.h"
#include "shared/gba.h"

namespace {

// Mask of the four direction keys, used both to find newly pressed directions and to filter traces
// down to direction presses.
constexpr uint32_t DIRECTIONS = GBA_KEY_RIGHT | GBA_KEY_LEFT | GBA_KEY_UP | GBA_KEY_DOWN;

// A stand-in for the game's map cursor. A direction press moves the cell
// after `press_delay` frames; the shown position then scrolls toward the cell
// by `px_per_frame`. The first `ignore_presses` presses are dropped, and a
// cursor that `never_settles` stops scrolling 4 pixels short.
struct CursorGame {
  // With 0 the cell changes in the same run() call as the press; with 3 it changes three frames
  // later, as pending_delay counts 3, 2, 1, 0.
  int press_delay = 0;
  int px_per_frame = 4;
  int ignore_presses = 0;
  bool never_settles = false;
  int lock_frames = 0;  // frames for which input_lock is set, from the start

  MapHeader header{};
  uint32_t previous_keys = 0;
  // -1 means no move is pending. The decrement after the move takes 0 back to -1, so each accepted
  // press moves the cell only once.
  int pending_delay = -1;
  int pending_dx = 0, pending_dy = 0;
  int frame = 0;
  std::vector<int> settled_frames;  // frames after which the cursor came to rest

  void place(int x, int y) {
    header.cursor_x = static_cast<uint8_t>(x);
    header.cursor_y = static_cast<uint8_t>(y);
    // The shown position equals the target, so a placed cursor starts at rest and records no
    // settle until it has moved.
    header.cursor_px_x = header.cursor_target_px_x = static_cast<int16_t>(16 * x);
    header.cursor_px_y = header.cursor_target_px_y = static_cast<int16_t>(16 * y);
    // Locks from the first frame when lock_frames is positive; run() lifts the lock once frame
    // reaches lock_frames.
    header.input_lock = lock_frames > 0 ? 1 : 0;
  }

  // Steps at most `step` toward `to` and never past it: toward(100, 96, 4) is 96, and toward(12,
  // 12, 4) stays 12.
  static int toward(int from, int to, int step) {
    if (from < to) return std::min(from + step, to);
    return std::max(from - step, to);
  }

  // One emulated frame with these keys held.
  void run(uint32_t keys) {
    // Only rising edges count: a direction held over from the previous frame is not a new press,
    // and A and B are masked out.
    const uint32_t pressed = keys & ~previous_keys & DIRECTIONS;
    previous_keys = keys;
    // A press made while input_lock is set is lost, not deferred. Each dropped press uses up one
    // of ignore_presses.
    if (pressed && !header.input_lock) {
      if (ignore_presses > 0) {
        --ignore_presses;
      } else {
        // If both keys of an axis are pressed in one frame, Right wins over Left and Down over Up.
        pending_dx = (pressed & GBA_KEY_RIGHT) ? 1 : (pressed & GBA_KEY_LEFT) ? -1 : 0;
        pending_dy = (pressed & GBA_KEY_DOWN) ? 1 : (pressed & GBA_KEY_UP) ? -1 : 0;
        pending_delay = press_delay;
      }
    }
    if (pending_delay == 0) {
      header.cursor_x = static_cast<uint8_t>(header.cursor_x + pending_dx);
      header.cursor_y = static_cast<uint8_t>(header.cursor_y + pending_dy);
      header.cursor_target_px_x = static_cast<int16_t>(16 * header.cursor_x);
      header.cursor_target_px_y = static_cast<int16_t>(16 * header.cursor_y);
    }
    if (pending_delay >= 0) --pending_delay;
    // Taken before scrolling, so the frame in which the scroll reaches the target records a
    // settle, while a cursor that was already at rest records none.
    const bool moving = header.cursor_px_x != header.cursor_target_px_x ||
                        header.cursor_px_y != header.cursor_target_px_y;
    const int stop = never_settles ? 4 : 0;
    auto scroll = [&](int16_t px, int16_t target) {
      // A never-settling cursor ends 4 px short on the side it approaches from: scrolling from 0
      // toward 16, it stops at 12, which is the "12,0 px" in the stall log below.
      const int end = px < target ? target - stop : px > target ? target + stop : target;
      return static_cast<int16_t>(toward(px, end, px_per_frame));
    };
    header.cursor_px_x = scroll(header.cursor_px_x, header.cursor_target_px_x);
    header.cursor_px_y = scroll(header.cursor_px_y, header.cursor_target_px_y);
    // A settle needs both axes on target, so a diagonal scroll records one settle, not two.
    if (moving && header.cursor_px_x == header.cursor_target_px_x && header.cursor_px_y == header.cursor_target_px_y)
      settled_frames.push_back(frame);
    ++frame;
    // Set after the frame count goes up, so the next step sees the lock state for the new frame;
    // with lock_frames 300 the lock is gone after the 300th run.
    header.input_lock = frame < lock_frames ? 1 : 0;
  }
};

struct Trace {
  std::vector<uint32_t> keys;
  std::string log;
};

// Steps the path and the game together for `frames` frames.
Trace drive(MousePath* path, CursorGame* game, int frames, int enabled = 1) {
  Trace trace;
  // The stepper writes its confirm, stall and cancel lines to stderr; capturing them lets tests
  // compare the whole log.
  testing::internal::CaptureStderr();
  for (int i = 0; i < frames; ++i) {
    const uint32_t keys = mouse_path_step(path, &game->header, enabled);
    trace.keys.push_back(keys);
    game->run(keys);
  }
  trace.log = testing::internal::GetCapturedStderr();
  return trace;
}

std::vector<uint32_t> direction_presses(const Trace& trace) {
  std::vector<uint32_t> out;
  for (uint32_t k : trace.keys)
    if (k & DIRECTIONS) out.push_back(k & DIRECTIONS);
  return out;
}

// Counts frames whose keys equal `keys` exactly, so counting GBA_KEY_A finds only frames where A
// was pressed alone.
int count_of(const Trace& trace, uint32_t keys) {
  int n = 0;
  for (uint32_t k : trace.keys) n += k == keys;
  return n;
}

TEST(MousePathWalk, ClickedTargetWalksXThenYWithBHeldAndConfirmsOnce) {
  struct Case {
    const char* name;
    int press_delay, px_per_frame;
  };
  // The first case settles in the same frame as its press, because 16 px per frame covers a whole
  // cell. The third waits three frames and then scrolls 2 px per frame, eight frames per cell.
  const Case cases[] = {{"instant, fast", 0, 16}, {"instant, 4 px", 0, 4}, {"delayed, 2 px", 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CursorGame game;
    game.press_delay = c.press_delay;
    game.px_per_frame = c.px_per_frame;
    game.place(1, 1);
    MousePath path{};
    // The last argument is 1, so the walk from (1,1) to (3,2) ends with an A press.
    mouse_path_set_target(&path, 3, 2, 1);
    const Trace trace = drive(&path, &game, 200);

    EXPECT_EQ(direction_presses(trace), (std::vector<uint32_t>{GBA_KEY_RIGHT, GBA_KEY_RIGHT, GBA_KEY_DOWN}));
    EXPECT_EQ(game.header.cursor_x, 3);
    EXPECT_EQ(game.header.cursor_y, 2);
    EXPECT_EQ(trace.log, "Mouse confirm: A at 3,2\n");
    EXPECT_EQ(count_of(trace, GBA_KEY_A), 1);
    EXPECT_EQ(path.active, 0);

    // B is held from the first press to the frame before A; A comes alone,
    // and nothing follows.
    size_t a_frame = 0;
    while (trace.keys[a_frame] != GBA_KEY_A) ++a_frame;
    // B is present in every frame before the A, including the frames spent waiting for the cursor
    // to settle.
    for (size_t i = 0; i < a_frame; ++i) EXPECT_TRUE(trace.keys[i] & GBA_KEY_B) << "frame " << i;
    for (size_t i = a_frame + 1; i < trace.keys.size(); ++i) EXPECT_EQ(trace.keys[i], 0u) << "frame " << i;

    // Each following direction (and then A) is pressed in the first frame
    // after the step settled, but never in the B frame that follows a press.
    std::vector<int> press_frames;
    for (size_t i = 0; i < trace.keys.size(); ++i)
      if (trace.keys[i] & (DIRECTIONS | GBA_KEY_A)) press_frames.push_back(static_cast<int>(i));
    ASSERT_EQ(press_frames.size(), 4u);
    ASSERT_EQ(game.settled_frames.size(), 3u);
    // Worked for the fast case: the first press at frame 0 settles in frame 0, so the next press
    // comes at max(0 + 1, 0 + 2) = 2, never in the frame right after a press.
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(press_frames[k + 1], std::max(game.settled_frames[k] + 1, press_frames[k] + 2));
  }
}

TEST(MousePathWalk, HoverTargetArrivesWithoutA) {
  CursorGame game;
  game.place(5, 5);
  MousePath path{};
  // The last argument is 0, a hover: from (5,5) the walk goes Left then Up and ends without A or
  // any log line.
  mouse_path_set_target(&path, 4, 4, 0);
  const Trace trace = drive(&path, &game, 80);
  EXPECT_EQ(direction_presses(trace), (std::vector<uint32_t>{GBA_KEY_LEFT, GBA_KEY_UP}));
  EXPECT_EQ(count_of(trace, GBA_KEY_A), 0);
  EXPECT_EQ(trace.log, "");
  EXPECT_EQ(path.active, 0);
}

TEST(MousePathWalk, IgnoredPressIsRetriedAfterSixteenFrames) {
  CursorGame game;
  game.ignore_presses = 2;
  game.px_per_frame = 16;
  game.place(0, 0);
  MousePath path{};
  mouse_path_set_target(&path, 1, 0, 1);
  const Trace trace = drive(&path, &game, 60);
  // Press, one frame of B, then 16 of B waiting, then the re-press.
  EXPECT_EQ(trace.keys[0], GBA_KEY_RIGHT | GBA_KEY_B);
  // After a press that does not move the cursor, the step waits 17 frames of B and then presses
  // again, so presses fall at 0, 18 and 36, and the third is the one the game accepts.
  for (int i = 1; i <= 17; ++i) EXPECT_EQ(trace.keys[i], GBA_KEY_B) << i;
  EXPECT_EQ(trace.keys[18], GBA_KEY_RIGHT | GBA_KEY_B);
  EXPECT_EQ(trace.keys[36], GBA_KEY_RIGHT | GBA_KEY_B);
  EXPECT_EQ(direction_presses(trace).size(), 3u);
  EXPECT_EQ(game.header.cursor_x, 1);
  EXPECT_EQ(trace.log, "Mouse confirm: A at 1,0\n");
}

// No press is ever accepted: after the first press and three re-presses, the path gives up and
// reports where the cursor stands.
TEST(MousePathStall, CursorThatNeverMovesStallsAfterThirdRepress) {
  CursorGame game;
  game.ignore_presses = 1000;
  game.place(2, 3);
  MousePath path{};
  mouse_path_set_target(&path, 4, 3, 1);
  const Trace trace = drive(&path, &game, 120);
  // Four presses 18 frames apart, then 17 frames of B after the last.
  for (int press : {0, 18, 36, 54}) EXPECT_EQ(trace.keys[press], GBA_KEY_RIGHT | GBA_KEY_B) << press;
  EXPECT_EQ(direction_presses(trace).size(), 4u);
  EXPECT_EQ(trace.keys[71], GBA_KEY_B);
  for (size_t i = 72; i < trace.keys.size(); ++i) EXPECT_EQ(trace.keys[i], 0u) << i;
  EXPECT_EQ(trace.log,
            "Mouse path stalled: cursor animation/input stopped at 2,3 (32,48 px); target=4,3\n");
  EXPECT_EQ(path.stalled, 1);
  EXPECT_EQ(path.active, 1);  // left for the retarget step to report and cancel
}

// The cursor reaches cell 1 but its pixels stop at 12, so the step never sees it settled; after
// the press and one B frame it waits 90 frames and then stalls.
TEST(MousePathStall, CursorThatArrivesButNeverSettlesStallsAfterNinetyFrames) {
  CursorGame game;
  game.never_settles = true;
  game.place(0, 0);
  MousePath path{};
  mouse_path_set_target(&path, 2, 0, 1);
  const Trace trace = drive(&path, &game, 140);
  EXPECT_EQ(direction_presses(trace).size(), 1u);
  // Press, one frame of B, then 90 frames of B counting, then nothing.
  for (int i = 1; i <= 91; ++i) EXPECT_EQ(trace.keys[i], GBA_KEY_B) << i;
  for (size_t i = 92; i < trace.keys.size(); ++i) EXPECT_EQ(trace.keys[i], 0u) << i;
  EXPECT_EQ(trace.log, "Mouse path stalled: cursor animation/input stopped at 1,0 (12,0 px); target=2,0\n");
}

// The cursor already stands on the target cell but keeps scrolling: B must
// not stay held for ever.
TEST(MousePathStall, CursorOnTargetThatNeverSettlesStallsWithTheSameLimit) {
  CursorGame game;
  game.place(6, 2);
  game.header.cursor_px_x = 100;  // still scrolling toward 96, and stuck there
  MousePath path{};
  mouse_path_set_target(&path, 6, 2, 1);
  Trace trace;
  testing::internal::CaptureStderr();
  // The game is never run here, so cursor_px_x stays at 100 and the cursor never settles.
  for (int i = 0; i < 200; ++i) trace.keys.push_back(mouse_path_step(&path, &game.header, 1));
  trace.log = testing::internal::GetCapturedStderr();
  // Frames 0 to 89 hold B, the same 90-frame limit, and from frame 90 on nothing is pressed.
  for (int i = 0; i < 90; ++i) EXPECT_EQ(trace.keys[i], GBA_KEY_B) << i;
  for (size_t i = 90; i < trace.keys.size(); ++i) EXPECT_EQ(trace.keys[i], 0u) << i;
  EXPECT_EQ(trace.log, "Mouse path stalled: cursor animation/input stopped at 6,2 (100,32 px); target=6,2\n");
  EXPECT_EQ(path.stalled, 1);

  // Once cancelled and retargeted, a settled cursor confirms.
  mouse_path_cancel(&path);
  game.header.cursor_px_x = 96;
  mouse_path_set_target(&path, 6, 2, 1);
  testing::internal::CaptureStderr();
  // With the cursor on the target cell and at rest, the first step after retargeting presses A at
  // once.
  EXPECT_EQ(mouse_path_step(&path, &game.header, 1), GBA_KEY_A);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Mouse confirm: A at 6,2\n");
}

TEST(MousePathStall, CursorSettlingOnTargetWithinTheLimitStillConfirms) {
  CursorGame game;
  game.place(6, 2);
  game.header.cursor_px_x = 96 + 89;  // 89 frames of scrolling at 1 px
  game.px_per_frame = 1;
  MousePath path{};
  mouse_path_set_target(&path, 6, 2, 1);
  const Trace trace = drive(&path, &game, 100);
  // Runs 0 to 88 scroll 185 down to 96, so the step at frame 89 is the first to see the cursor
  // settled. That is inside the 90-frame limit, so it confirms instead of stalling.
  EXPECT_EQ(trace.keys[89], GBA_KEY_A);
  EXPECT_EQ(trace.log, "Mouse confirm: A at 6,2\n");
}

TEST(MousePathLock, LongLockCancelsOnThe301stFrame) {
  struct Case {
    int lock_frames;
    bool cancelled;
  };
  for (const Case c : {Case{300, false}, Case{301, true}}) {
    SCOPED_TRACE(c.lock_frames);
    CursorGame game;
    game.lock_frames = c.lock_frames;
    game.place(0, 0);
    MousePath path{};
    mouse_path_set_target(&path, 1, 0, 1);
    // Exactly lock_frames frames, all locked: no key is pressed, and the path is cancelled only
    // when the lock has lasted 301 frames.
    const Trace trace = drive(&path, &game, c.lock_frames);
    for (uint32_t k : trace.keys) EXPECT_EQ(k, 0u);
    EXPECT_EQ(path.active, c.cancelled ? 0 : 1);
    EXPECT_EQ(trace.log, c.cancelled ? "Mouse path cancelled: FE8 input remained locked\n" : "");
    // A kept path walks once the lock lifts.
    const Trace after = drive(&path, &game, 40);
    EXPECT_EQ(direction_presses(after).size(), c.cancelled ? 0u : 1u);
  }
}

TEST(MousePathLock, UnlockedFrameRestartsTheCount) {
  CursorGame game;
  game.place(0, 0);
  MousePath path{};
  mouse_path_set_target(&path, 0, 1, 0);
  game.header.input_lock = 1;
  // 250 locked frames, one unlocked frame, then 250 more: neither run reaches the 301-frame limit,
  // because the unlocked frame restarts the count.
  for (int i = 0; i < 250; ++i) mouse_path_step(&path, &game.header, 1);
  game.header.input_lock = 0;
  mouse_path_step(&path, &game.header, 1);
  game.header.input_lock = 1;
  for (int i = 0; i < 250; ++i) mouse_path_step(&path, &game.header, 1);
  EXPECT_EQ(path.active, 1);
}

TEST(MousePathQueue, QueuedPressesRunWhateverThePathState) {
  CursorGame game;
  game.place(0, 0);
  {
    SCOPED_TRACE("right click while idle: two idle frames, then B twice");
    MousePath path{};
    // An idle path still runs its queued key: wait gives the two leading zero frames, and hold
    // gives the two frames of B.
    mouse_path_cancel(&path);
    path.key = GBA_KEY_B;
    path.hold = 2;
    path.wait = 2;
    std::vector<uint32_t> keys;
    for (int i = 0; i < 5; ++i) keys.push_back(mouse_path_step(&path, &game.header, 1));
    EXPECT_EQ(keys, (std::vector<uint32_t>{0, 0, GBA_KEY_B, GBA_KEY_B, 0}));
  }
  {
    SCOPED_TRACE("left click outside the map: A twice at once, even disabled");
    MousePath path{};
    path.key = GBA_KEY_A;
    path.hold = 2;
    std::vector<uint32_t> keys;
    // Queued keys ignore the enabled flag and wait 0 presses the key in the first frame.
    for (int i = 0; i < 3; ++i) keys.push_back(mouse_path_step(&path, &game.header, 0));
    EXPECT_EQ(keys, (std::vector<uint32_t>{GBA_KEY_A, GBA_KEY_A, 0}));
  }
  {
    SCOPED_TRACE("disabled with hold 1: the key once, then cancelled");
    MousePath path{};
    mouse_path_set_target(&path, 3, 3, 1);
    path.key = GBA_KEY_RIGHT;
    path.hold = 1;
    // Disabled with an active walk, the step first plays out the queued key. The following
    // disabled step cancels the walk and clears confirm.
    EXPECT_EQ(mouse_path_step(&path, &game.header, 0), GBA_KEY_RIGHT);
    EXPECT_EQ(path.active, 1);
    EXPECT_EQ(mouse_path_step(&path, &game.header, 0), 0u);
    EXPECT_EQ(path.active, 0);
    EXPECT_EQ(path.confirm, 0);
  }
}

TEST(MousePathTarget, ClickIsNotReplacedByHoverButByAnotherClick) {
  MousePath path{};
  mouse_path_set_target(&path, 2, 2, 0);
  EXPECT_EQ(path.confirm, 0);
  mouse_path_set_target(&path, 5, 6, 1);
  EXPECT_EQ(path.target_x, 5);
  EXPECT_EQ(path.target_y, 6);
  EXPECT_EQ(path.confirm, 1);
  // A hover does not replace a click that is still being walked, although a later click does.
  mouse_path_set_target(&path, 1, 1, 0);  // hover while the click is walked
  EXPECT_EQ(path.target_x, 5);
  EXPECT_EQ(path.target_y, 6);
  mouse_path_set_target(&path, 7, 0, 1);
  EXPECT_EQ(path.target_x, 7);
  EXPECT_EQ(path.confirm, 1);

  // Cancel keeps the target, the key and the expected cell.
  path.key = GBA_KEY_UP;
  path.expected_x = 9;
  path.step_pending = 1;
  // Cancel clears only active and step_pending.
  mouse_path_cancel(&path);
  EXPECT_EQ(path.active, 0);
  EXPECT_EQ(path.step_pending, 0);
  EXPECT_EQ(path.target_x, 7);
  EXPECT_EQ(path.key, static_cast<int32_t>(GBA_KEY_UP));
  EXPECT_EQ(path.expected_x, 9);
}

}  // namespace
