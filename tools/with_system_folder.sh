#!/bin/sh
# Runs a command in a private mount namespace (unshare -m) in which
# /etc/xdg/vantrelo holds the files of the folder given, as on a machine set
# up for a kiosk; the machine's own /etc stays as it is, and the mounts end
# with the command. Needs root.
#   tools/with_system_folder.sh FOLDER COMMAND [ARGUMENT...]
set -eu
if [ "${1:-}" != --inside ]; then
    if [ $# -lt 2 ]; then
        echo "usage: $0 FOLDER COMMAND [ARGUMENT...]" >&2
        exit 2
    fi
    exec unshare --mount --propagation private -- "$0" --inside "$@"
fi
shift
folder=$(cd "$1" && pwd)
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A copy of /etc/xdg with the folder as its vantrelo/, mounted over it; where
# there is no /etc/xdg to mount over, a copy of /etc over /etc.
if [ -d /etc/xdg ]; then
    target=/etc/xdg
    xdg=$scratch
    cp -a /etc/xdg/. "$xdg/"
else
    target=/etc
    xdg=$scratch/xdg
    cp -a /etc/. "$scratch/"
    mkdir "$xdg"
fi
rm -rf "$xdg/vantrelo"
cp -a "$folder" "$xdg/vantrelo"
chmod 755 "$scratch" "$xdg"
mount --bind "$scratch" "$target"
"$@"
