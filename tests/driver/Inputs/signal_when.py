# Runs a command and, once an event shows that it has reached the wait to be
# tested, sends it a signal; then tells how it ended and whether it ended in
# time: "ended with N within S s" or "ended with N after T s" (N as a shell
# gives it: 128 + the signal for a death by one). The time is counted from
# the signal, or from the start when none is sent.
# The events: a line of a log, a file that exists, or the command asleep in
# a kernel function (/proc/PID/wchan: wait_for_partner is the open of a FIFO).
# With --group the command runs in a session of its own, and the signal goes
# to its whole process group.
# Usage: signal_when.py [--signal NAME (--line FILE:TEXT | --file GLOB | --wchan NAME) [--group]]
#                       --within SECONDS COMMAND [ARGUMENT ...]
import argparse
import glob
import os
import signal
import subprocess
import sys
import time

EVENT_SECONDS = 30

parser = argparse.ArgumentParser()
parser.add_argument("--signal")
parser.add_argument("--line", help="FILE:TEXT, a line of FILE that begins with TEXT")
parser.add_argument("--file", help="a file matching GLOB exists")
parser.add_argument("--wchan", help="the command sleeps in this kernel function")
parser.add_argument("--group", action="store_true")
parser.add_argument("--within", type=float, required=True)
parser.add_argument("command", nargs=argparse.REMAINDER)
options = parser.parse_args()


def happened():
    if options.wchan:
        try:
            with open(f"/proc/{process.pid}/wchan") as f:
                return f.read().strip() == options.wchan
        except OSError:
            return False
    if options.file:
        return bool(glob.glob(options.file))
    path, text = options.line.split(":", 1)
    try:
        with open(path) as f:
            return any(line.startswith(text) for line in f)
    except FileNotFoundError:
        return False


# The driver is to catch the signal, whatever the runner hands us.
for sig in (signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTERM, signal.SIGPIPE):
    signal.signal(sig, signal.SIG_DFL)
signal.pthread_sigmask(signal.SIG_UNBLOCK, {signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTERM})
process = subprocess.Popen(options.command, start_new_session=options.group)
began = time.monotonic()
if options.signal:
    deadline = began + EVENT_SECONDS
    while not happened():
        if process.poll() is not None or time.monotonic() > deadline:
            print("the event never came", flush=True)
            break
        time.sleep(0.01)
    else:
        began = time.monotonic()
        number = getattr(signal, "SIG" + options.signal)
        if options.group:
            os.killpg(process.pid, number)
        else:
            process.send_signal(number)
try:
    status = process.wait(timeout=options.within + EVENT_SECONDS)
except subprocess.TimeoutExpired:
    process.kill()
    status = process.wait()
took = time.monotonic() - began
code = 128 - status if status < 0 else status
if took <= options.within:
    print(f"ended with {code} within {options.within:g} s", flush=True)
else:
    print(f"ended with {code} after {took:.1f} s", flush=True)
print(f"{took:.3f}", file=open(os.environ.get("SIGNAL_WHEN_TIMES", os.devnull), "a"))
