#!/usr/bin/env bash
# `make test-windows`: the Windows build under Wine, against simulated modules.
# orvanta-sim (the Linux build's) serves each module on a pseudo-terminal that the Wine
# prefix maps to a COM port ($WINEPREFIX/dosdevices/comN -> /dev/pts/N). Then:
#   1. test_windows.exe: the serial backend (a write to a stopped module included, whose
#      frames are checked here), the WiFi bridge backend on the loopback, the port list,
#      the device-change monitor, the event loop, files and standard input;
#   2. orvanta.exe end to end: ports, info, read coding, a 20 KB upload, Ctrl-C during
#      an upload, info through ser2net as a WiFi bridge (tcp://), --simulate refused;
#      what it prints and writes is compared with the Linux orvanta's against the same
#      module.
# The prefix is made once per build folder (a CI run's clean clone makes it once).
set -euo pipefail
linux_build=$(cd "${1:-build}" && pwd)
win_build=$(cd "${2:-build-windows}" && pwd)
sim="$linux_build/bin/orvanta-sim"
orvanta_linux="$linux_build/bin/orvanta"
orvanta_exe="$win_build/bin/orvanta.exe"
tests_exe="$win_build/bin/test_windows.exe"

# Debian's wine64 alone runs 64-bit programs; the `wine` wrapper asks for wine32.
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

export WINEPREFIX="$win_build/wineprefix"
export WINEARCH=win64
# Quiet, and no window of Wine's own: no debug channels, no offer to install Mono or
# Gecko, no display to show a dialog on.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

