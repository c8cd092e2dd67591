#!/bin/sh
# Runs a command ahead of everything else on the machine, for a benchmark:
#
#   flock /work/bench.lock bench/high-priority.sh bench/compare.py ...
#
# With the kernel's autogroups on (/proc/sys/kernel/sched_autogroup_enabled),
# the scheduler shares the CPU between sessions first and applies a nice
# value only among the processes of one session: `nice -n -20` alone then
# gives a benchmark no more than any other session's build. The command
# therefore runs in a session of its own whose group is niced to -20 as
# well (root only; elsewhere it runs with what it may have).
if [ "${QVX_PRIORITY_SESSION:-}" != 1 ]; then
    QVX_PRIORITY_SESSION=1 exec setsid --wait "$0" "$@"
fi
[ -w /proc/self/autogroup ] && echo -20 >/proc/self/autogroup 2>/dev/null
exec nice -n -20 "$@"
