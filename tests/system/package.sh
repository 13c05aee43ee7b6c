#!/usr/bin/env bash
# The Debian package, built from debian/ by dpkg-buildpackage (through
# scripts/build-deb, without its checks, which the suite runs itself) from a
# copy of the source tree into a temporary folder: its files, its
# dependencies, a valid desktop entry whose icon and window class match,
# AppStream metadata, manual page and copyright file that their checkers
# accept, source and binary packages that lintian passes; installed by dpkg
# into a folder of its own, against this machine's installed packages, it
# starts through its bin/ symlink, keeps its pictures in its own folder and
# leaves nothing behind once removed.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"

for tool in dpkg-buildpackage dpkg-deb desktop-file-validate git; do
  command -v "$tool" >/dev/null 2>&1 || x11_fail "$tool is not installed"
done
[ -d "${RUMOKA_SOURCE_DIR:-}" ] || x11_fail "RUMOKA_SOURCE_DIR does not name the source folder"
(cd "$RUMOKA_SOURCE_DIR" && dpkg-checkbuilddeps) 2>&1 || x11_fail "the build dependencies are missing (scripts/setup-deps installs them)"

x11_setup
out="$x11_tmp/package"
# Under a strict umask, which must not leak into the package's permissions.
(umask 077 && DEB_BUILD_OPTIONS="nocheck parallel=4" "$RUMOKA_SOURCE_DIR/scripts/build-deb" "$out") \
  >"$x11_tmp/build.log" 2>&1 || x11_fail "the package build failed: $(tail -n 30 "$x11_tmp/build.log")"
debs=("$out"/rumoka-calc_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || x11_fail "the build made no single rumoka-calc_*.deb"
deb=${debs[0]}
[ -f "$out"/rumoka-calc_*.dsc ] || x11_fail "the build made no source package"

# Contents: exactly the program's files, nothing from the tests or tools.
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)
expected=$(sort <<'LIST'
./usr/bin/rumoka-calc
./usr/lib/rumoka-calc/QOBAG01.bmp
./usr/lib/rumoka-calc/rumoka-calc
./usr/lib/rumoka-calc/translations/rumoka-calc_ja.qm
./usr/share/applications/io.github.rumoka_calc.rumoka_calc.desktop
./usr/share/doc/rumoka-calc/changelog.Debian.gz
./usr/share/doc/rumoka-calc/copyright
./usr/share/icons/hicolor/32x32/apps/rumoka-calc.png
./usr/share/icons/hicolor/scalable/apps/rumoka-calc.svg
./usr/share/man/ja/man1/rumoka-calc.1.gz
./usr/share/man/man1/rumoka-calc.1.gz
./usr/share/lintian/overrides/rumoka-calc
./usr/share/metainfo/io.github.rumoka_calc.rumoka_calc.metainfo.xml
LIST
)
[ "$files" = "$expected" ] || x11_fail "package files differ:
$(diff <(echo "$expected") <(echo "$files") || true)"
grep -Eq '^lrwxrwxrwx .* \./usr/bin/rumoka-calc -> \.\./lib/rumoka-calc/rumoka-calc$' <<<"$listing" ||
  x11_fail "usr/bin/rumoka-calc is not a relative link to the program"
