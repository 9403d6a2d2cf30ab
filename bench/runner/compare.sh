#!/usr/bin/env bash
# Times the runner against the bare core on the same ROM and frame count.
# Usage: bench/runner/compare.sh [BUILD_DIR] [FRAMES] [ROM]
# Prints frames per second of the bare core and of an unpaced capture run of
# vantorin (whole process, start-up included, and the runner's own
# "effective" figure, which excludes start-up), their ratios, and the
# runner's --perf-stats breakdown of where its time goes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
BUILD_DIR="${1:-build}"
FRAMES="${2:-3000}"
ROM="${3:-$BUILD_DIR/test-roms/idle.gba}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"
export SDL_RENDER_DRIVER="${SDL_RENDER_DRIVER:-software}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
[ -x "$BUILD_DIR/vantorin" ] && [ -x "$BUILD_DIR/bench/runner/bench_runner_core" ] || {
  echo "build first: ninja -C $BUILD_DIR vantorin bench_runner_core" >&2; exit 1; }

core_fps=$(BENCH_ROM="$ROM" BENCH_FRAMES="$FRAMES" "$BUILD_DIR/bench/runner/bench_runner_core" \
  --benchmark_format=json --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
  python3 -c 'import json,sys; b=[x for x in json.load(sys.stdin)["benchmarks"] if x.get("aggregate_name")=="median"]; print("%.1f" % b[0]["fps"])')

capture=$(mktemp --suffix=.bmp)
log=$(mktemp)
trap 'rm -f "$capture" "$log"' EXIT
start=$(date +%s%N)
"$BUILD_DIR/vantorin" --rom "$ROM" --capture "$capture" --capture-after "$FRAMES" --perf-stats 2>"$log"
end=$(date +%s%N)
python3 - "$FRAMES" "$start" "$end" "$core_fps" "$log" <<'PY'
import re, sys
frames, start, end, core = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
log = open(sys.argv[5]).read()
whole = frames / ((end - start) / 1e9)
m = re.search(r"Performance: (.*)", log)
perf = m.group(1) if m else "(no performance line)"
eff = re.search(r"effective=([\d.]+)fps", perf)
effective = float(eff.group(1)) if eff else 0.0
print(f"frames: {frames}")
print(f"bare core:            {core:10.1f} fps")
print(f"vantorin (process):   {whole:10.1f} fps  ratio {whole / core:.3f}")
print(f"vantorin (effective): {effective:10.1f} fps  ratio {effective / core:.3f}")
print("where the runner's time goes (totals over the run):")
for part in perf.split():
    if part.endswith("ms"):
        name, value = part.split("=")
        print(f"  {name:12s} {float(value[:-2]):10.1f} ms")
PY
