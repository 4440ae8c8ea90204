#!/usr/bin/env bash
# Runs the fuzz target of every source reader for SECONDS, all three at once:
#
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS
#
# BUILD_DIR is a build configured with clang and -DENVLABELS_FUZZ=ON (`make fuzz` does that,
# with AddressSanitizer and UBSan; `make fuzz FUZZ_PLAIN=1` without).
# Each target starts from its seed corpus fuzz/corpus/<reader>/ and keeps what it learns in
# BUILD_DIR/fuzz-corpus/<reader>/ (the committed seeds are never written). It runs in a child
# process that is restarted after a finding, so the whole time is used. An input that
# crashes, hangs (20 s), or takes more than 1 GB in one allocation or 2 GB in all lands in
# BUILD_DIR/fuzz-artifacts/<reader>/; copy it to tests/readers/regressions/<reader>/ so that
# `make test` replays it. The log of each target is BUILD_DIR/fuzz-<reader>.log.
# Exit status 1 when any target found something.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)

# The Access target patches the shared sample databases: say which are missing, and where they
# were looked for, before it runs without them.
fixtures=${ENVLABELS_FIXTURES:-$(cat "$build/fuzz/shared-fixtures.txt" 2>/dev/null || true)}
missing=()
for base in DateTestDatabase.mdb nwind.mdb; do
  [ -n "$fixtures" ] && [ -f "$fixtures/$base" ] || missing+=("$base")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "run-fuzzers: ${missing[*]} not found in ${fixtures:-no shared/fixtures folder} (looked" \
    "for through ENVLABELS_FIXTURES, else shared/fixtures beside the project or a folder" \
    "above it): fuzz_mdb fuzzes whole files only, not the patched sample databases" >&2
fi

export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
declare -A max_len=([dbf]=16384 [xls]=65536 [mdb]=16384)
pids=()
for reader in dbf xls mdb; do
  target="$build/fuzz/fuzz_$reader"
  if [ ! -x "$target" ]; then
    echo "run-fuzzers: $target is missing (build with -DENVLABELS_FUZZ=ON)" >&2
    exit 2
  fi
  mkdir -p "$build/fuzz-corpus/$reader" "$build/fuzz-artifacts/$reader"
  # stdout and stderr of the readers' libraries are closed (-close_fd_mask=3); libFuzzer's
  # own report still reaches the log.
  "$target" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -max_len="${max_len[$reader]}" -close_fd_mask=3 \
    -artifact_prefix="$build/fuzz-artifacts/$reader/" \
    "$build/fuzz-corpus/$reader" "$root/fuzz/corpus/$reader" >"$build/fuzz-$reader.log" 2>&1 &
  pids+=($!)
  echo "run-fuzzers: fuzz_$reader for ${seconds}s (log: $build/fuzz-$reader.log)"
done

status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
done

for reader in dbf xls mdb; do
  runs=$(grep -o '^#[0-9]*' "$build/fuzz-$reader.log" | tail -1 | tr -d '#' || true)
  found=$(find "$build/fuzz-artifacts/$reader" -type f | wc -l)
  echo "run-fuzzers: $reader: ${runs:-?} inputs run, $found findings"
  [ "$found" -eq 0 ] || status=1
done
exit $status
