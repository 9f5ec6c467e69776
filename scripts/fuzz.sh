#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer programs (the fuzz preset: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each of them for SECONDS (default 60), FUZZ_JOBS (default
# 2) at a time. Not part of the test command.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# A crash, a sanitizer report, a broken promise of a reader, an input that takes longer than
# FUZZ_TIMEOUT seconds (default 10) or one that needs more than FUZZ_RSS_MB megabytes (default
# 2048) is a finding: its input is left in build/fuzz/findings/<target>/. Such an input belongs in
# tests/data/fuzz-regressions/<target>/, where the test command runs it through the same reader.
# The corpus grows in build/fuzz/corpus/<target>/ from one run to the next.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
parallel="${FUZZ_JOBS:-2}"
timeout_s="${FUZZ_TIMEOUT:-10}"
rss_mb="${FUZZ_RSS_MB:-2048}"

all_targets=(preference-lines preferences-conversion legend-files payee-list address-files archive
    settings-file executable-store base32 signature-file signature-picture batch-csv csv-statement)
if (($#)); then targets=("$@"); else targets=("${all_targets[@]}"); fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$(nproc)" --target "${targets[@]/#/fuzz-}"

build=build/fuzz
rm -rf "$build/findings" "$build/logs" "$build/data-seeds"
mkdir -p "$build/logs"

# Seeds from the test data, by the file each reader reads.
seed_files() {
    case "$1" in
    preference-lines | preferences-conversion) find tests/data -name prefs.dat ;;
    payee-list) find tests/data -name com.dat ;;
    address-files) find tests/data \( -name addr.dat -o -name rtn.dat \) ;;
    archive) find tests/data -name alegend.dat ;;
    settings-file) find tests/data -name Fernvale.ini ;;
    signature-file) find tests/data -name 'SigEnc*.bmp' ;;
    signature-picture) find tests/data/signature -name signature.bmp ;;
    *) ;;
    esac
}
for target in "${targets[@]}"; do
    mkdir -p "$build/corpus/$target" "$build/findings/$target" "$build/data-seeds/$target"
    n=0
    while IFS= read -r file; do
        n=$((n + 1))
        cp "$file" "$build/data-seeds/$target/$n-$(basename "$file")"
    done < <(seed_files "$target")
done
# The legend target reads sgridc.dat, a NUL byte, then sgrid.dat.
if [ -d "$build/data-seeds/legend-files" ]; then
    n=0
    while IFS= read -r counts; do
        folder=$(dirname "$counts")
        [ -f "$folder/sgrid.dat" ] || continue
        n=$((n + 1))
        { cat "$counts"; printf '\0'; cat "$folder/sgrid.dat"; } >"$build/data-seeds/legend-files/$n-legend.dat"
    done < <(find tests/data -name sgridc.dat)
fi

# The readers that take a folder write each input there: memory is faster than a disk.
scratch="${TMPDIR:-/tmp}"
[ -w /dev/shm ] && scratch=/dev/shm
export TMPDIR="$scratch"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_target() {
    local target=$1
    local seeds=()
    for folder in "tests/data/fuzz-seeds/$target" "tests/data/fuzz-regressions/$target" "$build/data-seeds/$target"; do
        [ -d "$folder" ] && seeds+=("$folder")
    done
    local code=0
    "$build/fuzz/fuzz-$target" -max_total_time="$seconds" -timeout="$timeout_s" -rss_limit_mb="$rss_mb" \
        -print_final_stats=1 -artifact_prefix="$build/findings/$target/" \
        "$build/corpus/$target" "${seeds[@]}" >"$build/logs/$target.log" 2>&1 || code=$?
    echo "$code" >"$build/logs/$target.status"
}

started=$(date +%s)
for target in "${targets[@]}"; do
    while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
    echo "fuzzing $target for ${seconds}s"
    run_target "$target" &
done
wait
finished=$(date +%s)

printf '\n%-24s %14s %8s %8s  %s\n' target executions seconds corpus result
failed=0
for target in "${targets[@]}"; do
    log="$build/logs/$target.log"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    corpus=$(find "$build/corpus/$target" -type f | wc -l)
    findings=$(find "$build/findings/$target" -type f | tr '\n' ' ')
    code=$(cat "$build/logs/$target.status" 2>/dev/null || echo '?')
    if [ "$code" = 0 ] && [ -z "$findings" ]; then
        result=ok
    else
        result="FINDING (exit $code) ${findings:-see $log}"
        failed=1
    fi
    printf '%-24s %14s %8s %8s  %s\n' "$target" "${execs:-?}" "${took:-?}" "$corpus" "$result"
done
echo "total wall time: $((finished - started))s with $parallel at a time"
exit "$failed"
