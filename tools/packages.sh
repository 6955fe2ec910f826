# Installs the Debian packages the build needs when they are missing: as
# root it installs them; otherwise it prints the exact command and stops.
# Usage: . tools/packages.sh; need_packages pkg...

need_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing missing packages: ${missing[*]}" >&2
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
    else
        echo "Missing Debian packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}

BUILD_PACKAGES=(cmake g++ ninja-build pkg-config libncurses-dev libtomlplusplus-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libvterm-dev clang libclang-rt-14-dev groff-base)