grep -Eq '^-rwxr-xr-x .* \./usr/lib/rumoka-calc/rumoka-calc$' <<<"$listing" || x11_fail "the program is not executable"
# Folders 0755 and the other files 0644, all owned by root.
odd=$(awk '$2 != "root/root" || ($1 ~ /^d/ && $1 != "drwxr-xr-x") ||
  ($1 ~ /^-/ && $1 != "-rw-r--r--" && $6 != "./usr/lib/rumoka-calc/rumoka-calc")' <<<"$listing")
[ -z "$odd" ] || x11_fail "unusual owners or permissions:
$odd"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = rumoka-calc ] || x11_fail "package name is '$(field Package)'"
[ "$(field Section)" = utils ] || x11_fail "section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || x11_fail "no maintainer"
[ -n "$(field Description)" ] || x11_fail "no description"
depends=$(field Depends)
# The libraries under the names of the release that built the package:
# Debian 13 added t64 to those whose ABI changed with a 64-bit time_t
# (libqt6core6t64).
for package in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins libjpeg62-turbo libxkbcommon0 \
  libxkbcommon-x11-0 fonts-liberation fonts-ipafont-gothic; do
  # Debian 13 renamed some libraries for 64-bit time (libqt6core6t64).
  grep -Eq "(^|, )$package(t64)?( \(|,|$)" <<<"$depends" || x11_fail "Depends lacks $package: $depends"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qx './postrm' || x11_fail "no postrm in the package"
recommends=$(field Recommends)
for package in qt6-wayland qt6-translations-l10n; do
  grep -Eq "(^|, )$package( \(|,|$)" <<<"$recommends" || x11_fail "Recommends lacks $package: $recommends"
done

# Installed by dpkg into a folder of its own, with a copy of this machine's
# package database: dpkg refuses it if a dependency is not installed here or
# a file is another package's. Triggers of other packages (the menu, the
# icons) are not run in that folder.
root="$x11_tmp/root"
admin="$x11_tmp/dpkg"
mkdir -p "$root" "$admin/info" "$admin/updates" "$admin/triggers"
cp /var/lib/dpkg/status "$admin/status"
find /var/lib/dpkg/info -maxdepth 1 -name '*.list' -exec cp -t "$admin/info" {} +
pkg_dpkg() { dpkg --admindir="$admin" --instdir="$root" --no-triggers --force-not-root "$@"; }
pkg_dpkg -i "$deb" >"$x11_tmp/dpkg.log" 2>&1 || x11_fail "dpkg does not install the package: $(cat "$x11_tmp/dpkg.log")"
app_id=io.github.rumoka_calc.rumoka_calc
desktop="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || x11_fail "desktop-file-validate rejects the desktop entry"
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Name)" = "るもか電卓" ] || x11_fail "Name is '$(key Name)'"
[ "$(key Exec)" = rumoka-calc ] || x11_fail "Exec is '$(key Exec)', not the launcher in bin/"
[ "$(key Terminal)" = false ] || x11_fail "Terminal is not false"
[ "$(key Categories)" = "Utility;Calculator;" ] || x11_fail "Categories are '$(key Categories)'"
# In the desktop's language: Japanese beside the English.
for name in Name GenericName Comment Keywords; do
  [ -n "$(key "$name")" ] && [ -n "$(key "$name\[ja\]")" ] || x11_fail "the desktop entry lacks $name or $name[ja]"
done
icon=$(key Icon)
for file in "$root/usr/share/icons/hicolor/32x32/apps/$icon.png" \
  "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg"; do
  [ -f "$file" ] || x11_fail "no icon $file for Icon=$icon"
done

# The 32 x 32 icon is the window's own, pixel for pixel; the scalable one
# draws the same picture (only the rounded sun, cloud and hills may differ).
if command -v compare >/dev/null 2>&1; then
  png="$root/usr/share/icons/hicolor/32x32/apps/$icon.png"
  [ "$(identify -format '%wx%h' "$png")" = 32x32 ] || x11_fail "the PNG icon is not 32x32"
  # The count of differing pixels comes first; ImageMagick 7.1.2 (unstable)
  # adds the normalised figure after it in brackets.
  differ=$(compare -metric AE "$RUMOKA_SOURCE_DIR/ui/icon.xpm" "$png" null: 2>&1 || true)
  differ=${differ%% *}
  [ "$differ" = 0 ] || x11_fail "the PNG icon differs from ui/icon.xpm in $differ pixels"
  if command -v rsvg-convert >/dev/null 2>&1; then
    rsvg-convert -w 32 -h 32 "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" -o "$x11_tmp/svg32.png" ||
      x11_fail "the SVG icon does not render"
    differ=$(compare -metric AE -fuzz 10% "$png" "$x11_tmp/svg32.png" null: 2>&1 || true)
    differ=${differ%% *}
    # A fraction there on ImageMagick 7.1.2.
    [[ $differ =~ ^[0-9]+(\.[0-9]+)?$ ]] && awk -v d="$differ" 'BEGIN { exit !(d <= 40) }' ||
      x11_fail "the SVG icon at 32x32 differs from the PNG in $differ pixels"
  fi
fi

