#!/bin/sh
# Runs a command in a private mount namespace (unshare -m) in which /dev/log
# is the socket given, so that what the command sends to the system logger
# goes to a logger of the test's own, and, with --utmp, /run/utmp is the file
# given (the login records); the machine's /dev, /run and logger stay as they
# are, and the mounts end with the command. Each of those folders is a fresh
# tmpfs there holding the machine's entries, each bound from the machine's
# (the terminals under /dev/pts among them), and the file put in. The command
# runs in this process (its pid is the one started). Needs root.
#   tests/e2e/with_dev_log.sh [--utmp FILE] SOCKET COMMAND [ARGUMENT...]
set -eu
if [ "${1:-}" != --inside ]; then
    exec unshare --mount --propagation private -- "$0" --inside "$@"
fi
shift
utmp=
if [ "${1:-}" = --utmp ]; then
    utmp=$2
    shift 2
fi
if [ $# -lt 2 ]; then
    echo "usage: $0 [--utmp FILE] SOCKET COMMAND [ARGUMENT...]" >&2
    exit 2
fi
socket=$1
shift

# Mounts a fresh tmpfs over the folder, holding every entry it had (bound
# from where the folder was, kept under the scratch name) but the one named,
# which is the file given.
refill() {
    folder=$1 name=$2 file=$3 was=$4
    mkdir -p "$was"
    mount --rbind "$folder" "$was"
    mount -t tmpfs -o mode=755 vantrelo-test "$folder"
    for entry in "$was"/* "$was"/.[!.]*; do
        base=${entry##*/}
        if [ "$base" = "$name" ] || { [ ! -e "$entry" ] && [ ! -L "$entry" ]; }; then
            continue
        fi
        if [ -L "$entry" ]; then
            cp -P "$entry" "$folder/$base"
        elif [ -d "$entry" ]; then
            # mount itself may have made it already (/run/mount).
            mkdir -p "$folder/$base"
            mount --rbind "$entry" "$folder/$base"
        else
            : >>"$folder/$base"
            mount --bind "$entry" "$folder/$base"
        fi
    done
    : >"$folder/$name"
    mount --bind "$file" "$folder/$name"
}

scratch=$(dirname "$socket")
refill /dev log "$socket" "$scratch/.dev"
if [ -n "$utmp" ]; then
    refill /run utmp "$utmp" "$scratch/.run"
fi
exec "$@"
