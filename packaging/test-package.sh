#!/usr/bin/env bash
# Checks the .deb that `make package` built: its fields and Depends, the paths it installs,
# the desktop entry and AppStream metadata (validated), the man pages, and the programs and
# the completion run from the unpacked package. test-package.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
id=com.orvanta_display.orvanta_shell
fail=0
bad() { echo "FAIL: $*" >&2; fail=1; }

shopt -s nullglob
debs=("$build"/package/orvanta_*.deb)
[[ ${#debs[@]} -eq 1 ]] || { echo "FAIL: expected one package in $build/package, found ${#debs[@]}" >&2; exit 1; }
deb=${debs[0]}
echo "== $deb"

# Control fields: Depends computed from the programs' libraries.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == orvanta ]] || bad "Package is '$(field Package)'"
[[ $(field Maintainer) == *"<"*"@"*">" ]] || bad "Maintainer is '$(field Maintainer)'"
[[ -n $(field Description) ]] || bad "no Description"
depends=$(field Depends)
for lib in libc6 libstdc++6 libudev1 libqt6widgets6 libqt6gui6 libqt6core6; do
  [[ $depends == *"$lib "* || $depends == *"$lib," || $depends == *"$lib" ]] || bad "Depends lacks $lib: $depends"
done
echo "Depends: $depends"

# Paths: everything the issue promised, and nothing outside /usr.
listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in ./usr/bin/orvanta-shell ./usr/bin/orvanta ./usr/bin/orvanta-sim \
    ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/icons/hicolor/48x48/apps/$id.png \
    ./usr/share/icons/hicolor/64x64/apps/$id.png ./usr/share/icons/hicolor/128x128/apps/$id.png \
    ./usr/share/icons/hicolor/256x256/apps/$id.png \
    ./usr/share/man/man1/orvanta.1.gz ./usr/share/man/man1/orvanta-shell.1.gz ./usr/share/man/man1/orvanta-sim.1.gz \
    ./usr/share/bash-completion/completions/orvanta; do
  grep -qxF "$path" <<<"$listing" || bad "the package lacks $path"
done
outside=$(grep -v -e '^\./$' -e '^\./usr/' <<<"$listing" || true)
[[ -z $outside ]] || bad "paths outside /usr: $outside"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

desktop-file-validate "$root/usr/share/applications/$id.desktop" || bad "desktop-file-validate"
# Pedantic: even hints count.
report=$(appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$id.metainfo.xml" 2>&1) ||
  bad "appstreamcli validate"
grep -E '^[EWIP]: ' <<<"$report" && bad "appstreamcli has remarks"
# The newest release entry is this version (a new version needs its release entry).
release=$(grep -oE '<release version="[^"]+"' "$root/usr/share/metainfo/$id.metainfo.xml" | head -1 | cut -d'"' -f2)
version=$(field Version)
[[ $release == "${version%-*}" ]] || bad "newest AppStream release is $release, the package is $version"
# The entry starts a program and names an icon the package brings.
grep -qx "Exec=orvanta-shell" "$root/usr/share/applications/$id.desktop" || bad "desktop entry's Exec"
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || bad "desktop entry's Icon"

# Programs are stripped and answer --help from the unpacked tree without a display.
for p in orvanta-shell orvanta orvanta-sim; do
  bin=$root/usr/bin/$p
  readelf -S "$bin" | grep -q '\.debug_info' && bad "$p is not stripped"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin" --help 2>&1) || bad "$p --help failed: $out"
  [[ $out == *"usage: $p"* || $out == *"Usage: $p"* ]] || bad "$p --help says: $out"
done

# Man pages: valid roff, with the dialout command and each orvanta command's details.
for p in orvanta-shell orvanta orvanta-sim; do
  page=$root/usr/share/man/man1/$p.1.gz
  warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1) || bad "groff failed on $p.1"
  [[ -z $warnings ]] || bad "$p.1: $warnings"
done
for p in orvanta-shell orvanta; do
  zcat "$root/usr/share/man/man1/$p.1.gz" | grep -qF 'sudo usermod \-aG dialout $USER' ||
    bad "$p.1 lacks the dialout command"
done
for c in ports info backup restore read write upload upload-all db; do
  zcat "$root/usr/share/man/man1/orvanta.1.gz" | grep -qx ".SS $c" || bad "orvanta.1 lacks the command $c"
done

bash "$here/check-completion.sh" "$root/usr/bin/orvanta" "$root/usr/share/bash-completion/completions/orvanta" ||
  bad "bash completion"

[[ $fail -eq 0 ]] && echo "Package checks passed: $deb"
exit $fail
