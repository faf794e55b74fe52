# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that start a server of their own for the end-to-end tests.
# await_server PID LOG WHAT READY…: runs the command READY… every tenth of a second
# until it succeeds; if the server ends first, or 20 seconds pass, says that WHAT
# did not start, with the end of its log, and exits.
await_server() {
    server_pid="$1"
    server_log="$2"
    server_name="$3"
    shift 3
    tries=0
    until "$@"; do
        if ! kill -0 "$server_pid" 2>/dev/null || [ "$tries" -ge 200 ]; then
            echo "$server_name did not start:" >&2
            tail -n 10 "$server_log" >&2
            exit 1
        fi
        tries=$((tries + 1))
        sleep 0.1
    done
}
