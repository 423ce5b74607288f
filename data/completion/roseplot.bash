# bash completion for roseplot                             -*- shell-script -*-
# Installed as share/bash-completion/completions/roseplot; from a checkout:
# source data/completion/roseplot.bash

# The options, as the roseplot being completed lists them in its --help
# ("--name=VALUE" takes a value, after = or as the next word), into
# _roseplot_value_options and _roseplot_flag_options.
_roseplot_options()
{
    local line
    _roseplot_value_options="" _roseplot_flag_options=""
    while read -r line; do
        case $line in
            --*=*) _roseplot_value_options+=" ${line%%=*}" ;;
            --*) _roseplot_flag_options+=" ${line%% *}" ;;
        esac
    done < <(LC_ALL=C "$1" --help 2>/dev/null)
}

# The names of ports and devices that --plot takes besides a file; case does
# not matter to roseplot.
_roseplot_devices="COM1 COM2 COM3 COM4 AUX LPT1 LPT2 LPT3 PRN NUL CON -"

# The option a word names: roseplot takes any beginning of a long option
# that begins no other one.
_roseplot_option_of()
{
    local option found=""
    for option in $_roseplot_value_options $_roseplot_flag_options; do
        if [[ $option == "$1" ]]; then
            printf '%s\n' "$option"
            return
        fi
        if [[ $option == "$1"* ]]; then
            [[ -n $found ]] && return
            found=$option
        fi
    done
    [[ -n $found ]] && printf '%s\n' "$found"
}

_roseplot()
{
    local cur prev words cword split
    _init_completion -s || return
    _roseplot_options "$1"

    case $(_roseplot_option_of "$prev") in
        --plot)
            local device upper=${cur^^}
            for device in $_roseplot_devices; do
                if [[ $device == "$upper"* ]]; then
                    # in the case the word was begun in
                    [[ $cur == *[[:lower:]]* ]] && device=${device,,}
                    COMPREPLY+=("$device")
                fi
            done
            _filedir
            return
            ;;
        --png | --svg)
            [[ $cur == - ]] && COMPREPLY=(-)
            _filedir
            return
            ;;
        --scale)
            COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8" -- "$cur"))
            return
            ;;
        --device)
            # the names of roseplot --device help, with their sheets
            COMPREPLY=($(compgen -W "$(roseplot --device help 2>/dev/null |
                awk '/^  [a-z0-9]+:/ { sub(":", "", $1); d = $1; print d }
                     /^    [a-z0-9]+: 0/ { sub(":", "", $1); print d ":" $1 }') help" -- "$cur"))
            return
            ;;
        --handshake)
            COMPREPLY=($(compgen -W "query xon rts none" -- "$cur"))
            return
            ;;
        --ask-plotter)
            _filedir
            return
            ;;
    esac
    local option
    option=$(_roseplot_option_of "$prev")
    if [[ -n $option && " $_roseplot_value_options " == *" $option "* ]]; then
        return # a number
    fi
    $split && return # --help=, --portrait=: no value to offer

    COMPREPLY=($(compgen -W "$_roseplot_value_options $_roseplot_flag_options" -- "$cur"))
} &&
    complete -F _roseplot roseplot

# ex: filetype=sh
