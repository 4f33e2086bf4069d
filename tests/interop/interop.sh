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
#              ucnwrite expects: every layer once, in order, with its last values. ucnwrite gives
#              each layer's header fields of its own, so finalcon ends with status 4 and warns
#              that the layers before the last hold arrays of other header fields.
#   converted  ucnwrite writes a file in STYLE; ucnconvert turns it into the other style;
#              ucnread, reading that style, must list what ucnwrite wrote.
#   detected   as written and converted, with neither the style nor the grid given: both tools
#              tell them from the file.
#   selected   ucnconvert keeps the pairs of one transport step (--ntrans) and of one time step
#              and stress period (--step) of ucnwrite's file, in its style; ucnread's listing
#              must be those pairs of ucnwrite's listing.
#   checked    the restart file that finalcon makes of ucnwrite's file passes
#              'ucndump --check-restart'; ucnwrite's file of several saved times does not.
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

# ucnwrite's file.ucn in STYLE, with its listing written.txt and that of its restart file.
fortran_writes() {
  "$UCNWRITE" "$style" file.ucn "$columns" "$rows" "$layers" "$times" written.txt restart.txt
}

# finalcon turns file.ucn into restart.ucn. The last pair written is that of layer $layers; the
# arrays of the layers before it came with headers of other fields, which finalcon reports.
finalcon_restarts() {
  printf 'file.ucn\n%s\nrestart.ucn\n%s %s %s\n' "$style" "$columns" "$rows" "$layers" \
    >answers.txt
  status=0
  "$FINALCON" <answers.txt >dialogue.txt 2>errors.txt || status=$?
  if [ "$status" -ne 4 ]; then
    echo "FAIL: $case_name style $style: finalcon ended with status $status, not 4:" >&2
    cat errors.txt >&2
    exit 1
  fi
  warned=$(cut -c1-40 errors.txt | tr -d '\r')
  expected=$(printf 'Warning: layer %s holds the array of time\n' $(seq 1 $((layers - 1))))
  if [ "$warned" != "$expected" ]; then
    echo "FAIL: $case_name style $style: finalcon's warnings are not those of layers 1-$((layers - 1)):" >&2
    cat errors.txt >&2
    exit 1
  fi
}

case $case_name in
  generated)
    "$UCNGEN" --style "$style" --seed 42 --listing made.txt "$columns" "$rows" "$layers" \
      "$times" file.ucn
    "$UCNREAD" "$style" file.ucn "$columns" "$rows" >read.txt
    same_listing made.txt read.txt
    ;;
  written)
    fortran_writes
    "$UCNDUMP" --style "$style" --exact file.ucn "$columns" "$rows" >dumped.txt
    same_listing written.txt dumped.txt
    ;;
  restart)
    fortran_writes
    finalcon_restarts
    "$UCNREAD" "$style" restart.ucn "$columns" "$rows" >read.txt
    same_listing restart.txt read.txt
    ;;
  converted)
    other=$((3 - style))
    fortran_writes
    "$UCNCONVERT" --from "$style" file.ucn converted.ucn "$columns" "$rows"
    "$UCNREAD" "$other" converted.ucn "$columns" "$rows" >read.txt
    same_listing written.txt read.txt
    ;;
  detected)
    other=$((3 - style))
    fortran_writes
    "$UCNDUMP" --exact file.ucn >dumped.txt
    same_listing written.txt dumped.txt
    "$UCNCONVERT" file.ucn converted.ucn
    "$UCNREAD" "$other" converted.ucn "$columns" "$rows" >read.txt
    same_listing written.txt read.txt
    ;;
  selected)
    fortran_writes
    # The header line of a listing: header NTRANS KSTP KPER ...; ucnwrite writes KSTP -layer and
    # KPER 1000000 t + layer at saved time t.
    "$UCNCONVERT" --ntrans 2 file.ucn ntrans.ucn
    awk '$1 == "header" { keep = ($2 == 2) } keep' written.txt >expected.txt
    "$UCNREAD" "$style" ntrans.ucn "$columns" "$rows" >read.txt
    same_listing expected.txt read.txt
    "$UCNCONVERT" --step=-2,3000002 file.ucn step.ucn
    awk '$1 == "header" { keep = ($3 == -2 && $4 == 3000002) } keep' written.txt >expected.txt
    "$UCNREAD" "$style" step.ucn "$columns" "$rows" >read.txt
    same_listing expected.txt read.txt
    ;;
  checked)
    fortran_writes
    finalcon_restarts
    "$UCNDUMP" --check-restart --layers "$layers" restart.ucn >check.txt
    case $(cat check.txt) in
      "restart file: $layers layers, time "*) echo "checked style $style: $(cat check.txt)" ;;
      *)
        echo "FAIL: checked style $style: $(cat check.txt)" >&2
        exit 1
        ;;
    esac
    if "$UCNDUMP" --check-restart file.ucn >check.txt; then
      echo "FAIL: checked style $style: the file of $times saved times passed as a restart file" >&2
      exit 1
    fi
    grep -q "^not a restart file: more than one pair for layers 1-$layers " check.txt
    ;;
  *)
    echo "interop.sh: unknown case $case_name" >&2
    exit 2
    ;;
esac