# The AppStream metadata names the desktop entry and the launcher, and
# passes the validator's strictest level.
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
python3 - "$metainfo" "$app_id" <<'PY' || x11_fail "the metainfo does not name the entry and the launcher"
import sys, xml.etree.ElementTree as ET
root, app_id = ET.parse(sys.argv[1]).getroot(), sys.argv[2]
assert root.findtext("id") == app_id, root.findtext("id")
assert root.find("launchable[@type='desktop-id']").text == app_id + ".desktop"
assert root.findtext("provides/binary") == "rumoka-calc"
assert root.find("releases/release[@version='1.0.0']/description/p") is not None
assert root.findtext("developer/name") and root.find("url[@type='homepage']") is not None
assert root.findtext("translation[@type='qt']") == "rumoka-calc"
# Japanese beside the English: the name, the summary, and each paragraph and
# item of the description.
LANG = "{http://www.w3.org/XML/1998/namespace}lang"
for tag in ("name", "summary"):
    assert [e.get(LANG) for e in root.findall(tag)] == [None, "ja"], tag
texts = [e for e in root.find("description") if e.tag == "p"] + root.findall("description/ul/li")
assert texts and sum(e.get(LANG) == "ja" for e in texts) * 2 == len(texts), "description"
PY
if command -v appstreamcli >/dev/null 2>&1; then
  # The whole tree (the metainfo with its file name, the desktop entry, the
  # icon); any remark, pedantic ones included, fails.
  report=$(appstreamcli validate-tree --pedantic --no-net --no-color "$root" 2>&1) ||
    x11_fail "appstreamcli rejects the metainfo: $report"
  remarks=$(grep -E '^ *[EWIP]:' <<<"$report" || true)
  # AppStream before 1.0 (Debian 12's 0.16) does not know <developer>, which
  # replaced <developer_name> in 1.0; it only remarks on it.
  if [[ "$(appstreamcli --version)" == *"version: 0."* ]]; then
    remarks=$(grep -vE '^ *I: [^ ]+ unknown-tag developer$' <<<"$remarks" || true)
  fi
  [ -z "$remarks" ] || x11_fail "appstreamcli remarks on the metainfo: $report"
else
  echo "not checked: appstreamcli is not installed (Debian package appstream)"
fi