work=$(mktemp -d)
pids=()
cleanup() {
  # A stopped module must go on to see its signal.
  for p in "${pids[@]}"; do kill -CONT "$p" 2>/dev/null || true; kill "$p" 2>/dev/null || true; done
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Stopped from outside (Ctrl-C, a CI time-out): the modules and Wine's server go too.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP PIPE

if [ ! -f "$WINEPREFIX/.orvanta-ready" ]; then
  echo "Creating the Wine prefix $WINEPREFIX (once)"
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  {
    "$wine" wineboot --init
    # Windows without a display: Wine's null graphics driver still makes windows (the
    # port monitor's hidden one), where its X11 driver would have none to make them on.
    "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
    # The desktop process wineboot started has no driver: it goes with its server.
    "$wineserver" -k
    "$wineserver" -w
  } >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
  touch "$WINEPREFIX/.orvanta-ready"
fi
# One server for every program below; what it prints goes to a log, not the test's
# output. (It may be running already, the prefix's making having just started it.)
"$wineserver" -p >"$work/wineserver.log" 2>&1 || true

# start_module COMn LOG [orvanta-sim options]: a simulated module behind COMn.
start_module() {
  local com=$1 log=$2
  shift 2
  local link="$WINEPREFIX/dosdevices/${com,,}"
  rm -f "$link"
  "$sim" --link "$link" --log-frames "$@" >"$log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -L "$link" ] && return 0; sleep 0.05; done
  echo "orvanta-sim did not come up behind $com:"; cat "$log"
  exit 1
}
start_module COM9 "$work/com9.log"
start_module COM6 "$work/com6.log" --fault delay=300
start_module COM8 "$work/com8.log" --fault hangup-on=24
start_module COM7 "$work/com7.log" --baud 115200
# COM5's module is stopped: it reads nothing, so the line takes bytes only until its
# pseudo-terminal is full, as a stalled adapter does.
start_module COM5 "$work/com5.log"
stalled=${pids[-1]}
kill -STOP "$stalled"

# start_bridge LINK LOG: ser2net on a free TCP port of 127.0.0.1 in front of the module
# whose pseudo-terminal LINK leads to, as sim/Ser2netBridge starts it for the Linux
# tests; sets bridge_port.
listening() {  # from the kernel's table, so looking does not connect
  awk -v want="0100007F:$(printf '%04X' "$1")" '$2 == want && $4 == "0A" {found = 1} END {exit !found}' /proc/net/tcp
}
start_bridge() {
  local tty config=$work/ser2net.yaml ser2net
  tty=$(readlink -f "$1")
  ser2net=$(PATH="$PATH:/usr/sbin:/sbin" command -v ser2net) || { echo "ser2net is not installed: run make deps"; exit 1; }
  for _ in 1 2 3; do  # a port found free may be taken before ser2net binds it
    bridge_port=$((20000 + RANDOM % 40000))
    grep -qi ":$(printf '%04X' "$bridge_port") " /proc/net/tcp && continue
    printf '%s\n' '%YAML 1.1' '---' 'connection: &bridge' \
      "  accepter: tcp,127.0.0.1,$bridge_port" \
      "  connector: serialdev,$tty,230400n82,local" \
      '  options:' '    kickolduser: true' '    chardelay: false' >"$config"
    "$ser2net" -n -u -c "$config" -P "$work/ser2net.pid" >"$2" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
      listening "$bridge_port" && return 0
      kill -0 "${pids[-1]}" 2>/dev/null || break
      sleep 0.05
    done
  done
  echo "ser2net did not start:"; cat "$2"
  exit 1
}
"$sim" --link "$work/bridged" --log-frames >"$work/bridged.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -L "$work/bridged" ] && break; sleep 0.05; done
start_bridge "$work/bridged" "$work/ser2net.log"

failed=0
ok() { echo "ok   - $1"; }
bad() { echo "FAIL - $1"; failed=1; }
check() {  # check NAME COMMAND...: ok when the command succeeds
  local name=$1
  shift
  if "$@"; then ok "$name"; else bad "$name"; fi
}
last_frame() { grep -- '^<- ' "$1" | tail -n 1; }

echo "== test_windows.exe"
if ORVANTA_TEST_PORT=COM9 ORVANTA_TEST_DELAYED_PORT=COM6 ORVANTA_TEST_HANGUP_PORT=COM8 \
   ORVANTA_TEST_STALLED_PORT=COM5 "$wine" "$tests_exe" --gtest_brief=1; then
  ok "test_windows.exe"
else
  bad "test_windows.exe"
fi
# The stopped module goes on. It gets what had crossed the line before the deadline
# (a pseudo-terminal's reading side keeps 4 KB: 1365 frames of the block, no more), then
# the frame written after the refused block (the fence); nothing the driver still held
# when the write gave up.
kill -CONT "$stalled"
for _ in $(seq 100); do grep -q '^<- A6 01 20' "$work/com5.log" && break; sleep 0.05; done
check "a write past its deadline leaves nothing queued behind it" \
  test "$(grep '^<- ' "$work/com5.log" | tail -n 1)" = "<- A6 01 20" \
  -a "$(grep -c '^<- A6 01 18$' "$work/com5.log")" -le 1365 \
  -a "$(grep -c '^<- ' "$work/com5.log")" = "$(($(grep -c '^<- A6 01 18$' "$work/com5.log") + 1))"

echo "== orvanta.exe under Wine"
cd "$work"
# Wine lists the ports of its own prefix (COM1 -> /dev/ttyS0 at least).
"$wine" "$orvanta_exe" ports >ports.out 2>ports.err && rc=0 || rc=$?
check "ports lists Wine's serial ports" grep -q '^COM1' ports.out

"$wine" "$orvanta_exe" info --port COM9 >info.win 2>info.err && rc=0 || rc=$?
check "info exits 0" test "$rc" = 0
check "info sends the exit frame last" test "$(last_frame com9.log)" = "<- AE 00 55"
"$orvanta_linux" info --port "$WINEPREFIX/dosdevices/com9" >info.linux
check "info prints what the Linux build prints" diff <(grep -v '^Port:' info.win) <(grep -v '^Port:' info.linux)
check "info names the port COM9" grep -qx 'Port:          COM9' info.win

"$wine" "$orvanta_exe" read coding coding.win --port com9 >read.out 2>read.err && rc=0 || rc=$?
check "read coding exits 0" test "$rc" = 0
"$orvanta_linux" read coding coding.linux --port "$WINEPREFIX/dosdevices/com9" >/dev/null
check "read coding writes the record's 16 bytes" test "$(wc -c <coding.win)" = 16
check "read coding writes what the Linux build writes" cmp -s coding.win coding.linux

# 20 KB of a known text; the module checks each 1 KB chunk's sum.
head -c 20480 < <(yes 'Orvanta flash disk image test pattern 0123456789') >img20k.imz
"$wine" "$orvanta_exe" upload 3 img20k.imz --port COM9 >upload.out 2>upload.err && rc=0 || rc=$?
check "a 20 KB upload exits 0" test "$rc" = 0
check "a 20 KB upload ends \"File img20k.imz written\"" grep -qx 'File img20k.imz written' upload.out
check "a 20 KB upload goes out as 20 chunks" test "$(grep -c '^<- A4 ' com9.log)" = 20
check "a 20 KB upload ends with the exit frame" test "$(last_frame com9.log)" = "<- AE 00 55"

# Ctrl-C in the middle of an upload to a module paced at 115200 bit/s (about 10 s for
# 100 KB). Wine turns SIGINT into the console's Ctrl-C event, as a keyboard would.
head -c 102400 /dev/urandom >big.imz
"$wine" "$orvanta_exe" upload 2 big.imz --port COM7 >ctrlc.out 2>ctrlc.err &
upload=$!
for _ in $(seq 100); do grep -q '^<- A4 ' com7.log && break; sleep 0.05; done
sleep 0.5
kill -INT "$upload"
wait "$upload" && rc=0 || rc=$?
check "Ctrl-C ends the upload with status 130" test "$rc" = 130
check "Ctrl-C says the slot holds part of the file" grep -q 'Interrupted while writing big.imz: slot 2 holds only part of it' ctrlc.err
check "Ctrl-C still sends the exit frame" test "$(last_frame com7.log)" = "<- AE 00 55"
check "Ctrl-C came before the end" test "$(grep -c '^<- A4 ' com7.log)" -lt 100

# A WiFi bridge: ser2net in front of a module, reached over Winsock.
bridge="tcp://127.0.0.1:$bridge_port"
"$wine" "$orvanta_exe" info --port "$bridge" --link wifi >tcp.win 2>tcp.err && rc=0 || rc=$?
check "info through a WiFi bridge exits 0" test "$rc" = 0
check "info through a WiFi bridge sends the exit frame last" test "$(last_frame "$work/bridged.log")" = "<- AE 00 55"
"$orvanta_linux" info --port "$bridge" --link wifi >tcp.linux
check "info through a WiFi bridge prints what the Linux build prints" diff tcp.win tcp.linux
check "info through a WiFi bridge names it" grep -qx "Port:          $bridge" tcp.win

"$wine" "$orvanta_exe" info --simulate >sim.out 2>sim.err && rc=0 || rc=$?
check "--simulate is refused with the reason" \
  grep -q 'Cannot start the simulated module: Windows has no pseudo-terminal' sim.err

if [ "$failed" != 0 ]; then
  for f in *.err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done
  echo "make test-windows: FAILED"
  exit 1
fi
echo "make test-windows: all passed"
