#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang, ASan + UBSan) and runs
# each for a bounded time over its seed corpus in tests/fuzz/corpus/<name>.
# Exits non-zero when a target crashes, hangs, leaks, exceeds its memory
# limit or hits undefined behaviour; the input that did it is left as
# build/fuzz/findings/<name>/crash-* (or leak-, timeout-, oom-).
#   bash scripts/fuzz.sh                 every target, 60 s each
#   bash scripts/fuzz.sh -t 300          300 s each
#   bash scripts/fuzz.sh level_file      one target
# New inputs the run finds go to build/fuzz/findings/<name>/new, never into
# the repository's corpus: keep that small, and add an input to it by hand
# (a regression seed for a fault fixed, or a form of file not covered yet).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=60
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    -t) seconds="$2"; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  targets=(level_file game_config)
fi

bash "$root/scripts/install-deps.sh"
# clang and its runtime libraries (libFuzzer, the sanitizers) for this build only.
fuzz_packages=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${fuzz_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "fuzz: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset fuzz -S "$root" >/dev/null
cmake --build --preset fuzz

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=()
for name in "${targets[@]}"; do
  binary="$root/build/fuzz/tests/fuzz/fuzz_$name"
  corpus="$root/tests/fuzz/corpus/$name"
  findings="$root/build/fuzz/findings/$name"
  rm -rf "$findings"
  mkdir -p "$findings/new"
  echo "=== fuzz: $name for ${seconds} s ==="
  # -timeout: one input running longer is a hang; -rss_limit_mb and
  # -malloc_limit_mb: memory beyond that is a failure too.
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$findings/new" "$corpus" >"$findings/log.txt" 2>&1; then
    grep -E "^(stat::number_of_executed_runs|stat::peak_rss_mb)" "$findings/log.txt" || true
    echo "fuzz: $name passed"
  else
    tail -n 60 "$findings/log.txt"
    echo "fuzz: $name FAILED (log: $findings/log.txt, input: $findings/)"
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: ${#failed[@]} target(s) failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} target(s) ran clean"
