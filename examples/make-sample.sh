#!/bin/sh
# Writes the sample concentration file examples/sample.ucn with ucngen: a grid of 5 columns,
# 4 rows and 3 layers, 4 saved times, record-framed (style 1), seed 2024.
#
#   sh examples/make-sample.sh [UCNGEN [OUTFILE [LISTING]]]
#
# UCNGEN defaults to build/tools/ucngen, OUTFILE to examples/sample.ucn (both from the repository
# root); with LISTING, ucngen also writes its exact listing of every record there. The same command always writes the same bytes; a test checks that the committed sample is
# what it writes.
set -eu
exec "${1:-build/tools/ucngen}" --style 1 --seed 2024 ${3:+--listing "$3"} 5 4 3 4 \
  "${2:-examples/sample.ucn}"
