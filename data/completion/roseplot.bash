# bash completion for roseplot                             -*- shell-script -*-
# Installed as share/bash-completion/completions/roseplot; from a checkout:
# source data/completion/roseplot.bash

# The options, as roseplot --help lists them; those of the first line take a
# value, after = or as the next word.
_roseplot_value_options="--cm-per-unit --xmin --ymin --plot --png --svg --scale"
_roseplot_flag_options="--portrait --help --version"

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
        --cm-per-unit | --xmin | --ymin)
            return # a number
            ;;
    esac
    $split && return # --help=, --portrait=: no value to offer

    COMPREPLY=($(compgen -W "$_roseplot_value_options $_roseplot_flag_options" -- "$cur"))
} &&
    complete -F _roseplot roseplot

# ex: filetype=sh
