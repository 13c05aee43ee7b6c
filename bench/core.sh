#!/usr/bin/env bash
# The calculator core's micro-benchmarks (Google Benchmark): the two number
# text conversions and HandleKey over key sequences, with the heap
# allocations per key press as the counter allocs_per_key. Five repetitions,
# medians shown; JSON in $RESULTS_DIR/core.json.
set -euo pipefail
source "$(dirname "$0")/common.sh"

need_packages libbenchmark-dev
build_targets core_bench
"$build/bench/core_bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true \
  --benchmark_out="$results/core.json" --benchmark_out_format=json 2>&1 | grep -v '_mean\|_stddev\|_cv'
