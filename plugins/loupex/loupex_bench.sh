#!/bin/sh
# What the magnifier costs the bar, measured from /proc: CPU of the bar process plus the
# session's wineserver, for the bar alone and the bar with loupex.dll, with the pointer at rest
# and with it moving (walked every 10 ms by loupex_bench.exe). A bare 100 x 25 window repainted
# from the screen every 10 ms is measured the same way as the yardstick for the moving case.
# Ends with the paint timings of a 400 x 300 zoom-6 view.
#   BUILD_DIR=build-x plugins/loupex/loupex_bench.sh [SECONDS]     (default 30; build first)
set -eu
cd "$(dirname "$0")/../.."
root=${BUILD_DIR:-build}
case $root in /*) ;; *) root=$PWD/$root ;; esac
bin=$root/x64/bin
seconds=${1:-30}
for f in quarnbar.exe loupex.dll loupex_bench.exe session_keeper.exe; do
  [ -f "$bin/$f" ] || { echo "loupex_bench: $bin/$f is missing; run scripts/build first" >&2; exit 1; }
done

inner=$(mktemp /tmp/loupex-bench.XXXXXX)
trap 'rm -f "$inner"' EXIT
cat > "$inner" <<'INNER'
#!/bin/bash
set -u
bin=$1 seconds=$2
wine=/usr/lib/wine/wine64
hz=$(getconf CLK_TCK)

# The session's own wineserver: the one working in this prefix's server folder.
server_dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
server=""
for p in $(pgrep wineserver); do
  case $(readlink "/proc/$p/cwd" 2>/dev/null) in */"$server_dir") server=$p ;; esac
done
[ -n "$server" ] || { echo "loupex_bench: no wineserver for this session" >&2; exit 1; }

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
  awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", d * 100 / (hz * s) }'
}
start_bar() {  # list file -> pid
  $wine "$bin/quarnbar.exe" /list "Z:$(printf '%s' "$1" | tr '/' '\\')" </dev/null >/dev/null 2>&1 &
  echo $!
}
stop_bar() {
  $wine taskkill /im quarnbar.exe </dev/null >/dev/null 2>&1
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
walk() { $wine "$bin/loupex_bench.exe" walk "$1" </dev/null >/dev/null 2>&1; }

lists=$(mktemp -d)
: > "$lists/bare.lst"
printf 'loupex.dll\r\n' > "$lists/loupex.lst"
declare -A rest moving
for kind in bare loupex; do
  bar=$(start_bar "$lists/$kind.lst")
  sleep 5
  $wine "$bin/loupex_bench.exe" walk 0 </dev/null >/dev/null 2>&1  # park the pointer
  rest[$kind]=$(measure "$bar" "$server")
  walk $((seconds + 2)) &
  walker=$!
  sleep 1
  moving[$kind]=$(measure "$bar" "$server")
  wait $walker
  stop_bar "$bar"
done
walk $((seconds + 2)) &
walker=$!
sleep 1
walk_only=$(measure "$server")
wait $walker
$wine "$bin/loupex_bench.exe" reference $((seconds + 3)) </dev/null >/dev/null 2>&1 &
ref=$!
walk $((seconds + 2)) &
walker=$!
sleep 1
reference=$(measure "$ref" "$server")
wait $walker
wait $ref
rm -rf "$lists"

echo "CPU, % of one core, bar process + wineserver, ${seconds} s each"
printf '  pointer at rest:  bar alone %s, with loupex %s, loupex adds %s (target under 1)\n' \
  "${rest[bare]}" "${rest[loupex]}" "$(awk -v a="${rest[loupex]}" -v b="${rest[bare]}" 'BEGIN{printf "%.2f", a-b}')"
printf '  pointer moving:   bar alone %s, with loupex %s, loupex adds %s\n' \
  "${moving[bare]}" "${moving[loupex]}" "$(awk -v a="${moving[loupex]}" -v b="${moving[bare]}" 'BEGIN{printf "%.2f", a-b}')"
printf '  yardstick:        bare 100x25 repaint every 10 ms %s (walk alone %s), costs %s\n' \
  "$reference" "$walk_only" "$(awk -v a="$reference" -v b="$walk_only" 'BEGIN{printf "%.2f", a-b}')"
echo "Paint timings:"
$wine "$bin/loupex_bench.exe" paint </dev/null 2>/dev/null | tr -d '\r' | sed 's/^/  /'
INNER
chmod +x "$inner"
exec scripts/wine-session --keeper "$bin/session_keeper.exe" -- "$inner" "$bin" "$seconds"
