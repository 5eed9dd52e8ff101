#!/usr/bin/env python3
"""Interrupts at random moments of real compiles and links.

Each run compiles and links (or only compiles) a few sources with the
recording stand-ins, whose steps take a few milliseconds, and sends one of
SIGHUP, SIGINT, SIGQUIT and SIGTERM at a random moment, to the driver alone or
to its process group, or from its terminal. Every run must then end with 251 (death by SIGTERM for
SIGTERM), or with its own status when the signal came after its last step
(during its exit); leave no temporary file or listing piece, no half-written
output, no process; keep its inputs; and never hang.

CI runs a few hundred points. Thousands, for instance:
    tests/interrupts/random_interrupts.py --bin build/bin \\
        --stand-ins build/tests/stand-ins/bin --runs 5000 --jobs 8
and in the sanitizer build (whose driver keeps its strings by design):
    ASAN_OPTIONS=detect_leaks=0 tests/interrupts/random_interrupts.py \\
        --bin build-sanitize/bin --stand-ins build-sanitize/tests/stand-ins/bin \\
        --runs 3000 --jobs 8 --directory build-sanitize/random-interrupts
A failure prints the seed and the run's number; --seed S --only N replays it
(and --keep leaves its directory behind).
"""
import argparse
import collections
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

SIGNALS = [signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTERM]
ROLES = ["C_FRONT_END", "BACK_END", "AS", "LD", "DRIVER"]
INPUTS = {
    "a.c": "int main(void) { return 0; }\n",
    "b.c": "int f(void) { return 1; }\n",
    "s.S": "\t.text\n",
    "lib.o": "a link input of the user's\n",
}
# The files a step of a run writes in its directory.
OUTPUTS = ["a.o", "b.o", "s.o", "x1.o", "prog", "a.lst", "b.lst"]
SCENARIOS = {
    # Compile and link, the back end putting an object aside, so each source
    # also goes through the nested object link.
    "link": (["-qsource", "a.c", "b.c", "lib.o", "-o", "prog"], {"STANDIN_BACK_END_EXTRA_OBJECTS": "x1.o"}),
    "compile": (["-c", "-qsource", "a.c", "b.c", "s.S"], {}),
}
CONFIG = """zqc:
\tmodes_configure = 32
\tccomp = {si}/zqcentry
\tcode = {si}/zqCcode
\tas = {si}/as
\tld = {si}/ld
\tzqC = {dir}/zqC
"""


# The keys by which a terminal interrupts its foreground process group.
TERMINAL_KEYS = {signal.SIGINT: b"\x03", signal.SIGQUIT: b"\x1c"}


class TerminalRun:
    """The driver on a terminal of its own, as the foreground process group."""

    def __init__(self, argv, directory, env):
        pid, fd = os.forkpty()
        if pid == 0:
            try:
                os.chdir(directory)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        os.set_blocking(fd, False)
        self.pid, self.fd, self.returncode = pid, fd, None
        self.out = open(os.path.join(directory, "out"), "wb")

    def drain(self):
        while True:
            try:
                data = os.read(self.fd, 4096)
            except (BlockingIOError, OSError):
                return
            if not data:
                return
            self.out.write(data)

    def poll(self):
        if self.returncode is None:
            self.drain()
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.returncode = os.waitstatus_to_exitcode(status)
                self.drain()
                os.close(self.fd)
                self.out.close()
        return self.returncode

    def wait(self, timeout):
        deadline = time.monotonic() + timeout
        while self.poll() is None:
            if time.monotonic() > deadline:
                raise subprocess.TimeoutExpired("zqc", timeout)
            time.sleep(0.002)
        return self.returncode

    def press(self, sig):
        # Only once the child has made the terminal its own is there a
        # foreground process group for the key to reach.
        deadline = time.monotonic() + 5
        while self.returncode is None and time.monotonic() < deadline:
            try:
                if os.tcgetpgrp(self.fd) == self.pid:
                    break
            except OSError:
                pass
            self.drain()
            time.sleep(0.0005)
        if self.poll() is not None:
            raise ProcessLookupError
        try:
            os.write(self.fd, TERMINAL_KEYS[sig])
        except OSError:
            raise ProcessLookupError  # the terminal closed as the run ended


def clean_environment():
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("ZQ_", "STANDIN_")) and k not in
           ("ZQC_USR_CONFIG", "OBJECT_MODE", "NLSPATH", "PAGER", "__zqC_test_options", "TMPDIR")}
    env["LC_ALL"] = "C"
    return env


