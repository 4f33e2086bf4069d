#!/bin/sh
# Writes the sample double-precision stream file examples/sample-double.bin with ucngen, as the
# newer model generation (MODFLOW 6) writes the concentrations of a structured grid: 5 columns,
# 4 rows and 3 layers, 4 saved times (two time steps in each of two stress periods), the first
# cell of every layer inactive (1e30) and the last one dry (-1e30), seed 2024: 12 pairs of a
# 52-byte header and 20 64-bit values, 2544 bytes.
#
#   sh examples/make-double-sample.sh [UCNGEN [OUTFILE [LISTING]]]
#
# UCNGEN defaults to build/tools/ucngen, OUTFILE to examples/sample-double.bin (both from the
# repository root); with LISTING, ucngen also writes its exact listing of every record there.
# The same command always writes the same bytes; a test checks that the committed sample is what
# it writes.
set -eu
exec "${1:-build/tools/ucngen}" --layout double --grid-type dis --inactive 1 --dry 1 --seed 2024 \
  ${3:+--listing "$3"} 5 4 3 4 "${2:-examples/sample-double.bin}"
