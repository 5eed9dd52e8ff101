#!/usr/bin/env python3
"""Whole runs of the driver on generated command lines and configurations.

The walk and the -q handler end the process on fatal errors, so they are
fuzzed as whole processes: each input is a configuration, an options file and
a command line, run under -# in a fresh directory that is also its TMPDIR. The
statuses of the exit table are normal outcomes; a signal, a sanitizer report,
another status, a run over the time limit or a file left in TMPDIR is a
finding, kept under the output directory with what reproduces it. Under -#
the driver makes its own temporaries and shows their removal ("unlink: " or
"rm " and the name) without removing them: those shown are expected, and
every file is under -qkeeptmp.

    whole_run.py --driver build-fuzz/bin/zqc [--runs N | --seconds S] [--seed K]
                 [--jobs J] [--out DIR] [--catalog FILE]
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

EXIT_TABLE = {0, 1, 40, 41, 249, 250, 251, 252, 253, 254, 255}
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer",
                   "ERROR: UndefinedBehaviorSanitizer")
TIME_LIMIT = 5
KEEP_TEMPORARIES = re.compile(r"-q\s*keeptmp")
INVOCATIONS = ["zqc", "zqC", "zqc++", "cc", "c89", "c99", "zqupc"]

BASE_CONFIGURATION = [
    "DEFLT:",
    "\tmodes_configure = 32_64",
    "\tccomp = /bin/true",
    "\tcppcomp = /bin/true",
    "\tcode = /bin/true",
    "\tipa = /bin/true",
    "\tdis = /bin/true",
    "\tas = /bin/true",
    "\tas_64 = /bin/true",
    "\tld = /bin/true",
    "\tld_64 = /bin/true",
    "\tzqC = /bin/true",
    "\tgcc_path = /usr/lib/gcc",
    "\tgcc_path_64 = /usr/lib/gcc64",
    "\tcrt = $gcc_path/crt1.o",
    "\tcrtbegin = $gcc_path/crtbegin.o",
    "\tlibraries = -lc,-lm",
    "\tgcc_libs = -lgcc",
    "\tzqc_c_stdinc = /usr/include",
    "\tzqc_cpp_stdinc = /usr/include/c++",
    "\tcsuffix = c",
    "\tosuffix = o",
    "\tssuffix = s",
    "",
]
STANZAS = ["zqc", "zqC", "zqc++", "cc", "c89", "c99", "zqupc", "zqc_r", "zqC_r"]
ATTRIBUTE_LINES = [
    "\toptions = -qlistfmt=xml,-D_X=1",
    "\toptions = -qnoautoconfig,-O2, -qarch=auto",
    "\toptions = -Wl\\,x,-qoptfile=opts",
    "\toptions = -qsaveopt,-qtemplateregistry=reg",
    "\tmodes_configure = 32",
    "\tuse = DEFLT",
    "\tuse = zqc",
    "\tlibraries += -lzq",
    "\tlibraries -= -lpre",
    "\tldopt = \"-z,now\"",
    "\tcodeopt = \"-x\"",
    "\tgcc_libs = $gcc_path,$gcc_path_64," + "x" * 300,
    "\tcrt := /lib/crt0.o",
    "\tos_variant = sles",
    "\tos_major = 11",
    "\tos_minor = 2",
    "\tgcc_version = 4.1.2",
    "* a comment",
]
# Lines that end the run at the configuration: a few, so most runs get further.
FATAL_ATTRIBUTE_LINES = [
    "\toptions = noDash", "\toptions = -G", "\toptions = -Wz,-x", "\toptions = -F",
    "\tcppcomp = ", "\tmodes_configure = 64", "\tas", "\tldopt = z", "\tgcc_version = x",
    "\tdefaultmsg = /nonexistent",
]
WORDS = [
    "-c", "-S", "-E", "-P", "-o", "out", "-o", "-O", "-O2", "-O3", "-O4", "-O5", "-g", "-g9",
    "-v", "-V", "-I", "-Iinc", "-D", "-DX=1", "-U", "-L", "-l", "-lm", "-B", "-Bprefix/", "-t",
    "-tc", "-tcbI", "-F", "-Fkel.cfg", "-Fkel.cfg:zqC", "-Fkel.cfg:nosuch", "-W", "-Wc,-x",
    "-Wl,-z,now", "-Wa,-x", "-Wz,y", "-WI,-q", "-Wl,I,-x", "-y", "-yn", "-a", "-ae", "-ma", "-M",
    "-MF", "-MFdeps", "-C", "-C!", "-G", "-p", "-pg", "-k", "-r", "-s", "-e", "main", "-h", "-u",
    "sym", "-R", "/lib", "-w", "-Q", "-Q!", "-nc", "-+", "-#", "-q32", "-q64", "-qnoopt",
    "-qarch=auto", "-qtune=auto", "-qcache=auto", "-qarch=ppcm2", "-qtune=cxre", "-qhot",
    "-qsmp", "-qipa", "-qipa=level=2", "-qnoipa", "-qlist", "-qsource", "-qreport",
    "-qlistfmt=xml", "-qlistfmt=html=all", "-qlistfmt=xml:filename=r.xml", "-qoptfile=opts",
    "-qoptfile=missing", "-qsaveopt", "-qnosaveopt", "-qnokeeptmp", "-qpath=c:/bin",
    "-qpath=", "-qtempinc", "-qtempinc=dir", "-qtemplateregistry", "-qtemplateregistry=reg",
    "-qdebug=trtrace", "-qdebug=trcrcmp", "-qdebug=dfp_noconfigsuffix", "-qhaltonmsg=1500-001",
    "-qsuppress=1501-245", "-qflag=i:i", "-qstaticlink", "-qnostaticlink=libgcc",
    "-qversion", "-qversion=verbose", "-qmakedep", "-qmakedep=gcc", "-qsourcetype=c++",
    "-qsourcetype=assembler", "-qsourcetype=default", "-qpic", "-qpic=large", "-qmkshrobj",
    "-qsyntaxonly", "-qxflag=x", "-qcrt", "-qnocrt", "-qlib", "-qnolib", "-qautoconfig",
    "-qnoautoconfig", "-qeh", "-qunwind", "-qinline", "-qstrict", "-qfloat=rrm", "-qatomic_updates",
    "a.c", "b.C", "c.s", "d.S", "e.o", "f.i", "g.upc", "h.a", "nosuch.c", "unreadable.c", "x.zz",
    "", "-", "--", "-q", "-qx=", "-O9", "-qlistfmt=", "-qoptfile=", "-Wc,", "-Wl,I,",
]
OPTIONS_FILE_LINES = [
    "-O2 -DY=2", "# a comment", "-qlistfmt=xml", "\"quoted word\" 'x y'", "-Wc,-x,-y",
    "-qoptfile=opts", "-c \\", "-I(a,b)",
]
FILES = {"a.c": "int main(void) { return 0; }\n", "b.C": "int f() { return 1; }\n",
         "c.s": "\t.text\n", "d.S": "\t.text\n", "e.o": "", "f.i": "int x;\n",
         "g.upc": "int y;\n", "h.a": "!<arch>\n", "unreadable.c": "int z;\n"}


def mutate_text(rng, text):
    """A few byte-level changes: flips, cuts, repeats, inserted punctuation."""
    chars = list(text)
    for _ in range(rng.randint(1, 3)):
        if not chars:
            chars = list(rng.choice(["-", "=", ",", ":"]))
        i = rng.randrange(len(chars))
        kind = rng.randrange(5)
        if kind == 0:
            chars[i] = chr(rng.randrange(1, 128))
        elif kind == 1:
            del chars[i:i + rng.randint(1, 4)]
        elif kind == 2:
            chars[i:i] = chars[i:i + rng.randint(1, 8)] * rng.randint(1, 4)
        elif kind == 3:
            chars.insert(i, rng.choice(",=:\"'\\()$ \t-"))
        else:
            chars[i:i] = list(rng.choice(WORDS))
    return "".join(chars)


def generate(rng):
    """One input: invocation name, argument words, configuration, options file."""
    name = rng.choice(INVOCATIONS)
    lines = list(BASE_CONFIGURATION)
    stanzas = rng.sample(STANZAS, rng.randint(1, len(STANZAS)))
    if name not in stanzas and rng.random() < 0.9:
        stanzas.append(name)
    for stanza in stanzas:
        lines.append(stanza + ":")
        lines.append("\tuse = DEFLT")
        for _ in range(rng.randint(0, 3)):
            lines.append(rng.choice(ATTRIBUTE_LINES))
        if rng.random() < 0.1:
            lines.append(rng.choice(FATAL_ATTRIBUTE_LINES))
        lines.append("")
    for _ in range(rng.randint(0, 2)):
        i = rng.randrange(len(lines))
        choice = rng.randrange(3)
        if choice == 0:
            lines[i] = mutate_text(rng, lines[i])
        elif choice == 1:
            del lines[i]
        else:
            lines.insert(i, rng.choice(lines))
    words = [rng.choice(WORDS) for _ in range(rng.randint(0, 8))]
    for i in range(len(words)):
        if rng.random() < 0.2:
            words[i] = mutate_text(rng, words[i])
    if rng.random() < 0.7:
        words.insert(rng.randint(0, len(words)), rng.choice(list(FILES)))
    words = [w.replace("\0", "") for w in words]
    options = [rng.choice(OPTIONS_FILE_LINES) for _ in range(rng.randint(0, 4))]
    if options and rng.random() < 0.3:
        options[0] = mutate_text(rng, options[0])
    return {"name": name, "words": words,
            "configuration": "\n".join(lines) + "\n", "options": "\n".join(options) + "\n"}


def shown_removals(output):
    """The names of the removal lines of -# on standard output."""
    names = set()
    for line in output.splitlines():
        for prefix in ("unlink: ", "rm "):
            if line.startswith(prefix):
                names.add(os.path.basename(line[len(prefix):]))
    return names


