# Installs the Debian packages the build needs when they are missing: as
# root it installs them; otherwise it prints the exact command and stops.
# On a system without dpkg it looks for the tools and libraries themselves
# (commands on PATH, pkg-config modules, headers) and names what is missing.
# Usage: . tools/packages.sh; need_packages pkg...; have_packages pkg...

BUILD_PACKAGES=(cmake g++ ninja-build pkg-config libncurses-dev libtomlplusplus-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libvterm-dev groff-base file dpkg-dev)
# The fuzz tests are skipped without these; CI installs them.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The lintian check of the Debian package is skipped without it; CI installs it.
LINT_PACKAGES=(lintian)
# The system services and tools the tests meet the programs with (ACLs, the
# system logger, a print spooler with a PDF queue, Ansible, a faked clock);
# each test that needs one is skipped without it, in one line. CI installs them.
SERVICE_PACKAGES=(acl rsyslog cups cups-client printer-driver-cups-pdf poppler-utils ansible-core
    faketime)

# What stands for a package where dpkg cannot be asked: "command NAME",
# "module NAME" (pkg-config) or "header PATH"; nothing for a package only a
# Debian system needs (the .deb test skips without dpkg) or that its user
# checks for itself (the fuzz build tries to link with libFuzzer).
package_provides() {
    case "$1" in
    cmake) echo "command cmake" ;;
    g++) echo "command g++" ;;
    ninja-build) echo "command ninja" ;;
    pkg-config) echo "command pkg-config" ;;
    libncurses-dev) echo "module ncursesw" ;;
    libtomlplusplus-dev) echo "header toml++/toml.h" ;;
    libgtest-dev) echo "module gtest" ;;
    libgmock-dev) echo "module gmock" ;;
    libvterm-dev) echo "module vterm" ;;
    groff-base) echo "command groff" ;;
    clang) echo "command clang++" ;;
    lintian) echo "command lintian" ;;
    *) echo "" ;;
    esac
}

# True when what stands for the package is there.
provided() {
    local kind name dir
    read -r kind name <<<"$(package_provides "$1")"
    case "$kind" in
    command) command -v "$name" >/dev/null ;;
    module) command -v pkg-config >/dev/null && pkg-config --exists "$name" ;;
    header)
        for dir in ${CPATH//:/ } /usr/local/include /usr/include; do
            [ -e "$dir/$name" ] && return 0
        done
        return 1
        ;;
    *) return 0 ;;
    esac
}

# True when the package is installed (with dpkg) or what stands for it is there.
installed() {
    if command -v dpkg-query >/dev/null; then
        dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'
    else
        provided "$1"
    fi
}

# Succeeds when every package is installed; prints nothing.
have_packages() {
    local p
    for p in "$@"; do
        installed "$p" || return 1
    done
}

need_packages() {
    local missing=()
    local p
    for p in "$@"; do
        installed "$p" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! command -v dpkg-query >/dev/null; then
        echo "Not found (this system has no dpkg: install them with its own package manager):" >&2
        for p in "${missing[@]}"; do
            read -r kind name <<<"$(package_provides "$p")"
            case "$kind" in
            command) echo "  the command $name (Debian package $p)" >&2 ;;
            module) echo "  the pkg-config module $name (Debian package $p)" >&2 ;;
            header) echo "  the header $name (Debian package $p)" >&2 ;;
            esac
        done
        exit 1
    fi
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
