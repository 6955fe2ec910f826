# Bash completion for parvelin and kestravo: their options, and file names
# after the options that take a path. Installed under both names, as
# bash-completion finds a command's completion by the command's name; it
# needs nothing but bash itself.

# Completes the word at COMP_CWORD of the command line of the program ($1).
_vantrelo() {
    local options files
    case "${1##*/}" in
    parvelin)
        options='-h --help --version --menu-list --show-settings --check-settings -l --login'
        files=' --menu-list --check-settings '
        ;;
    kestravo)
        options='-h --help --version --menu-list --export --import --check --dry-run'
        files=' --menu-list --export --import --check '
        ;;
    *)
        return 0
        ;;
    esac
    local cur="${COMP_WORDS[COMP_CWORD]}" prev=""
    ((COMP_CWORD > 0)) && prev="${COMP_WORDS[COMP_CWORD - 1]}"
    # Bash splits "--option=value" at the '=' into three words.
    if [[ $cur == "=" ]]; then
        cur=""
    elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)); then
        prev="${COMP_WORDS[COMP_CWORD - 2]}"
    fi
    # --export takes a file only when one follows; an option may follow instead.
    if [[ $files == *" $prev "* && ! ($prev == --export && $cur == -*) ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    else
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    fi
    return 0
}
complete -F _vantrelo parvelin kestravo
