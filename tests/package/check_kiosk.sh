#!/bin/sh
# The Debian package on a kiosk: the package of the programs as installed
# (their fixed system folder /etc/xdg/vantrelo) unpacked into a root of its
# own, and run in a private mount namespace in which /etc/xdg/vantrelo holds
# a kiosk's settings (every right off) and menu list. The user points
# XDG_CONFIG_DIRS and VANTRELO_MENULIST at files of their own that turn
# every right on and name another menu: the rights stay off, the menu is the
# kiosk's, and the machine's /etc/xdg is left as it was.
#   check_kiosk.sh SOURCE_DIR BUILD_DIR SYSTEM_DIR WORK CMAKE CPACK DPKG_DEB GENERATOR CXX [SKIP]
set -eu
source_dir=$1 build_dir=$2 system_dir=$3 work=$4 cmake=$5 cpack=$6 dpkg_deb=$7 generator=$8
cxx=$9
skip=${10:-}
if [ -n "$skip" ]; then
    echo "SKIPPED: $skip"
    exit 0
fi
if [ "$(id -u)" != 0 ] || ! unshare --mount true 2>/dev/null; then
    echo "SKIPPED: needs root for a private mount namespace (unshare -m) over /etc/xdg"
    exit 0
fi

fail() {
    echo "check_kiosk: $*" >&2
    exit 1
}

# The package is made from a build with the default fixed folder: this one,
# or where this is a test build with its own folder, a build of the
# programs alone with the same compiler (kept in WORK, so a later run
# builds only what changed).
config=$build_dir/CPackConfig.cmake
if [ "$system_dir" != /etc/xdg/vantrelo ]; then
    "$cmake" -S "$source_dir" -B "$work/build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_BUILD_TYPE=Release -DVANTRELO_TESTS=OFF -DVANTRELO_SYSTEM_DIR=/etc/xdg/vantrelo \
        >/dev/null
    "$cmake" --build "$work/build" >/dev/null
    config=$work/build/CPackConfig.cmake
fi
rm -rf "$work/deb" "$work/root" "$work/kiosk" "$work/user"
"$cpack" -G DEB --config "$config" -B "$work/deb" >/dev/null
set -- "$work"/deb/*.deb
[ $# = 1 ] && [ -f "$1" ] || fail "expected one .deb in $work/deb"
"$dpkg_deb" -x "$1" "$work/root"
parvelin=$work/root/usr/bin/parvelin
kestravo=$work/root/usr/bin/kestravo

# A menu list text with one entry of this name.
menu_text() {
    printf '%s\n' '[colours]' 'screen_background = 0' 'item_foreground = 7' \
        'selected_foreground = 15' 'selected_background = 0' 'title_foreground = 15' \
        'time_date_foreground = 15' 'page_foreground = 15' '[[page]]' '[[page.entry]]' \
        "name = '$1'" "program_path = '$2'" "data_directory = '/'" "command_tail = ''" \
        "start_from = 'D'"
}
# The kiosk's fixed files, and the user's own, which claim every right.
user=$work/user
mkdir -p "$work/kiosk" "$user/mine/vantrelo" "$user/.config/vantrelo"
printf '[allow]\nmaintenance = false\nleave = false\norder_form = false\nown_menu = false\n' \
    >"$work/kiosk/settings.toml"
for file in "$user/mine/vantrelo/settings.toml" "$user/.config/vantrelo/settings.toml"; do
    printf '%s\n' '[allow]' 'maintenance = true' 'leave = true' 'order_form = true' \
        'own_menu = true' >"$file"
done
menu_text 'Kiosk entry' /usr/bin/true >"$work/kiosk.toml"
menu_text 'Own shell' /bin/sh >"$work/own.toml"
"$kestravo" --import "$work/kiosk.toml" --menu-list "$work/kiosk/MENULIST.DAT" >/dev/null
"$kestravo" --import "$work/own.toml" --menu-list "$user/mine/vantrelo/MENULIST.DAT" >/dev/null

# Runs an unpacked program on the kiosk with the user's environment.
on_kiosk() {
    "$source_dir/tools/with_system_folder.sh" "$work/kiosk" env -i HOME="$user" PATH=/usr/bin:/bin \
        XDG_CONFIG_HOME="$user/.config" XDG_CONFIG_DIRS="$user/mine" \
        VANTRELO_MENULIST="$user/mine/vantrelo/MENULIST.DAT" "$@"
}

machine_before=$(ls -la /etc/xdg 2>&1 || true)
on_kiosk "$parvelin" --show-settings >"$work/shown.toml" || fail "--show-settings failed"
fixed=/etc/xdg/vantrelo/settings.toml
for line in "# settings file $fixed: read" "# settings file $user/mine/vantrelo/settings.toml: read" \
    "# menu list in force: /etc/xdg/vantrelo/MENULIST.DAT" "maintenance = false  # $fixed" \
    "leave = false  # $fixed" "order_form = false  # $fixed" "own_menu = false  # $fixed"; do
    grep -qxF "$line" "$work/shown.toml" || fail "no line '$line' in: $(cat "$work/shown.toml")"
done
on_kiosk "$kestravo" --export >"$work/exported.toml" || fail "--export failed"
grep -qF "name = 'Kiosk entry'" "$work/exported.toml" || fail "not the kiosk's menu exported"
if grep -qF "Own shell" "$work/exported.toml"; then
    fail "the user's own menu exported"
fi
if on_kiosk "$kestravo" --import "$work/own.toml" 2>"$work/import.err"; then
    fail "an import into the user's own menu list was not refused"
fi
grep -qF "(own_menu = false)" "$work/import.err" || fail "not refused by own_menu: $(cat "$work/import.err")"
[ "$(ls -la /etc/xdg 2>&1 || true)" = "$machine_before" ] || fail "the machine's /etc/xdg changed"
echo "check_kiosk: the kiosk's rights and menu hold"
