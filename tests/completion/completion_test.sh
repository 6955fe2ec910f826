#!/usr/bin/env bash
# The bash completion of both programs, with bash's builtins only: the
# script registers itself for both commands, and the words offered for each
# command line of a table are exactly those expected.
#   completion_test.sh SCRIPT FOLDER   (FOLDER: an empty folder to work in)
set -u
script=$1
cd "$2" || exit 1
for name in menu.toml 'my menu.dat' settings.toml; do
    : >"$name"
done
# shellcheck source=/dev/null
source "$script"
failures=0

for program in parvelin kestravo; do
    registered=$(complete -p "$program")
    if [[ $registered != "complete -F _vantrelo $program" ]]; then
        echo "FAIL: complete -p $program: $registered"
        failures=$((failures + 1))
    fi
done

# Completes the words ($2...) for the program ($1), the last being the one
# being typed, and checks that the offer equals the expected set, given as
# one line with '|' between the words.
expect() {
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _vantrelo "$1"
    local -A want=() got=()
    local word
    IFS='|' read -r -a words <<<"$expected"
    for word in "${words[@]}"; do want[$word]=1; done
    for word in "${COMPREPLY[@]}"; do got[$word]=1; done
    local same=1
    ((${#want[@]} == ${#got[@]})) || same=0
    for word in "${!want[@]}"; do [[ -n ${got[$word]:-} ]] || same=0; done
    if ((!same)); then
        local IFS='|'
        echo "FAIL: ${COMP_WORDS[*]}: offered '${COMPREPLY[*]}', expected '$expected'"
        failures=$((failures + 1))
    fi
}

expect '--help|--version|--menu-list|--show-settings|--check-settings|--login' parvelin --
expect '--menu-list' parvelin --me
expect '-h|--help|--version|--menu-list|--show-settings|--check-settings|-l|--login' parvelin -
expect '--show-settings' parvelin --sh
expect '--check-settings' parvelin --check
expect '--login' parvelin --l
expect 'menu.toml|my menu.dat' kestravo --import m
expect 'menu.toml|my menu.dat' parvelin --menu-list m
expect 'settings.toml' parvelin --check-settings s
expect 'menu.toml|my menu.dat|settings.toml' kestravo --check ''
expect 'my menu.dat' kestravo --menu-list = my
expect 'menu.toml|my menu.dat|settings.toml' parvelin --menu-list =
expect 'menu.toml' kestravo --export me
expect '--menu-list' kestravo --export --m
expect '--export' kestravo --menu-list M --ex
expect '--help|--version|--menu-list|--export|--import|--check|--dry-run' kestravo --check settings.toml --
expect '--dry-run' kestravo --import menu.toml --d
expect '' parvelin --import
expect '' kestravo --login
expect '' parvelin -c
expect '' other --

if ((failures)); then
    echo "$failures of the completions are wrong"
    exit 1
fi
echo "every completion as expected"
