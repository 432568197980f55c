#!/usr/bin/env bash
# The Debian package of this build: made by CPack, its contents and control
# fields checked, then installed with dpkg into a scratch root (its own dpkg
# database; the machine's is never touched) where every file must be in
# place and the installed program must answer --version without a display.
# Usage: check_package.sh BUILD_DIR SOURCE_DIR VERSION PROGRAM...
set -euo pipefail
build=$1 source=$2 version=$3
shift 3
programs=("$@")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(echo "$scratch"/out/norvane_"$version"_*.deb)
[ -f "$deb" ] || { echo "FAIL: no package norvane_${version}_*.deb"; ls "$scratch/out"; exit 1; }

# What must be in the package: path and mode.
expected=()
for program in "${programs[@]}"; do
  expected+=("usr/bin/$program 755" "usr/share/man/man1/$program.1.gz 644")
done
expected+=(
  "usr/share/applications/norvane.desktop 644"
  "usr/share/icons/hicolor/scalable/apps/norvane.svg 644"
  "usr/share/doc/norvane/copyright 644"
  "usr/share/doc/norvane/changelog.gz 644"
  "usr/share/lintian/overrides/norvane 644"
)
for size in 16 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/norvane.png 644")
done
while IFS= read -r file; do
  expected+=("usr/share/norvane/sample-school/${file#"$source/examples/sample-school/"} 644")
done < <(find "$source/examples/sample-school" -type f ! -name .gitattributes | sort)
if [ -d "$source/docs/guide" ]; then
  while IFS= read -r file; do
    expected+=("usr/share/doc/norvane/guide/${file#"$source/docs/guide/"} 644")
  done < <(find "$source/docs/guide" -path "$source/docs/guide/scenarios" -prune -o -type f -print | sort)
  expected+=("usr/share/doc-base/norvane.norvane-guide 644")
fi

# The listing: every file expected, with its mode, owned by root, nothing
# outside /usr, no file that is not expected.
dpkg-deb -c "$deb" >"$scratch/listing"
declare -A listed
while read -r mode owner _size _date _time path _rest; do
  path=${path#./}
  [ "$owner" = root/root ] || fail "$path is owned by $owner"
  case $path in usr/*) ;; *) fail "$path lies outside /usr" ;; esac
  case $mode in
    d*) [ "$mode" = drwxr-xr-x ] || fail "folder $path has mode $mode" ;;
    -rwxr-xr-x) listed[$path]=755 ;;
    -rw-r--r--) listed[$path]=644 ;;
    *) fail "$path has mode $mode" ;;
  esac
done <"$scratch/listing"
declare -A wanted
for entry in "${expected[@]}"; do
  path=${entry% *} mode=${entry##* }
  wanted[$path]=1
  [ "${listed[$path]:-missing}" = "$mode" ] || fail "$path: expected mode $mode, listed ${listed[$path]:-missing}"
done
for path in "${!listed[@]}"; do
  [ -n "${wanted[$path]:-}" ] || fail "unexpected file $path"
done

# Control fields: the Qt libraries the programs link, the fonts, a section.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libc6 fonts-ipafont fonts-motoya-l-maruberi qt6-translations-l10n; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "Section is $(dpkg-deb -f "$deb" Section)"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"

# Maintainer scripts: there are none to run (nothing in the package needs one).
dpkg-deb -e "$deb" "$scratch/control"
for script in preinst postinst prerm postrm config; do
  [ ! -e "$scratch/control/$script" ] || fail "unexpected maintainer script $script"
done

# Installed into a scratch root with its own dpkg database.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --log="$scratch/dpkg.log" --force-not-root --force-depends -i "$deb" >"$scratch/dpkg.out" 2>&1 ||
  { cat "$scratch/dpkg.out"; fail "dpkg -i into the scratch root"; }
[ "$(dpkg-query --root="$root" -W -f='${Status}' norvane)" = "install ok installed" ] || fail "not installed in the scratch root"
dpkg --root="$root" --verify norvane || fail "installed files differ from the package's md5sums"
for entry in "${expected[@]}"; do
  path=${entry% *}
  [ -f "$root/$path" ] || fail "not installed: /$path"
done

# The installed files work as files of their kind.
shown=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/norvane" --version) ||
  fail "norvane --version exited with $?"
[ "$shown" = "norvane $version" ] || fail "norvane --version printed '$shown'"
for program in "${programs[@]}"; do
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --help >/dev/null ||
    fail "the installed $program --help exited with $?"
  [[ $(file -b "$root/usr/bin/$program") == *", stripped"* ]] || fail "$program is not stripped"
  gzip -t "$root/usr/share/man/man1/$program.1.gz" || fail "$program.1.gz is no gzip file"
done
gzip -t "$root/usr/share/doc/norvane/changelog.gz" || fail "changelog.gz is no gzip file"
for size in 16 32 48 64 128 256; do
  [[ $(file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/norvane.png") == "PNG image data, $size x $size,"* ]] ||
    fail "the ${size}x${size} icon is not a $size x $size PNG"
done
# Started as the desktop entry starts it, the program works in the folder
# chosen last (remembered in the user's settings), not where it was started.
school=$scratch/school
mkdir -p "$school" "$scratch/config/norvane"
printf '[General]\nwork_folder=%s\n' "$school" >"$scratch/config/norvane/norvane.conf"
(cd "$scratch" && XDG_CONFIG_HOME=$scratch/config QT_QPA_PLATFORM=offscreen exec "$root/usr/bin/norvane" --last-folder) \
  >/dev/null 2>&1 &
started=$!
for _ in $(seq 100); do
  [ "$(readlink "/proc/$started/cwd")" = "$school" ] && break
  sleep 0.1
done
[ "$(readlink "/proc/$started/cwd")" = "$school" ] || fail "norvane --last-folder does not work in the folder chosen last"
kill "$started" 2>/dev/null
wait "$started" 2>/dev/null || true

# The sample school the desktop action copies is installed as it is made.
diff -r -x .gitattributes "$source/examples/sample-school" "$root/usr/share/norvane/sample-school" >/dev/null ||
  fail "the installed sample school differs from examples/sample-school"

entry=$root/usr/share/applications/norvane.desktop
if command -v desktop-file-validate >/dev/null; then
  # Hints are not faults: the entry is in two main categories on purpose.
  complaints=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $complaints"
  grep -v ': hint: ' <<<"$complaints" | grep . && fail "desktop-file-validate complains"
fi
while IFS= read -r exec_line; do
  command=${exec_line#Exec=}
  command=${command%% *}
  [ -x "$root/usr/bin/$command" ] || fail "the desktop entry runs $command, which is not installed"
done < <(grep '^Exec=' "$entry")
grep -qx 'Icon=norvane' "$entry" || fail "the desktop entry names another icon"
grep -qx 'Exec=norvane --sample-school' "$entry" || fail "the desktop entry offers no copy of the sample school"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "ok: $(basename "$deb"), ${#expected[@]} files in place"
