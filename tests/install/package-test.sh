#!/usr/bin/env bash
# package-test.sh BUILD_DIR SCENARIO
# Makes the Debian package from the build folder, installs it, starts the installed game (--version,
# --validate, SCENARIO headless), then removes it. Installs into a temporary root (dpkg-deb -x) and
# checks that every dependency the package names is satisfied on this machine; with
# LS_PACKAGE_TEST_DPKG=1 and as root (a throwaway CI machine) it uses dpkg --install and --purge instead.
# Exit 77 (skipped) when the Debian tools are missing.
set -euo pipefail
build=$(cd "$1" && pwd)
scenario=$2

for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-query; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed; skipped"
    exit 77
  fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/lanesplitter-package.XXXXXX")
installed_with_dpkg=0
# Installing writes install_manifest.txt into the build folder; the folder is left as it was found.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp -p "$manifest" "$tmp/manifest.before"
cleanup() {
  if [ "$installed_with_dpkg" = 1 ]; then dpkg --purge lanesplitter >/dev/null || true; fi
  if [ -f "$tmp/manifest.before" ]; then cp -p "$tmp/manifest.before" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "package test: $*" >&2; exit 1; }

# 1. The package, as make deb builds it.
start=$(date +%s%N)
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  fail "cpack failed"
fi
deb=$(ls "$tmp"/out/lanesplitter_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# 2. What it declares: the shared libraries' packages, the CJK font, the GL loaders.
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for wanted in fonts-wqy-microhei libsdl2-2.0-0 libsqlite3-0 libgl1 libegl1; do
  [[ ",$depends," == *", $wanted"[\ ,]* || "$depends" == "$wanted"[\ ,]* ]] || fail "Depends lacks $wanted"
done
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for path in ./usr/bin/lanesplitter ./usr/share/lanesplitter/scenes/build.json \
    ./usr/share/applications/org.lanesplitter.LaneSplitter.desktop \
    ./usr/share/metainfo/org.lanesplitter.LaneSplitter.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/org.lanesplitter.LaneSplitter.png \
    ./usr/share/icons/hicolor/scalable/apps/org.lanesplitter.LaneSplitter.svg; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
if grep -q '^./usr/share/lanesplitter/tools' <<<"$contents"; then fail "the package carries the developer tools"; fi

# Every dependency holds on this machine: some alternative of each is installed at a version that fits.
satisfied() {  # "name (op version)"
  local name op version have
  name=$(sed -E 's/^ *([^ (]+).*/\1/' <<<"$1")
  have=$(dpkg-query -W -f='${Status}|${Version}' "$name" 2>/dev/null | grep '^install ok installed|' | cut -d'|' -f2) || return 1
  [ -n "$have" ] || return 1
  if [[ "$1" =~ \(([<>=]+)\ *([^\)]+)\) ]]; then
    op=${BASH_REMATCH[1]}; version=${BASH_REMATCH[2]}
    case $op in '>=') op=ge ;; '<=') op=le ;; '>>') op=gt ;; '<<') op=lt ;; '=') op=eq ;; esac
    dpkg --compare-versions "$have" "$op" "$version" || return 1
  fi
}
IFS=',' read -ra items <<<"$depends"
for item in "${items[@]}"; do
  ok=0
  IFS='|' read -ra alternatives <<<"$item"
  for alt in "${alternatives[@]}"; do satisfied "$alt" && ok=1 && break; done
  [ "$ok" = 1 ] || fail "the dependency \"${item# }\" is not satisfied here"
done

# 3. Install.
if [ "${LS_PACKAGE_TEST_DPKG:-0}" = 1 ] && [ "$(id -u)" = 0 ]; then
  dpkg --install "$deb" >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "dpkg --install failed"; }
  installed_with_dpkg=1
  prefix=/usr
else
  dpkg-deb -x "$deb" "$tmp/root"
  prefix=$tmp/root/usr
fi
game=$prefix/bin/lanesplitter

# 4. The installed copy runs on its own data, not the source tree's.
version=$("$game" --version)
echo "$version"
grep -q "^lanesplitter [0-9][0-9.]* (commit " <<<"$version" || fail "--version does not name the version and commit"
grep -qxF "data: $prefix/share/lanesplitter" <<<"$version" || fail "the installed game does not use its installed data"
"$game" --validate || fail "--validate failed on the installed data"
"$game" --headless --scenario "$scenario" || fail "the scenario failed in the installed game"

# 5. Remove (the trap purges or deletes the root).
ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "package test: made, installed and ran in $((ms / 1000)).$(printf %03d $((ms % 1000))) s; removing"
