#!/bin/sh
# The whole bar with all sixteen plug-ins, measured (run by hand; build first):
#   BUILD_DIR=build-x shell/quarnbar/bench/wholebar_bench.sh [--seconds S] [--runs R] [--shares R]
#                                                            [--cycles N] [--settle S]
#                                                            [--plugins "name name ..."] [--loads L]
#                                                            [--timer MS] [--timers "MS MS ..."]
# In one Wine session: stages quarnbar.exe, QuarnAPI.dll and the plug-ins in a folder of their
# own, starts the loopback peers the plug-ins talk to (wholebar_bench.exe peers), then per run
# measures, from /proc, the CPU time of the process and of the session's wineserver over S
# seconds (default 60) once each has settled (default 10 s) for: an empty program with one
# 1-second timer (and one of MS milliseconds, with --timer: the floor of a plug-in's motion at
# that period), the empty bar, the bar with every plug-in, and (in the first R runs of
# --shares, default 1) the full bar with each plug-in left out in turn, which gives that
# plug-in's share. --timers gives the floor of a set of plug-ins: one empty program running one
# timer of each period listed (by default the timers the sixteen run at rest here, listed below),
# so what the plug-ins add is set beside what those timers alone add. Start-up (process start to every plug-in window shown) is read at each start.
# Then every plug-in is cycled N times (default 50) through its slot menu in a bar inside
# wholebar_bench.exe, with its objects, handles and threads read after the first and last cycle.
# The handles a cycle leaves behind are listed by type and name. Then (--loads, default 200; 0
# skips) libraries holding nothing of their own, of the plug-ins' runtime, and each plug-in DLL
# without starting it, are loaded and freed L times each: what they leave is the per-load cost
# of the runtime or of Wine, set beside what a cycle leaves.
# Figures are medians over the runs (default 3), with the load average beside them. --plugins
# narrows "every plug-in" to the ones named (to look at one closely); --cycles 0 skips the cycles.
set -eu
cd "$(dirname "$0")/../../.."
root=${BUILD_DIR:-build}
case $root in /*) ;; *) root=$PWD/$root ;; esac
bin=$root/x64/bin
seconds=60 runs=3 shares=1 cycles=50 settle=10 only="" loads=200 floor=""
# The timers the sixteen run at rest in this benchmark (the bar shown, the fake player playing a
# long title): the song scroller's motion (20) and player watch (250), the remote's title (100) and
# player watch (250), the magnifier's tile tick at rest (250), the peer statistics (500), the clock
# (1000).
timers="20 250 100 250 250 500 1000"
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --shares) shares=$2; shift 2 ;;
    --cycles) cycles=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --plugins) only=$2; shift 2 ;;
    --loads) loads=$2; shift 2 ;;
    --timer) floor=$2; shift 2 ;;
    --timers) timers=$2; shift 2 ;;
    *) echo "usage: wholebar_bench.sh [--seconds S] [--runs R] [--shares R] [--cycles N] [--settle S] [--plugins LIST] [--loads L] [--timer MS] [--timers LIST]" >&2; exit 2 ;;
  esac
done
plugins=""
for dir in plugins/*/; do plugins="$plugins $(basename "$dir")"; done
[ -z "$only" ] || plugins=$only
for f in quarnbar.exe QuarnAPI.dll wholebar_bench.exe session_keeper.exe fake_winamp.exe ftp_server.py http_server.py load_probe.dll \
         load_probe_mixer.dll; do
  [ -f "$bin/$f" ] || { echo "wholebar_bench: $bin/$f is missing; build first" >&2; exit 1; }
done
for p in $plugins; do
  [ -f "$bin/$p.dll" ] || { echo "wholebar_bench: $bin/$p.dll is missing; build first" >&2; exit 1; }
done

inner=$(mktemp /tmp/wholebar-bench.XXXXXX)
trap 'rm -f "$inner"' EXIT
cat > "$inner" <<'INNER'
#!/bin/bash
set -u
bin=$1 seconds=$2 runs=$3 shares=$4 cycles=$5 settle=$6 loads=$7 floor=$8 timers=$9; shift 9
plugins=("$@")
wine=/usr/lib/wine/wine64
hz=$(getconf CLK_TCK)
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }
# Through a file, not a pipe: a bar it starts inherits its output, and would hold a pipe open.
bench() {
  $wine "$bin/wholebar_bench.exe" "$@" </dev/null >"$QUARNEL_SESSION/bench.out" 2>/dev/null
  tr -d '\r' < "$QUARNEL_SESSION/bench.out"
}

