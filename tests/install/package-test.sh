#!/usr/bin/env bash
# The Debian package, made from a build folder and tried the way a player's machine gets it.
#   package-test.sh make BUILD_DIR OUT_DIR           makes the package into OUT_DIR (cpack, as make deb)
#   package-test.sh install OUT_DIR SCENARIO ROOTS…  installs it with dpkg -i into a temporary root,
#       checks what it declares and carries, that the installed program names none of the ROOTS
#       (the source and build folders) and runs --version, --validate and SCENARIO from games/,
#       then removes it with dpkg --purge
#   package-test.sh lint OUT_DIR                     lintian on it: no error and no warning
#   package-test.sh clean OUT_DIR                    removes OUT_DIR
# Exit 77 (skipped) when a tool a step needs is missing (scripts/install-deps installs them).
set -euo pipefail
step=$1
shift
fail() { echo "package test: $*" >&2; exit 1; }
need() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is not installed; skipped"
      exit 77
    fi
  done
}
the_deb() {
  local deb
  deb=$(ls "$1"/lanesplitter_*.deb 2>/dev/null | head -n1) || true
  [ -n "$deb" ] || fail "no package in $1 (the package test that makes it did not run or failed)"
  echo "$deb"
}

case $step in
make)
  need cpack dpkg-deb dpkg-shlibdeps
  build=$(cd "$1" && pwd)
  out=$2
  rm -rf "$out"
  mkdir -p "$out"
  # Installing writes install_manifest.txt into the build folder; the folder is left as it was found.
  manifest=$build/install_manifest.txt
  [ -f "$manifest" ] && cp -p "$manifest" "$out/manifest.before"
  restore() { if [ -f "$out/manifest.before" ]; then mv "$out/manifest.before" "$manifest"; else rm -f "$manifest"; fi; }
  trap restore EXIT
  if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out/cpack" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    fail "cpack failed"
  fi
  mv "$out"/cpack/lanesplitter_*.deb "$out/"
  rm -rf "$out/cpack"
  deb=$(the_deb "$out")
  echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
  ;;

install)
  need dpkg dpkg-deb dpkg-query
  deb=$(the_deb "$1")
  scenario=$2
  shift 2
  roots=("$@")
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/lanesplitter-package.XXXXXX")
  root=$tmp/root
  installed=0
  cleanup() {
    if [ "$installed" = 1 ]; then dpkg --root="$root" --log=/dev/null --force-not-root --purge lanesplitter >/dev/null 2>&1 || true; fi
    rm -rf "$tmp"
  }
  trap cleanup EXIT

  # What it declares: the shared libraries' packages, the CJK font, the GL loaders.
  depends=$(dpkg-deb --field "$deb" Depends)
  echo "Depends: $depends"
  for wanted in fonts-wqy-microhei libsdl2-2.0-0 libsqlite3-0 libgl1 libegl1; do
    [[ ",$depends," == *", $wanted"[\ ,]* || "$depends" == "$wanted"[\ ,]* ]] || fail "Depends lacks $wanted"
  done
  # What it carries: the game in games/ with its data in share/games/, and what desktops read where
  # they look for it.
  contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
  for path in ./usr/games/lanesplitter ./usr/share/games/lanesplitter/scenes/build.json \
      ./usr/share/applications/org.lanesplitter.LaneSplitter.desktop \
      ./usr/share/metainfo/org.lanesplitter.LaneSplitter.metainfo.xml \
      ./usr/share/icons/hicolor/48x48/apps/org.lanesplitter.LaneSplitter.png \
      ./usr/share/icons/hicolor/scalable/apps/org.lanesplitter.LaneSplitter.svg \
      ./usr/share/man/man6/lanesplitter.6.gz \
      ./usr/share/doc/lanesplitter/copyright ./usr/share/doc/lanesplitter/changelog.gz; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
  done
  if grep -q '^./usr/share/games/lanesplitter/tools' <<<"$contents"; then fail "the package carries the developer tools"; fi
  if grep -q '^./usr/bin/' <<<"$contents"; then fail "the package puts a program in /usr/bin, not /usr/games"; fi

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

  # dpkg -i into a root of its own with an empty package database: the dependencies were checked
  # against this machine's above, so the root's empty database is told not to mind them.
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
  touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
  if ! dpkg --root="$root" --log=/dev/null --force-not-root --force-depends --install "$deb" >"$tmp/dpkg.log" 2>&1; then
    cat "$tmp/dpkg.log"
    fail "dpkg --install failed"
  fi
  installed=1
  dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}\n' lanesplitter | grep -q 'install ok installed' ||
    fail "dpkg does not list the package as installed"
  game=$root/usr/games/lanesplitter

  # Nothing of the machine it was built on: the program is the same wherever it is built.
  for r in "${roots[@]}"; do
    if strings -a "$game" | grep -F -- "$r"; then fail "the installed program names the build machine's folder $r"; fi
  done

  # The installed copy runs on its own data, not the source tree's.
  version=$("$game" --version)
  echo "$version"
  grep -q "^lanesplitter [0-9][0-9.]* (commit " <<<"$version" || fail "--version does not name the version and commit"
  grep -qxF "data: $root/usr/share/games/lanesplitter" <<<"$version" || fail "the installed game does not use its installed data"
  "$game" --validate || fail "--validate failed on the installed data"
  "$game" --headless --scenario "$scenario" || fail "the scenario failed in the installed game"

  dpkg --root="$root" --log=/dev/null --force-not-root --purge lanesplitter >/dev/null 2>&1 || fail "dpkg --purge failed"
  installed=0
  [ ! -e "$game" ] || fail "the game is still there after dpkg --purge"
  echo "package test: installed with dpkg, ran from games/ and purged"
  ;;

lint)
  need lintian
  deb=$(the_deb "$1")
  # Root may run it; it says it would rather not, which is no finding.
  report=$(lintian --fail-on none --info "$deb" 2>&1 | grep -v '^running with root privileges' || true)
  [ -z "$report" ] || echo "$report"
  if grep -qE '^[EW]: ' <<<"$report"; then fail "lintian finds errors or warnings"; fi
  echo "lintian: no errors or warnings"
  ;;

clean)
  rm -rf "$1"
  ;;

*)
  fail "unknown step $step"
  ;;
esac
