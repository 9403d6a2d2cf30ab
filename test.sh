#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test with CTest.
# Windowed tests run on SDL's headless drivers, whatever drivers the caller
# chose for the games they play; the tests labelled xvfb need a real X server
# and get one of our own, on the first free display from :90 up, with a
# window manager (openbox) on it as a player has, and SDL's X11 driver; both
# are ended when the tests end. Either group renders in software and plays no
# sound.
# Each test program runs its cases in a shuffled order; the seed is printed,
# and GTEST_RANDOM_SEED=N ./test.sh repeats that order.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$BUILD_DIR"

XVFB_FIRST_DISPLAY=90
XVFB_LAST_DISPLAY=189
xvfb_pid=""
xvfb_display=""
wm_pid=""
stop_process() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
stop_xvfb() {
  stop_process "$wm_pid"
  wm_pid=""
  stop_process "$xvfb_pid"
  xvfb_pid=""
}
trap stop_xvfb EXIT

# A display is free when neither its socket nor its lock file exists; a server
# that loses the race for one exits, and the next display is tried.
start_xvfb() {
  local n tries
  for n in $(seq "$XVFB_FIRST_DISPLAY" "$XVFB_LAST_DISPLAY"); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for tries in $(seq 100); do
      if [ -S "/tmp/.X11-unix/X$n" ]; then
        xvfb_display=":$n"
        return 0
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.05
    done
    stop_xvfb
  done
  return 1
}

# The window manager is ready once it announces itself on the root window
# (xdotool asks for the desktops only a window manager keeps).
start_wm() {
  local tries
  DISPLAY="$xvfb_display" openbox --sm-disable </dev/null >/dev/null 2>&1 &
  wm_pid=$!
  for tries in $(seq 100); do
    DISPLAY="$xvfb_display" xdotool get_num_desktops >/dev/null 2>&1 && return 0
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  return 1
}

export GTEST_RANDOM_SEED="${GTEST_RANDOM_SEED:-$((RANDOM % 99999 + 1))}"
echo "Test cases run shuffled with seed $GTEST_RANDOM_SEED (GTEST_RANDOM_SEED=$GTEST_RANDOM_SEED ./test.sh repeats the order)"
CTEST=(ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600)
status=0
env -u DISPLAY SDL_VIDEODRIVER=dummy "${CTEST[@]}" -j "$(nproc)" -LE xvfb || status=1

if ! start_xvfb; then
  echo "Could not start Xvfb on any display from :$XVFB_FIRST_DISPLAY to :$XVFB_LAST_DISPLAY" >&2
  status=1
elif ! start_wm; then
  echo "Could not start openbox on Xvfb $xvfb_display" >&2
  status=1
else
  echo "Tests on a real X server (Xvfb $xvfb_display, openbox):"
  # One at a time: they share the screen, the pointer and the keyboard focus.
  # Under the sanitizers, Mesa's allocations on X11 come from a module it
  # unloads again, which no leak suppression can name; the run above checks
  # the program's own code for leaks on the dummy drivers.
  DISPLAY="$xvfb_display" SDL_VIDEODRIVER=x11 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "${CTEST[@]}" -j 1 -L xvfb || status=1
fi
exit $status
