# Checks of the toolchain's lister (zqclist), in three forms:
#   report FILE       parses an XML report with a real XML parser and prints
#                     its stylesheet, its root, its command line and its calls
#   leftovers LOG     after a driver run under DBG_SEM and -v whose output is
#                     LOG: waits for the lister processes of this directory to
#                     end, then prints "nothing left" or one "left: ..." line
#                     per process, semaphore set or socket directory left
#   peer LISTER MODE  starts LISTER on a socket pair as the driver does, makes
#                     one report, and ends it: MODE "stop" (the stop byte), a
#                     signal name such as "SIGKILL", or "other-user" (root
#                     only: a connection of another user is refused); then
#                     prints what it saw and what was left
import os
import re
import signal
import socket
import struct
import subprocess
import sys
import time
import xml.dom.minidom

WAIT_SECONDS = 10


def report(path):
    document = xml.dom.minidom.parse(path)
    for node in document.childNodes:
        if node.nodeType == node.PROCESSING_INSTRUCTION_NODE:
            print(f"stylesheet {node.data}")
    root = document.documentElement
    print(f"root {root.tagName} contents={root.getAttribute('contents')} file={root.getAttribute('file')}")
    text = lambda element: "".join(n.data for n in element.childNodes if n.nodeType == n.TEXT_NODE)
    for name in ["commandLine", "stylesheet"]:
        for element in root.getElementsByTagName(name):
            print(f"{name} {text(element)} {element.getAttribute('language')}".rstrip())
    for call in root.getElementsByTagName("call"):
        arguments = [f"{a.getAttribute('kind')}:{text(a)}" for a in call.getElementsByTagName("argument")]
        print(f"call {call.getAttribute('function')} " + " | ".join(arguments))


def live_sets():
    with open("/proc/sysvipc/sem") as f:
        return {line.split()[1]: line.split()[0] for line in f.readlines()[1:]}


def lister_processes(directory):
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/comm") as f:
                if f.read().strip() == "zqclist" and os.readlink(f"/proc/{entry}/cwd") == directory:
                    found.append(entry)
        except OSError:
            continue
    return found


def left_behind(directory, sets, socket_directory):
    deadline = time.monotonic() + WAIT_SECONDS
    while lister_processes(directory) and time.monotonic() < deadline:
        time.sleep(0.05)
    left = [f"process {pid}" for pid in lister_processes(directory)]
    live = live_sets()
    left += [f"semaphore set {semid}" for semid in sets if semid in live]
    if socket_directory and os.path.exists(socket_directory):
        left.append(f"directory {socket_directory}: {os.listdir(socket_directory)}")
    return left


def print_left(left):
    for thing in left:
        print(f"left: {thing}")
    if not left:
        print("nothing left")


def leftovers(log):
    with open(log, errors="replace") as f:
        text = f.read()
    sets = sorted(set(re.findall(r"SEM:: Creation of semaphore set (\d+)", text)))
    names = re.findall(r"ZQ_LISTER_NAME=([^,]*)", text)
    socket_directory = os.path.dirname(names[0]) if names else None
    print(f"lister {'named' if names else 'unnamed'} with {len(sets)} semaphore sets")
    print_left(left_behind(os.getcwd(), sets, socket_directory))


def receive(sock, size):
    data = b""
    while len(data) < size:
        try:
            chunk = sock.recv(size - len(data))
        except ConnectionResetError:
            break
        if not chunk:
            break
        data += chunk
    return data


# The set keyed by a socket's name, as ftok(path, 'a') makes the key.
def semaphore_of(path):
    info = os.stat(path)
    key = (info.st_ino & 0xFFFF) | ((info.st_dev & 0xFF) << 16) | (ord("a") << 24)
    return next((semid for semid, k in live_sets().items() if int(k) == key), None)


def request(path, record, reply_size):
    semid = semaphore_of(path)
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    client.connect(path)
    client.sendall(record)
    reply = receive(client, reply_size) if reply_size else b""
    return client, semid, reply


def peer(lister, mode):
    ours, theirs = socket.socketpair()
    process = subprocess.Popen([lister, f"-qsocket={theirs.fileno()}", "-qtransformer=x", "-qtransformpath=/none/",
                                "-qlibpath=/none/"], pass_fds=[theirs.fileno()])
    theirs.close()
    name = receive(ours, 108)[8:].split(b"\0")[0].decode()
    print(f"hello {'named' if name else 'empty'}")
    directory = os.path.dirname(name)
    sets = [semaphore_of(name)]
    fields = [b"TransformationReport", b"libzqlisting.so.1", b"zqlisting.xsl", b"peer.xml"]
    create = struct.pack("=III", 524, 1, 1) + b"".join(f.ljust(128, b"\0") for f in fields)
    if mode == "other-user":
        # The directory opened up, so that only the lister's own check stands.
        os.chmod(directory, 0o755)
        os.chmod(name, 0o777)
        child = os.fork()
        if child == 0:
            os.setuid(65534)
            client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                client.connect(name)
                client.sendall(create)
            except OSError:
                # Closed by the lister before the request went out.
                os._exit(0)
            os._exit(0 if receive(client, 148) == b"" else 1)
        print("other user " + ("refused" if os.waitpid(child, 0)[1] == 0 else "served"))
    client, _, reply = request(name, create, 148)
    endpoint = reply[20:].split(b"\0")[0].decode()
    sets.append(semaphore_of(endpoint))
    print(f"report {struct.unpack('=I', reply[8:12])[0]} at {'endpoint' if endpoint else 'none'}")
    if mode in ("stop", "other-user"):
        ours.sendall(b"\0")
        print(f"ack {len(receive(ours, 8))} bytes")
    else:
        process.send_signal(getattr(signal, mode))
    process.wait()
    client.close()
    ours.close()
    print_left(left_behind(os.getcwd(), [s for s in sets if s], directory))


if __name__ == "__main__":
    {"report": report, "leftovers": leftovers, "peer": peer}[sys.argv[1]](*sys.argv[2:])