stage=$QUARNEL_SESSION/stage
mkdir -p "$stage"
# The modes that load plug-ins into this program run from the stage too: QuarnAPI.dll writes
# its debug log beside itself, and the one in the build's bin folder is what tests read.
cp "$bin/quarnbar.exe" "$bin/QuarnAPI.dll" "$bin/wholebar_bench.exe" "$stage/"
staged() {
  $wine "$stage/wholebar_bench.exe" "$@" </dev/null >"$QUARNEL_SESSION/bench.out" 2>/dev/null
  tr -d '\r' < "$QUARNEL_SESSION/bench.out"
}
: > "$stage/none.lst"
: > "$stage/all.lst"
for p in "${plugins[@]}"; do
  cp "$bin/$p.dll" "$stage/"
  printf '%s.dll\r\n' "$p" >> "$stage/all.lst"
done
for p in "${plugins[@]}"; do
  grep -v "^$p.dll" "$stage/all.lst" > "$stage/without-$p.lst"
done

# The session's own wineserver: the one working in this prefix's server folder.
server_dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
server=""
for p in $(pgrep wineserver); do
  case $(readlink "/proc/$p/cwd" 2>/dev/null) in */"$server_dir") server=$p ;; esac
done
[ -n "$server" ] || { echo "wholebar_bench: no wineserver for this session" >&2; exit 1; }

