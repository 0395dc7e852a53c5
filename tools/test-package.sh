#!/usr/bin/env bash
# Builds the Debian package, checks its contents and metadata, runs the
# validators, installs it, runs the installed programs as a user who cannot
# write to /usr/bin, and removes it again. Run as root (apt-get, setpriv).
# Exits non-zero at the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-package
worksheet_title="TALVERN_Deutsche"
example=(100 15 100 15 .5 20 60 100)
expected_file="100 15 100 15 .5 20 60 100 "

fail() {
  echo "test-package: $*" >&2
  exit 1
}

work=$(mktemp -d)
chmod 0711 "$work" # the other user's home lies inside
installed=no
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ "$installed" = yes ]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq talvern >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# ---------------------------------------------------------------- build

web=${TALVERN_WEB:-ON}
# The page's WebAssembly module does not depend on this build's settings:
# the one ./test.sh built is brought up to date and packaged, not compiled
# a second time.
web_module=()
if [ "$web" = ON ] && [ -f build/web/wasm/CMakeCache.txt ]; then
  web_module=(-DTALVERN_WEB_MODULE_DIR="$PWD/build/web/wasm")
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTALVERN_WEB="$web" "${web_module[@]}" >/dev/null
cmake --build "$build" -j2
rm -f "$build"/talvern_*.deb
(cd "$build" && cpack -G DEB >/dev/null)

version=$(sed -n 's/^project(talvern VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=$PWD/$build/talvern_${version}_amd64.deb
[ -f "$deb" ] || fail "no package $deb"
echo "built $deb"

# ---------------------------------------------------------------- contents

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/files"
with_cli=no
grep -qx /usr/bin/talvern-cli "$work/files" && with_cli=yes
if [ -d cli ] && [ "$with_cli" = no ]; then fail "the package lacks talvern-cli"; fi

expected=(
  /usr/bin/talvern
  /usr/share/applications/talvern.desktop
  /usr/share/metainfo/talvern.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/talvern.svg
  /usr/share/icons/hicolor/48x48/apps/talvern.png
  /usr/share/icons/hicolor/256x256/apps/talvern.png
  /usr/share/man/man1/talvern.1.gz
  /usr/share/doc/talvern/copyright
  /usr/share/doc/talvern/changelog.gz
)
[ "$with_cli" = yes ] && expected+=(/usr/share/man/man1/talvern-cli.1.gz)
# The browser page, unless it was left out (TALVERN_WEB=OFF).
[ "$web" = ON ] && expected+=(/usr/share/talvern/web/talvern.html)
# The sample files the README's and the manual page's examples use; the
# package installs examples/ whole into the documentation folder.
examples=/usr/share/doc/talvern/examples
samples=(README controls.csv covariate_patients.csv kontrollen_excel.csv memory_naming_age_norms.json
         patienten_excel.csv patients.csv)
for sample in "${samples[@]}"; do expected+=("$examples/$sample"); done
for file in "${expected[@]}"; do
  grep -qx "$file" "$work/files" || fail "the package lacks $file"
done

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = talvern ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), not $version"
[ "$(field Architecture)" = amd64 ] || fail "architecture $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ -n "$(field Description)" ] || fail "no description"
for dependency in fonts-liberation qt6-translations-l10n libqt6widgets6 libqt6printsupport6 libqt6svg6; do
  field Depends | grep -q "\b$dependency\b" || fail "Depends lacks $dependency: $(field Depends)"
done
dpkg-deb -x "$deb" "$work/root"
for program in "$work"/root/usr/bin/*; do
  if readelf -S "$program" | grep -q '\.symtab'; then fail "$program is not stripped"; fi
done
for sample in "${samples[@]}"; do
  cmp -s "$work/root$examples/$sample" "examples/$sample" || fail "the packaged $examples/$sample is not examples/$sample"
done
if [ "$web" = ON ]; then
  cmp "$work/root/usr/share/talvern/web/talvern.html" "$build/web/talvern.html" || fail "the packaged page is not the one built"
fi
echo "contents and metadata: ok (talvern-cli packaged: $with_cli, page: $web)"

# ---------------------------------------------------------------- validators

desktop-file-validate "$work/root/usr/share/applications/talvern.desktop"
# Warnings are reported and allowed; an error (E:) fails.
appstreamcli validate --no-net "$work/root/usr/share/metainfo/talvern.metainfo.xml" >"$work/appstream" 2>&1 || true
cat "$work/appstream"
if grep -q '^E:' "$work/appstream"; then fail "appstreamcli found errors"; fi
lintian_status=0
lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || lintian_status=$?
grep -v "running with root privileges" "$work/lintian" || true
[ "$lintian_status" -eq 0 ] || fail "lintian found errors"
echo "validators: ok"

# ---------------------------------------------------------------- install

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
installed=yes
[ -x /usr/bin/talvern ] || fail "/usr/bin/talvern not installed"
if [ "$with_cli" = yes ]; then
  /usr/bin/talvern-cli --help >"$work/help" || fail "talvern-cli --help failed"
  grep -q -- --control "$work/help" || fail "talvern-cli --help does not name --control"
  echo "talvern-cli --help: ok"
fi

# ---------------------------------------------------------------- the desktop program

# A user who cannot write to /usr/bin, with a fresh home of their own.
home=$work/home
mkdir -m 0700 "$home"
chown nobody:nogroup "$home"
as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups
         env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8)
if "${as_user[@]}" test -w /usr/bin; then fail "nobody may write to /usr/bin"; fi

# Xvfb picks a free display and names it on the descriptor given; -ac lets
# the other user connect.
exec 3>"$work/display"
Xvfb -displayfd 3 -ac -nolisten tcp -screen 0 1024x700x24 >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -1 "$work/display")

"${as_user[@]}" DISPLAY="$DISPLAY" /usr/bin/talvern >"$work/talvern.log" 2>&1 &
pids+=($!)
worksheet=$(timeout 20 xdotool search --sync --name "$worksheet_title" | head -1) || fail "no worksheet window"
xdotool windowactivate --sync "$worksheet" 2>/dev/null || true
for value in "${example[@]}"; do
  xdotool type --delay 30 "$value"
  xdotool key Tab
done
# Tab through the radio button and the notes to "Berechnen" and press it.
xdotool key Tab Tab space
timeout 20 xdotool search --sync --name "Results viewer" >/dev/null || fail "no results viewer"

data_file=$home/.local/share/talvern/talvern.txt
for _ in $(seq 50); do [ -f "$data_file" ] && break; sleep 0.1; done
[ -f "$data_file" ] || { cat "$work/talvern.log" >&2; fail "no $data_file"; }
[ "$(cat "$data_file")" = "$expected_file" ] || fail "$data_file holds '$(cat "$data_file")'"
[ "$(stat -c '%U %a' "$home/.local/share/talvern")" = "nobody 700" ] || fail "data folder owner or mode"
[ ! -e /usr/bin/talvern.txt ] || fail "a file was written beside the installed program"
echo "installed program: ok ($data_file)"

# ---------------------------------------------------------------- remove

for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
pids=()
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq talvern >/dev/null
installed=no
[ ! -e /usr/bin/talvern ] || fail "/usr/bin/talvern still there after removal"
echo "test-package: all checks passed"
