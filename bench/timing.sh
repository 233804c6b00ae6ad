# Sourced by the benchmark scripts: whole-process timing of one run and the median of many.

# Milliseconds of one run of a command, its output thrown away.
time_ms() {
    local start end
    start=$EPOCHREALTIME
    "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$EPOCHREALTIME
    echo "$(( (${end/./} - ${start/./}) ))" | awk '{ printf "%.3f\n", $1 / 1000 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