# The Unix process of a Windows program of this session (other sessions run the same names).
unix_pid() {
  local p
  for p in $(pgrep -f "$1"); do
    tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && { echo "$p"; return; }
  done
}
ticks() {  # user + system clock ticks of the given processes
  local sum=0 p
  for p in "$@"; do
    [ -r "/proc/$p/stat" ] || continue
    set -- $(sed 's/^.*) //' "/proc/$p/stat")
    sum=$((sum + ${12} + ${13}))
  done
  echo $sum
}
measure() {  # pids...: percent of one core over $seconds
  local t0 t1
  t0=$(ticks "$@")
  sleep "$seconds"
  t1=$(ticks "$@")
  awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.3f", d * 100 / (hz * s) }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

out=$QUARNEL_SESSION/figures
mkdir -p "$out"
bar_run() {  # name list expected-windows: start, settle, measure, close
  local line pid cpu
  line=$(bench start "$(winpath "$stage/quarnbar.exe")" "$(winpath "$stage/$2")" "$3")
  echo "$line" | awk '{ print $2 }' >> "$out/startup-$1"
  pid=$(unix_pid 'quarnbar\.exe')
  [ -n "$pid" ] || { echo "  $1: the bar is not running ($line)"; return; }
  sleep "$settle"
  cpu=$(measure "$pid" "$server")
  echo "$cpu" >> "$out/cpu-$1"
  bench close QuarnBar >/dev/null
  printf '  %-20s %6s %% of one core   (%s)\n' "$1" "$cpu" "$line"
}

timer_run() {  # figure label periods...: an empty program running one timer of each period
  local name=$1 label=$2 pid cpu timer
  shift 2
  $wine "$bin/wholebar_bench.exe" timer "$@" </dev/null >/dev/null 2>&1 &
  timer=$!
  pid=""
  for _ in $(seq 100); do pid=$(unix_pid "wholebar_bench\.exe timer $*"); [ -n "$pid" ] && break; sleep 0.1; done
  sleep "$settle"
  cpu=$(measure "$pid" "$server")
  echo "$cpu" >> "$out/cpu-$name"
  bench close WholebarTimer >/dev/null
  wait $timer 2>/dev/null
  printf '  %-20s %6s %% of one core   (%s ms)\n' "$label" "$cpu" "$*"
}

$wine "$bin/wholebar_bench.exe" peers </dev/null >"$QUARNEL_SESSION/peers.log" 2>/dev/null &
peers=$!
for _ in $(seq 600); do grep -q '^peers: ready' "$QUARNEL_SESSION/peers.log" 2>/dev/null && break; sleep 0.1; done
tr -d '\r' < "$QUARNEL_SESSION/peers.log"
grep -q '^peers: ready' "$QUARNEL_SESSION/peers.log" || { echo "wholebar_bench: the peers did not start" >&2; exit 1; }

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg); CPU of each process + wineserver over $seconds s"
for run in $(seq "$runs"); do
  echo "run $run:"
  for period in 1000 $floor; do timer_run "timer-$period" "$period ms timer" "$period"; done
  # shellcheck disable=SC2086
  [ -z "$timers" ] || timer_run timers "timer set" $timers
  bar_run empty none.lst 0
  bar_run all all.lst ${#plugins[@]}
  if [ "$run" -le "$shares" ]; then
    for p in "${plugins[@]}"; do bar_run "without-$p" "without-$p.lst" $((${#plugins[@]} - 1)); done
  fi
  echo "  load average: $(cut -d' ' -f1-3 /proc/loadavg)"
done

if [ "$cycles" -gt 0 ]; then
  echo
  echo "Plug-in cycles:"
  staged cycle "$(winpath "$stage")" "$cycles"
fi

if [ "$loads" -gt 0 ]; then
  echo
  echo "Loads and frees ($loads each; handles left behind):"
  cp "$bin/load_probe.dll" "$bin/load_probe_mixer.dll" "$stage/"
  for probe in "load_probe.dll Nothing" "load_probe.dll ThreadRuntime" "load_probe.dll Exception" \
               "load_probe.dll GuardedStatic" "load_probe_mixer.dll Mixer"; do
    set -- $probe
    staged loadloop "$(winpath "$stage/$1")" "$loads" "$2"
  done
  for p in "${plugins[@]}"; do staged loadloop "$(winpath "$stage/$p.dll")" "$loads"; done
fi

bench close WholebarPeers >/dev/null
wait $peers 2>/dev/null

m() { median < "$out/$1"; }
if [ "$runs" -gt 0 ]; then
  all=$(m cpu-all) empty=$(m cpu-empty)
  echo
  echo "Summary (medians of $runs runs; bar or program + wineserver, % of one core, $seconds s each):"
  printf '  empty program, one 1-second timer  %s\n' "$(m cpu-timer-1000)"
  [ -z "$floor" ] || printf '  empty program, one %s ms timer     %s\n' "$floor" "$(m "cpu-timer-$floor")"
  printf '  empty bar                          %s\n' "$empty"
  printf '  bar with all %d plug-ins           %s\n' "${#plugins[@]}" "$all"
  printf '  the plug-ins add                   %s\n' "$(awk -v a="$all" -v b="$empty" 'BEGIN { printf "%.3f", a - b }')"
  if [ -n "$timers" ]; then
    set_floor=$(awk -v a="$(m cpu-timers)" -v b="$(m cpu-timer-1000)" 'BEGIN { printf "%.3f", a - b }')
    printf '  their timers alone add             %s   (one program running %s ms)\n' "$set_floor" "$timers"
    printf '  the plug-ins against that floor    %sx   (aim: at most 2x, and under 3 %% absolute)\n' \
      "$(awk -v a="$all" -v b="$empty" -v f="$set_floor" 'BEGIN { if (f > 0) printf "%.2f", (a - b) / f; else print "-" }')"
  fi
  printf '  start-up to every window shown: empty bar %s ms, full bar %s ms (medians)\n' "$(m startup-empty)" "$(m startup-all)"
  echo "Share of each plug-in (all minus all-without-it, against the median of all):"
  for p in "${plugins[@]}"; do
    [ -f "$out/cpu-without-$p" ] || continue
    printf '  %-11s %7s\n' "$p" "$(awk -v a="$all" -v b="$(m "cpu-without-$p")" 'BEGIN { printf "%.3f", a - b }')"
  done
fi
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
INNER
chmod +x "$inner"
# shellcheck disable=SC2086
scripts/wine-session --keeper "$bin/session_keeper.exe" -- "$inner" "$bin" "$seconds" "$runs" "$shares" "$cycles" "$settle" "$loads" "$floor" "$timers" $plugins
