# Runs a command whose standard output is a pipe that nobody reads any more,
# so that its first write fails; prints "status N" as a shell gives it. With
# --ignored the command starts with SIGPIPE ignored.
# Usage: broken_pipe.py [--ignored] COMMAND [ARGUMENT ...]
import os
import subprocess
import sys

arguments = sys.argv[1:]
ignored = arguments[0] == "--ignored"
if ignored:
    arguments = arguments[1:]
reader, writer = os.pipe()
os.close(reader)
# Python ignores SIGPIPE itself; the command gets the default action back
# unless it is to start with it ignored.
status = subprocess.call(arguments, stdout=writer, restore_signals=not ignored)
print(f"status {128 - status if status < 0 else status}")
