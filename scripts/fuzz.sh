#!/usr/bin/env bash
# Runs every fuzz target built in BUILD_DIR for SECONDS each, starting from the stored
# corpus (fuzz/corpus/<target>/, crash inputs that were fixed included). Stops at the
# first target that crashes, with the input saved under BUILD_DIR/artifacts/.
# FUZZ_MERGE=1 afterwards adds the new inputs that reach new code to fuzz/corpus/.
# FUZZ_TARGETS="fuzz_a fuzz_b" limits the run to those targets.
set -euo pipefail
build=${1:?build folder}
seconds=${2:-60}
cd "$(dirname "$0")/.."
mkdir -p "$build/artifacts"
targets=${FUZZ_TARGETS:-$(cd "$build/bin" && ls fuzz_* 2>/dev/null | sort)}
[ -n "$targets" ] || { echo "no fuzz targets in $build/bin" >&2; exit 1; }
passed=0
for t in $targets; do
  seeds=fuzz/corpus/$t
  work=$build/corpus/$t
  mkdir -p "$seeds" "$work"
  log=$build/artifacts/$t.log
  echo "== $t: ${seconds}s"
  if ! "$build/bin/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/artifacts/$t-" "$work" "$seeds" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$t: FAILED (input saved as $build/artifacts/$t-*; log $log)" >&2
    echo "$passed passed, 1 failed"
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+ +DONE' "$log" | tail -n 2 | sed 's/^/   /'
  if [ "${FUZZ_MERGE:-0}" = 1 ]; then
    "$build/bin/$t" -merge=1 "$seeds" "$work" >>"$log" 2>&1
  fi
  passed=$((passed + 1))
done
echo "fuzz: $passed passed, 0 failed"
