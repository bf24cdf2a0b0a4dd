# What the start-up benchmarks measure the same way, sourced by bench/startup and bench/qt.

# The median of the numbers on standard input, one a line: the middle one, or for an even count
# the mean of the two middle ones.
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# A process's resident memory, in KiB.
resident_kib() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
