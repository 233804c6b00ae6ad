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

# The caller's arrays ours and theirs run in turn RUNS times (scratch files in DIR); prints both
# medians and their ratio (tessivo-cli / PEER; below 1 is faster).
compare_turns() {
    local label="$1" peer="$2" runs="$3" dir="$4" i a b
    : > "$dir/a"
    : > "$dir/b"
    for ((i = 0; i < runs; i++)); do
        time_ms "${ours[@]}" >> "$dir/a"
        time_ms "${theirs[@]}" >> "$dir/b"
    done
    a=$(median < "$dir/a")
    b=$(median < "$dir/b")
    awk -v l="$label" -v p="$peer" -v a="$a" -v b="$b" \
        'BEGIN { printf "%-18s tessivo-cli %8.2f ms   %s %8.2f ms   ratio %.2f\n", l, a, p, b, a / b }'
}
