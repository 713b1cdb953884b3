#!/bin/sh
# Measures a running process from outside for SECONDS: CPU of the whole process (from
# /proc/PID/stat, in clock ticks) and of each thread (from /proc/PID/task/TID/schedstat, the
# scheduler's own nanoseconds), the times each thread went to sleep and was woken (voluntary
# context switches), and VmRSS before and after.
#   bench/app/proc_sample.sh PID [SECONDS]
set -eu
pid=$1
seconds=${2:-10}
hz=$(getconf CLK_TCK)

ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$1"; }
runtime_ns() { awk '{ print $1 }' "$1"; }
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "$1"; }
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$pid/status"; }

snapshot() {
    for task in /proc/"$pid"/task/*; do
        tid=${task##*/}
        printf '%s %s %s %s\n' "$tid" "$(runtime_ns "$task/schedstat")" "$(switches "$task/status")" \
            "$(tr ' ' '_' <"$task/comm")"
    done
}

rss_before=$(rss)
total_before=$(ticks "/proc/$pid/stat")
snapshot >"/tmp/proc_sample.$$.a"
sleep "$seconds"
snapshot >"/tmp/proc_sample.$$.b"
total_after=$(ticks "/proc/$pid/stat")
rss_after=$(rss)

echo "process $pid over ${seconds} s: cpu $(echo "$total_before $total_after" |
    awk -v hz="$hz" -v s="$seconds" '{ printf "%.2f", 100 * ($2 - $1) / hz / s }') % of a core," \
    "VmRSS ${rss_before} kB -> ${rss_after} kB"
printf '%8s %-18s %8s %10s\n' tid thread "cpu %" "wakeups/s"
join "/tmp/proc_sample.$$.a" "/tmp/proc_sample.$$.b" |
    awk -v s="$seconds" '{ cpu = 100 * ($5 - $2) / 1e9 / s; all += cpu
        printf "%8s %-18s %8.2f %10.1f\n", $1, $4, cpu, ($6 - $3) / s }
        END { printf "%8s %-18s %8.2f\n", "", "(threads together)", all }'
rm -f "/tmp/proc_sample.$$.a" "/tmp/proc_sample.$$.b"