def run_one(driver_dir, catalog, case, keep_dir):
    """Runs one input; None, or the kind of finding and the run's text."""
    with tempfile.TemporaryDirectory(prefix="zqwhole.") as work:
        tmp = os.path.join(work, "tmp")
        os.mkdir(tmp)
        for name, text in FILES.items():
            with open(os.path.join(work, name), "w") as f:
                f.write(text)
        os.chmod(os.path.join(work, "unreadable.c"), 0)
        with open(os.path.join(work, "kel.cfg"), "w") as f:
            f.write(case["configuration"])
        with open(os.path.join(work, "opts"), "w") as f:
            f.write(case["options"])
        env = {"PATH": "/usr/bin:/bin", "TMPDIR": tmp, "ZQ_CONFIG": os.path.join(work, "kel.cfg"),
               "ASAN_OPTIONS": "detect_leaks=0", "UBSAN_OPTIONS": "print_stacktrace=1",
               "LANG": "C", "NLSPATH": catalog}
        argv = [os.path.join(driver_dir, case["name"]), "-#"] + case["words"]
        try:
            result = subprocess.run(argv, cwd=work, env=env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    timeout=TIME_LIMIT)
            errors = result.stderr.decode("utf-8", "replace")
            status = result.returncode
            # The help text sends standard output to standard error.
            shown = shown_removals(result.stdout.decode("utf-8", "replace") + "\n" + errors)
            left = sorted(set(os.listdir(tmp)) - shown)
            if status < 0:
                kind = "signal %d" % -status
            elif any(mark in errors for mark in SANITIZER_MARKS):
                kind = "sanitizer report"
            elif status not in EXIT_TABLE:
                kind = "status %d" % status
            elif left and not any(KEEP_TEMPORARIES.search(text) for text in
                                  case["words"] + [case["options"], case["configuration"]]):
                kind = "left in TMPDIR: " + " ".join(left)
            else:
                return None
        except subprocess.TimeoutExpired:
            kind, errors = "over %d seconds" % TIME_LIMIT, ""
        os.chmod(os.path.join(work, "unreadable.c"), 0o600)
        shutil.copytree(work, keep_dir, symlinks=True)
        with open(os.path.join(keep_dir, "finding.txt"), "w") as f:
            f.write(kind + "\n" + " ".join(repr(w) for w in argv[1:]) + "\n" + errors)
        return kind, errors


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--driver", required=True, help="the built driver (its links beside it)")
    parser.add_argument("--runs", type=int, default=0)
    parser.add_argument("--seconds", type=float, default=0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--out", default="whole-run-findings")
    parser.add_argument("--catalog", help="the message catalog (default: the build's)")
    args = parser.parse_args()
    if not args.runs and not args.seconds:
        args.runs = 1000
    driver_dir = os.path.dirname(os.path.abspath(args.driver))
    catalog = args.catalog or os.path.join(os.path.dirname(driver_dir), "messages", "keldmsg.cat")
    os.makedirs(args.out, exist_ok=True)
    rng = random.Random(args.seed)
    deadline = time.monotonic() + args.seconds if args.seconds else None
    runs = findings = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        pending = set()
        submitted = 0

        def more():
            if deadline is None:
                return submitted < args.runs
            return time.monotonic() < deadline

        while True:
            while more() and len(pending) < 2 * args.jobs:
                keep = os.path.join(os.path.abspath(args.out), "finding-%d-%d" % (args.seed, submitted))
                pending.add(pool.submit(run_one, driver_dir, catalog, generate(rng), keep))
                submitted += 1
            if not pending:
                break
            done, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for future in done:
                runs += 1
                found = future.result()
                if found:
                    findings += 1
                    print("finding: %s" % found[0], file=sys.stderr)
                if runs % 10000 == 0:
                    print("whole runs: %d runs, %d findings so far" % (runs, findings), flush=True)
    print("whole runs: %d runs, %d findings" % (runs, findings))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
