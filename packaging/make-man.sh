#!/usr/bin/env bash
# Writes a program's man page (gzipped) from its own --help, so the page says what the
# program says. Run by the build: make-man.sh PROGRAM OUTPUT.1.gz VERSION
# For orvanta, each command's own --help becomes a subsection of "COMMAND DETAILS".
set -euo pipefail
program=$1 out=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Help must come without a display: the page is made on build machines without one.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@"; }

# Help text as roff that keeps its lines: backslashes escaped, no line read as a request.
verbatim() { sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

includes=()
case $name in
  orvanta-shell) summary="configure and service the Orvanta display module"
                 includes=("$here/man/serial-access.h2m" "$here/man/orvanta-shell.h2m") ;;
  orvanta)       summary="drive the Orvanta display module from the command line"
                 includes=("$here/man/serial-access.h2m" "$here/man/orvanta.h2m")
                 {
                   echo "[COMMAND DETAILS]"
                   # The command names are the first word of each line of the "Commands:" block.
                   run --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }' |
                     while read -r cmd; do
                       echo ".SS $cmd"
                       echo ".nf"
                       run "$cmd" --help | verbatim
                       echo ".fi"
                     done
                 } > "$work/commands.h2m"
                 includes+=("$work/commands.h2m") ;;
  orvanta-sim)   summary="simulated Orvanta display module on a pseudo-terminal"
                 includes=("$here/man/orvanta-sim.h2m") ;;
  *) echo "make-man.sh: no page for $name" >&2; exit 2 ;;
esac

args=()
for f in "${includes[@]}"; do args+=(--include="$f"); done
# help2man runs the program by path; give it one that runs without a display.
cat > "$work/$name" <<WRAP
#!/bin/sh
exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "\$@"
WRAP
chmod +x "$work/$name"
help2man --no-info --no-discard-stderr --section=1 --name="$summary" \
  --version-string="$version" --source="Orvanta Shell" --manual="User Commands" \
  "${args[@]}" --output="$work/$name.1" "$work/$name"
gzip -9nc "$work/$name.1" > "$out.tmp"
mv "$out.tmp" "$out"