class Runner:
    def __init__(self, options):
        self.options = options
        self.driver = os.path.join(options.bin, "zqc")
        self.base_env = clean_environment()
        self.root = os.path.abspath(options.directory)
        shutil.rmtree(self.root, ignore_errors=True)
        os.makedirs(self.root)
        self.lock = threading.Lock()
        self.duration = {}
        self.steps = {}
        self.latest_early_death = 0.0

    def prepare(self, name):
        directory = os.path.join(self.root, name)
        shutil.rmtree(directory, ignore_errors=True)
        os.makedirs(os.path.join(directory, "tmp"))
        for file, text in INPUTS.items():
            with open(os.path.join(directory, file), "w") as f:
                f.write(text)
        with open(os.path.join(directory, "kel.cfg"), "w") as f:
            f.write(CONFIG.format(si=self.options.stand_ins, dir=directory))
        os.symlink(os.path.join(self.options.stand_ins, "zqcentry"), os.path.join(directory, "zqC"))
        return directory

    def start(self, directory, scenario, delays, terminal=False):
        words, extra = SCENARIOS[scenario]
        env = dict(self.base_env)
        env.update(extra)
        env.update({"ZQ_CONFIG": os.path.join(directory, "kel.cfg"),
                    "TMPDIR": os.path.join(directory, "tmp"),
                    "STANDIN_LOG": os.path.join(directory, "log")})
        for role, delay in zip(ROLES, delays):
            env["STANDIN_%s_DELAY_MS" % role] = str(delay)
        if terminal:
            return TerminalRun([self.driver] + words, directory, env)
        out = open(os.path.join(directory, "out"), "w")
        # A session of its own: its process group is the driver's and its steps'.
        process = subprocess.Popen([self.driver] + words, cwd=directory, env=env, stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        out.close()
        return process

    def steps_started(self, directory):
        try:
            with open(os.path.join(directory, "log")) as f:
                return [line[3:].strip() for line in f if line.startswith("== ")]
        except FileNotFoundError:
            return []

    def calibrate(self):
        """One quiet run of each scenario: it succeeds, leaves nothing, and tells how long a run takes."""
        for scenario in SCENARIOS:
            lengths = []
            for _ in range(3):
                directory = self.prepare("calibrate-" + scenario)
                began = time.monotonic()
                process = self.start(directory, scenario, [self.options.delay_ms] * len(ROLES))
                status = process.wait(timeout=60)
                lengths.append(time.monotonic() - began)
                self.steps[scenario] = len(self.steps_started(directory))
                if status != 0 or os.listdir(os.path.join(directory, "tmp")):
                    sys.exit("calibration run of %s failed: status %d, see %s" % (scenario, status, directory))
                shutil.rmtree(directory)
            self.duration[scenario] = sorted(lengths)[1]

    def run(self, number):
        rng = random.Random("%d:%d" % (self.options.seed, number))
        scenario = rng.choice(sorted(SCENARIOS))
        sig = rng.choice(SIGNALS)
        # The terminal sends its interrupt and quit to the foreground process group.
        target = rng.choice(["driver", "group", "terminal"])
        if target == "terminal" and sig not in TERMINAL_KEYS:
            target = "group"
        delays = [rng.randint(1, self.options.delay_ms * 2) for _ in ROLES]
        at = rng.uniform(0, 0.9 * self.duration[scenario])
        directory = self.prepare("run-%d" % number)
        findings = []

        began = time.monotonic()
        process = self.start(directory, scenario, delays, target == "terminal")
        time.sleep(max(0.0, began + at - time.monotonic()))
        steps = self.steps_started(directory)
        if process.poll() is not None:
            phase, sent = "after the end", None
        else:
            phase = "before the first step" if not steps else "in or after %s (step %d)" % (steps[-1], len(steps))
            sent = time.monotonic()
            try:
                if target == "terminal":
                    process.press(sig)
                else:
                    (os.killpg if target == "group" else os.kill)(process.pid, sig)
            except ProcessLookupError:
                phase, sent = "after the end", None
        # The steps started by the time the signal was surely sent: a step
        # that ended between the first look and the signal was the last one,
        # when the run still ends with its own status.
        steps_at_signal = self.steps_started(directory)
        try:
            status = process.wait(timeout=self.options.timeout)
        except subprocess.TimeoutExpired:
            findings.append("hang")
            os.killpg(process.pid, signal.SIGKILL)
            status = process.wait()

        handled = -signal.SIGTERM if sig == signal.SIGTERM else 251
        if sent is None:
            if status != 0:
                findings.append("status %d without a signal" % status)
        elif status == handled:
            pass
        elif status == 0 and len(steps_at_signal) == self.steps[scenario]:
            # Every step had started: the signal may have come after the last
            # one ended, once the exit routine held interrupts.
            phase = "during the exit"
        elif status == -sig and sent - began < self.options.startup and not steps and \
                not os.listdir(os.path.join(directory, "tmp")):
            phase = "before start-up"
            with self.lock:
                self.latest_early_death = max(self.latest_early_death, sent - began)
        else:
            findings.append("status %d" % status)

        left = sorted(os.listdir(os.path.join(directory, "tmp")))
        if left:
            findings.append("temporaries left: " + " ".join(left))
        for name in OUTPUTS:
            path = os.path.join(directory, name)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    text = f.read()
                if not text.endswith(b"\n"):
                    findings.append("half-written " + name)
        for name, text in INPUTS.items():
            try:
                with open(os.path.join(directory, name)) as f:
                    if f.read() != text:
                        findings.append("input changed: " + name)
            except FileNotFoundError:
                findings.append("input removed: " + name)
        for _ in range(200):
            try:
                os.killpg(process.pid, 0)
            except ProcessLookupError:
                break
            time.sleep(0.01)
        else:
            findings.append("processes left behind")
            os.killpg(process.pid, signal.SIGKILL)

        if not findings and not self.options.keep:
            shutil.rmtree(directory)
        return {"number": number, "scenario": scenario, "signal": signal.Signals(sig).name,
                "target": target, "phase": phase,
                "end": "death by " + signal.Signals(-status).name if status < 0 else "status %d" % status, "findings": findings,
                "directory": directory}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", required=True, help="the directory of the built driver")
    parser.add_argument("--stand-ins", required=True, help="the directory of the stand-in steps")
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--only", type=int, default=None, help="replay this run of the seed alone")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--delay-ms", type=int, default=3, help="the steps' delay, on average")
    parser.add_argument("--timeout", type=float, default=30.0, help="seconds before a run counts as hung")
    parser.add_argument("--startup", type=float, default=0.2,
                        help="a run that dies of the signal this soon, having made nothing, never reached main")
    parser.add_argument("--keep", action="store_true", help="keep every run's directory")
    parser.add_argument("--directory", default="random-interrupts",
                        help="where the runs take place (made afresh; removed when all went well)")
    options = parser.parse_args()
    options.stand_ins = os.path.abspath(options.stand_ins)
    options.bin = os.path.abspath(options.bin)
    if options.seed is None:
        options.seed = random.SystemRandom().randrange(1 << 30)
    print("seed %d, %d runs" % (options.seed, 1 if options.only is not None else options.runs), flush=True)
    # A step that dies of SIGQUIT leaves no core file.
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    # The drivers are to catch the four: none may come to them ignored (as
    # SIGINT and SIGQUIT do to a shell's background job).
    for sig in SIGNALS:
        signal.signal(sig, signal.SIG_DFL)

    runner = Runner(options)
    runner.calibrate()
    numbers = [options.only] if options.only is not None else range(options.runs)
    with ThreadPoolExecutor(max_workers=options.jobs) as pool:
        results = list(pool.map(runner.run, numbers))

    print("run lengths without a signal: " +
          ", ".join("%s %.0f ms" % (s, 1000 * d) for s, d in sorted(runner.duration.items())))
    for key in ("scenario", "signal", "target", "phase", "end"):
        counts = collections.Counter(r[key] for r in results)
        print("%s: %s" % (key, ", ".join("%s %d" % item for item in sorted(counts.items()))))
    if runner.latest_early_death:
        print("deaths before start-up: signals sent at most %.1f ms after the start" %
              (1000 * runner.latest_early_death))
    failed = [r for r in results if r["findings"]]
    for r in failed:
        print("run %d (%s, %s to the %s, %s): %s; replay: --seed %d --only %d --keep; see %s" % (
            r["number"], r["scenario"], r["signal"], r["target"], r["phase"], "; ".join(r["findings"]),
            options.seed, r["number"], r["directory"]))
    print("%d runs, %d with findings" % (len(results), len(failed)))
    if not failed and not options.keep:
        shutil.rmtree(runner.root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
