# Shared by the benchmark scripts: the build, a private Xvfb, fresh home
# folders and a median helper. Sourced, not run.

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$top/build-bench}
results=${RESULTS_DIR:-$build/bench-results}
mkdir -p "$results"

# Benchmark dependencies, not the program's: installed only when missing.
need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing benchmark dependencies: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

work=$(mktemp -d /tmp/rumoka-bench.XXXXXX)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The shipped build type, with the benchmarks on (and CMAKE_EXTRA's options).
CMAKE_EXTRA=()
build_targets() {
  if ! { cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUMOKA_BENCH=ON "${CMAKE_EXTRA[@]}" &&
         cmake --build "$build" --parallel "$(nproc)" --target "$@"; } >"$work/build.log" 2>&1; then
    cat "$work/build.log" >&2
    return 1
  fi
}

# A private X server that does not reset between runs; sets DISPLAY.
start_xvfb() {
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}

# Runs a command with a clean environment and fresh, empty home and XDG
# folders, as a first start on a new account.
run_fresh() {
  local home
  home=$(mktemp -d "$work/home.XXXXXX")
  mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/run"
  chmod 700 "$home/run"
  env -i PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$home" LANG=C.UTF-8 \
    XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
    XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" \
    "${EXTRA_ENV[@]}" "$@"
  local rc=$?
  rm -rf "$home"
  return $rc
}
EXTRA_ENV=()

# Run before every timed run, outside the timing; scripts redefine it.
before_run() { :; }

# Runs each named command RUNS times through mapwait, interleaved round by
# round after one uncounted warm-up round, appending to the TSV file $raw.
# Arguments: pairs of "name" "env-assignments|command words".
time_to_map() {
  local runs=$1; shift
  local -a names=() cmds=()
  while [ $# -gt 0 ]; do names+=("$1"); cmds+=("$2"); shift 2; done
  printf 'round\tprogram\tms_to_map\tms_to_frame\tmax_rss_kib\n' >"$raw"
  local round i out envs cmd
  for round in $(seq 0 "$runs"); do
    for i in "${!names[@]}"; do
      envs=${cmds[$i]%%|*}; cmd=${cmds[$i]#*|}
      read -r -a EXTRA_ENV <<<"$envs"
      before_run
      if out=$(run_fresh "$build/bench/mapwait" -- $cmd 2>/dev/null); then
        [ "$round" -gt 0 ] && printf '%s\t%s\t%s\t%s\t%s\n' "$round" "${names[$i]}" ${out} >>"$raw"
      else
        echo "warning: ${names[$i]} mapped no window in round $round" >&2
      fi
    done
  done
  EXTRA_ENV=()
}

# Markdown table of a time_to_map TSV: medians of the time to the window's
# map and to its first complete frame, and of the peak memory, each with its
# ratio to the base program. The base is the named program, or for a row
# whose name ends in " GNOME" (or any other word after the last space that
# the base also carries) the base's row with that ending.
summarize_map() {
  python3 - "$1" "$2" <<'PY'
import csv, statistics, sys
rows = list(csv.DictReader(open(sys.argv[1]), delimiter='\t'))
base_name = sys.argv[2]
progs = list(dict.fromkeys(r['program'] for r in rows))
def values(p, key):
    return [float(r[key]) for r in rows if r['program'] == p and float(r[key]) >= 0]
med = {p: (statistics.median(values(p, 'ms_to_map')), statistics.median(values(p, 'ms_to_frame') or [float('nan')]),
           statistics.median(values(p, 'max_rss_kib')) / 1024, len(values(p, 'ms_to_map'))) for p in progs}
def base_of(p):
    for suffix in (' GNOME',):
        if p.endswith(suffix) and base_name + suffix in med:
            return base_name + suffix
    return base_name
print(f'| program | ms to map | ms to first frame | peak RSS MiB | map vs {base_name} | frame vs {base_name} | RSS vs {base_name} | runs |')
print('|---|---:|---:|---:|---:|---:|---:|---:|')
for p in progs:
    m, f, r, n = med[p]
    b = med.get(base_of(p))
    rm = f'{m / b[0]:.2f}x' if b else '-'
    rf = f'{f / b[1]:.2f}x' if b and b[1] == b[1] and f == f else '-'
    rr = f'{r - b[2]:+.1f} MiB' if b else '-'
    print(f'| {p} | {m:.0f} | {f:.0f} | {r:.1f} | {rm} | {rf} | {rr} | {n} |')
PY
}
