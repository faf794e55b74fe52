#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# ctest-summary.sh LOG…: from the output of ctest runs, the entries passed and failed
# in each and its five slowest, then exits 1 if any entry failed or a run left no
# result (a build that failed before its tests, a run cut short).
set -u
status=0
for log in "$@"; do
    if [ ! -s "$log" ]; then
        echo "$log: no test ran"
        status=1
        continue
    fi
    # ctest's result lines: " 3/34 Test  #3: name ......   Passed   12.34 sec".
    awk -v file="$log" '
        / Test +#[0-9]+: / {
            name = $0; sub(/.*Test +#[0-9]+: /, "", name); sub(/ .*/, "", name)
            seconds = $0; sub(/ sec$/, "", seconds); sub(/.* /, "", seconds)
            if ($0 ~ / Passed +[0-9.]+ sec$/) passed++
            else { failed++; failures = failures "\n  failed: " name }
            times[name] = seconds + 0
        }
        END {
            printf "%s: %d passed, %d failed%s\n", file, passed, failed, failures
            for (n = 0; n < 5; n++) {
                slowest = ""
                for (name in times)
                    if (slowest == "" || times[name] > times[slowest]) slowest = name
                if (slowest == "") break
                printf "  %8.1f s  %s\n", times[slowest], slowest
                delete times[slowest]
            }
            exit (failed > 0 || passed == 0)
        }' "$log" || status=1
done
exit "$status"
