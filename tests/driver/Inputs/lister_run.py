# Runs a driver command that starts the stand-in lister, with the lister's
# sockets in a short directory of its own (a socket path holds at most 107
# bytes), then checks that the lister left nothing behind: every process it
# started has ended, every semaphore set named in its log is removed, and no
# socket file is left. Prints "status N" and one "left: ..." line per
# leftover (none when clean); leftovers and the directory are removed, so
# that one failure spoils no other test.
# Usage: lister_run.py LOG COMMAND [ARGUMENT ...]
import ctypes
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

PR_SET_CHILD_SUBREAPER = 36
COMMAND_SECONDS = 30
CLEANUP_SECONDS = 10

log_path, command = sys.argv[1], sys.argv[2:]
directory = tempfile.mkdtemp(prefix="zql.", dir="/tmp")
environment = dict(os.environ, STANDIN_LISTER_DIR=directory, STANDIN_LISTER_LOG=log_path)

# The lister and its helpers come back to us when the driver ends, so that
# we can tell when they are gone.
ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
# A driver starts with interrupts open, whatever the runner hands us.
signal.pthread_sigmask(signal.SIG_UNBLOCK, {signal.SIGHUP, signal.SIGINT, signal.SIGQUIT})

try:
    status = subprocess.run(command, env=environment, timeout=COMMAND_SECONDS).returncode
except subprocess.TimeoutExpired:
    status = "timeout"
sys.stdout.flush()
sys.stderr.flush()

def children():
    me = str(os.getpid())
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[1] == me:
            found.append(int(entry))
    return found

left = []
deadline = time.monotonic() + CLEANUP_SECONDS
while True:
    try:
        while os.waitpid(-1, os.WNOHANG)[0] > 0:
            pass
    except ChildProcessError:
        break
    if time.monotonic() > deadline:
        for pid in children():
            left.append(f"process {pid}")
            os.kill(pid, signal.SIGKILL)
        break
    time.sleep(0.05)

def live_sets():
    with open("/proc/sysvipc/sem") as f:
        return {line.split()[1] for line in f.readlines()[1:]}

sets = []
if os.path.exists(log_path):
    with open(log_path) as f:
        sets = [line.split()[1] for line in f if line.startswith("set ")]
live = live_sets()
for semid in sets:
    if semid in live:
        left.append(f"semaphore set {semid}")
        subprocess.run(["ipcrm", "-s", semid], stderr=subprocess.DEVNULL)

for name in sorted(os.listdir(directory)):
    path = os.path.join(directory, name)
    if stat.S_ISSOCK(os.lstat(path).st_mode):
        left.append(f"socket {name}")
shutil.rmtree(directory, ignore_errors=True)

print(f"status {status}")
for thing in left:
    print(f"left: {thing}")
