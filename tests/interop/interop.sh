#!/bin/sh
# Interoperability of concentration files with an independent reader and writer (ucnread,
# ucnwrite, written with the Fortran compiler's own unformatted I/O).
#
#   interop.sh CASE STYLE
#
# The programs come from the environment: UCNGEN, UCNDUMP, UCNCONVERT, UCNREAD, UCNWRITE and
# FINALCON (only the cases that use one need it). Each case works in a fresh directory and compares two exact
# listings line by line (every header field and value, reals as bit patterns):
#   generated  ucngen writes a file; ucnread's listing of it must be ucngen's own listing.
#   written    ucnwrite writes a file; ucndump's listing of it must be ucnwrite's own listing.
#   restart    ucnwrite writes a file of several saved times; finalcon turns it into a restart
#              file from its answers; ucnread's listing of the restart file must be the one that
#              ucnwrite expects: every layer once, in order, with its last values.
#   converted  ucnwrite writes a file in STYLE; ucnconvert turns it into the other style;
#              ucnread, reading that style, must list what ucnwrite wrote.
set -eu

case_name=$1
style=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/finalcon-interop-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# Compares an expected listing with the one made, and says where they first differ.
same_listing() {
  if ! cmp -s "$1" "$2"; then
    echo "FAIL: $case_name style $style: $2 differs from $1:" >&2
    diff "$1" "$2" | head -10 | cut -c1-160 >&2
    exit 1
  fi
  lines=$(wc -l <"$1")
  if [ "$lines" -eq 0 ]; then
    echo "FAIL: $case_name style $style: empty listings" >&2
    exit 1
  fi
  echo "$case_name style $style: $lines listing lines agree"
}

# A grid whose layer values (70 x 40 values, 11200 bytes) are longer than an 8192-byte buffer.
columns=70
rows=40
layers=3
times=4

case $case_name in
  generated)
    "$UCNGEN" --style "$style" --seed 42 --listing made.txt "$columns" "$rows" "$layers" \
      "$times" file.ucn
    "$UCNREAD" "$style" file.ucn "$columns" "$rows" >read.txt
    same_listing made.txt read.txt
    ;;
  written)
    "$UCNWRITE" "$style" file.ucn "$columns" "$rows" "$layers" "$times" written.txt restart.txt
    "$UCNDUMP" --style "$style" --exact file.ucn "$columns" "$rows" >dumped.txt
    same_listing written.txt dumped.txt
    ;;
  restart)
    "$UCNWRITE" "$style" file.ucn "$columns" "$rows" "$layers" "$times" written.txt restart.txt
    printf 'file.ucn\n%s\nrestart.ucn\n%s %s %s\n' "$style" "$columns" "$rows" "$layers" \
      >answers.txt
    "$FINALCON" <answers.txt >dialogue.txt
    "$UCNREAD" "$style" restart.ucn "$columns" "$rows" >read.txt
    same_listing restart.txt read.txt
    ;;
  converted)
    other=$((3 - style))
    "$UCNWRITE" "$style" file.ucn "$columns" "$rows" "$layers" "$times" written.txt restart.txt
    "$UCNCONVERT" --from "$style" file.ucn converted.ucn "$columns" "$rows"
    "$UCNREAD" "$other" converted.ucn "$columns" "$rows" >read.txt
    same_listing written.txt read.txt
    ;;
  *)
    echo "interop.sh: unknown case $case_name" >&2
    exit 2
    ;;
esac
