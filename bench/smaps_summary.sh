#!/usr/bin/env bash
# What a process's resident memory is made of, from a copy of its /proc/PID/smaps: the resident
# KiB of each mapped file (all its mappings together), of the heap, the stacks, the shared memory
# and the other anonymous mappings, largest first, with the totals by kind.
# usage: bench/smaps_summary.sh FILE [LINES]   (LINES: how many rows, default 30)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 SMAPS_FILE [LINES]" >&2; exit 2; }
awk -v lines="${2:-30}" '
    /^[0-9a-f]+-[0-9a-f]+ / {
        name = $6; for (i = 7; i <= NF; ++i) name = name " " $i
        if (name == "") name = "[anonymous]"
        else if (name ~ /^\/(SYSV|dev\/shm|memfd:)/ || $6 ~ /^\/SYSV/) name = "[shared memory] " name
        next }
    $1 == "Rss:" { rss[name] += $2; total += $2 }
    $1 == "Anonymous:" { anon[name] += $2 }
    $1 == "Shared_Clean:" || $1 == "Shared_Dirty:" { shared[name] += $2 }
    END {
        for (n in rss) {
            kind = (n ~ /^\[shared memory\]/ || (n ~ /SYSV/)) ? "shared memory" : (n ~ /^\[/ ? "anonymous" : "files")
            if (kind == "files" && anon[n] > 0) { byKind["anonymous (copied pages of files)"] += anon[n]; byKind["files"] += rss[n] - anon[n] }
            else byKind[kind] += rss[n]
        }
        printf "%-40s %9s\n", "total resident", total " KiB"
        for (k in byKind) printf "  %-38s %9s\n", k, byKind[k] " KiB"
        printf "\n%9s %9s  %s\n", "rss KiB", "anon KiB", "mapping"
        cmd = "sort -rn | head -" lines
        for (n in rss) if (rss[n] > 0) printf "%9d %9d  %s\n", rss[n], anon[n], n | cmd
        close(cmd)
    }' "$1"
