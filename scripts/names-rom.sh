#!/usr/bin/env bash
# Succeeds when the arguments for build/vantorin already name a ROM: with
# --rom, or as the one path of a desktop launch (a lone argument that is no
# option, or --desktop-rom PATH with at most one more word), as the program
# itself decides. ./run.sh adds a ROM of its own only when they name none.
for a in "$@"; do
  [ "$a" = "--rom" ] && exit 0
done
[ $# -eq 1 ] && [ "${1:0:1}" != "-" ] && exit 0
# The window a desktop launch was started from, its last word, is taken off
# before the words are counted, as the program does.
if [ $# -ge 3 ] && [ "$1" = "--desktop-rom" ] && [[ "${!#}" =~ ^--owner-window=[0-9]{1,20}$ ]]; then
  set -- "${@:1:$#-1}"
fi
[ $# -ge 2 ] && [ $# -le 3 ] && [ "$1" = "--desktop-rom" ] && exit 0
exit 1