# The manual pages, English and Japanese: compressed, and clean for mandoc
# down to style remarks. mandoc measures a line in bytes of its escaped form,
# eight for each Japanese character: that remark says nothing of the
# Japanese page. man (groff) formats both without a warning that lintian
# counts.
for man_page in "$root/usr/share/man/man1/rumoka-calc.1.gz" "$root/usr/share/man/ja/man1/rumoka-calc.1.gz"; do
  gzip -t "$man_page" || x11_fail "$man_page is not a valid gzip file"
  zcat "$man_page" | grep -q '^\.TH RUMOKA-CALC 1 ' || x11_fail "$man_page has no .TH line for section 1"
  if command -v mandoc >/dev/null 2>&1; then
    report=$(zcat "$man_page" | mandoc -Tlint -W style 2>&1) || true
    [[ $man_page != */ja/* ]] || report=$(grep -v 'STYLE: input text line longer than 80 bytes' <<<"$report" || true)
    [ -z "$report" ] || x11_fail "mandoc remarks on $man_page: $report"
  else
    echo "not checked: mandoc is not installed (Debian package mandoc)"
  fi
  if command -v man >/dev/null 2>&1; then
    report=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man_page" 2>&1 >/dev/null |
      grep -vE "warning \[.*\]: (cannot adjust line|can't break line)" || true)
    [ -z "$report" ] || x11_fail "groff remarks on $man_page: $report"
  fi
done
# The Japanese page in Japanese, with groff's Japanese line breaking.
ja_text=$(zcat "$root/usr/share/man/ja/man1/rumoka-calc.1.gz" | preconv | groff -man -Tutf8 -P-cbou 2>/dev/null)
# Japanese may break a line between any two characters, and groff 1.24
# (unstable) does so inside the name: it is looked for across line ends.
grep -q '^名前$' <<<"$ja_text" && tr -d ' \n' <<<"$ja_text" | grep -q 'るもか電卓' ||
  x11_fail "the Japanese manual page has no Japanese NAME section"
# The page's width is judged where groff fills Japanese lines to the page:
# groff 1.24 (unstable) fills them past it by itself, and centres its header
# two columns too wide, on the same page that groff 1.22 and 1.23 keep
# within 80 columns.
groff_version=$(groff --version 2>/dev/null | sed -n '1s/.* \([0-9][0-9.]*\)$/\1/p')
if [ -n "$groff_version" ] && [ "$(printf '%s\n' 1.24 "$groff_version" | sort -V | head -n 1)" != 1.24 ]; then
  long=$(python3 -c '
import sys, unicodedata
for line in sys.stdin.read().splitlines():
    if sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line) > 80:
        print(line)' <<<"$ja_text")
  [ -z "$long" ] || x11_fail "the Japanese manual page has lines wider than the page: $long"
else
  echo "not checked: the Japanese page's width under groff $groff_version"
fi

# The copyright file is machine-readable and carries the licence of LICENSE
# word for word.
copyright="$root/usr/share/doc/rumoka-calc/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  x11_fail "the copyright file is not in the machine-readable format"
words() { tr -s ' \n' '\n\n' | grep -v '^\.\?$'; }
licence=$(sed -n '/^License: Expat$/,/^$/{/^ /p}' "$copyright" | sed '/^ Permission/,$!d' | words)
[ -n "$licence" ] && [ "$licence" = "$(sed -n '/^Permission/,$p' "$RUMOKA_SOURCE_DIR/LICENSE" | words)" ] ||
  x11_fail "the copyright file's Expat text differs from LICENSE"

# lintian, on the source and binary packages: no errors and no warnings.
# Its remarks below that (the default picture under usr/lib, where the
# program looks for it) are shown, not failed on.
if command -v lintian >/dev/null 2>&1; then
  # Exit status 1 only says that something was found; more is lintian's own failure.
  status=0
  report=$(lintian --no-cfg --display-level '>=pedantic' "$out"/rumoka-calc_*.changes 2>&1) || status=$?
  [ "$status" -le 1 ] || x11_fail "lintian failed ($status): $report"
  [ -z "$(grep -E '^[EW]:' <<<"$report")" ] || x11_fail "lintian finds: $report"
  grep -E '^[IP]:' <<<"$report" || true
else
  echo "not checked: lintian is not installed (Debian package lintian)"
fi

# The installed program starts through the bin/ link, shows the default
# picture from its own folder, names its window class as StartupWMClass
# says, and at exit saves the background there, not beside the link.
RUMOKA_CALC="$root/usr/bin/rumoka-calc"
x11_start_program pid
window=$(x11_wait_window "るもか電卓" 30) || x11_fail "the packaged program shows no window"
# Instance and class both: the Wayland app id, which is the entry's name,
# leaves the X11 class as it was.
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"$/\1 \2/p')
[ "$wm_class" = "$(key StartupWMClass) $(key StartupWMClass)" ] ||
  x11_fail "window instance and class '$wm_class', StartupWMClass '$(key StartupWMClass)'"
x11_helper close "$window"
x11_wait_exit "$pid" 30 || x11_fail "the packaged program did not end"
[ "$x11_exit_code" = 0 ] || x11_fail "the packaged program ended with $x11_exit_code"
[ -f "$root/usr/lib/rumoka-calc/QOBAGRP.bmp" ] || x11_fail "no saved background beside the real program"
[ ! -e "$root/usr/bin/QOBAGRP.bmp" ] || x11_fail "the saved background went beside the link"
cmp -s "$root/usr/lib/rumoka-calc/QOBAGRP.bmp" "$root/usr/lib/rumoka-calc/QOBAG01.bmp" ||
  x11_fail "the saved background is not the default picture it started with"

# Removed, it takes the saved background and its folder along (postrm, run
# on the folder it was installed in through DPKG_ROOT).
pkg_dpkg --force-script-chrootless --remove rumoka-calc >"$x11_tmp/dpkg.log" 2>&1 ||
  x11_fail "dpkg does not remove the package: $(cat "$x11_tmp/dpkg.log")"
[ ! -e "$root/usr/lib/rumoka-calc" ] || x11_fail "removing the package leaves $(ls "$root/usr/lib/rumoka-calc")"

echo "PASS"
