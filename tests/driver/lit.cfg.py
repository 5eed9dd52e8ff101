# lit configuration of the driver tests: each test runs the built driver in a
# fresh directory of its own, with the suite's environment variables cleared.
import os
import lit.formats

config.name = "zqc-driver"
# Each test starts in a fresh directory of its own (%t), with TMPDIR inside it,
# so the driver's temporary files can be checked and never leak elsewhere.
config.test_format = lit.formats.ShTest(
    execute_external=True,
    preamble_commands=["rm -rf %t && mkdir -p %t/tmp && cd %t && export TMPDIR=%t/tmp"])
config.suffixes = [".test", ".c"]
config.excludes = ["Inputs", "lit.cfg.py", "lit.site.cfg.py.in"]
config.test_source_root = os.path.dirname(__file__)

# Nothing of the caller's environment that changes the driver's behaviour leaks in.
for name in ["ZQ_CONFIG", "ZQC_USR_CONFIG", "OBJECT_MODE", "ZQ_LINKER", "NLSPATH",
             "LANG", "LC_ALL", "LC_MESSAGES", "PAGER", "__zqC_test_options",
             "DBG_SEM", "DBG_SOC", "TMPDIR", "STANDIN_LOG"]:
    config.environment.pop(name, None)
for name in list(config.environment):
    if name.startswith("STANDIN_") or name.startswith("ZQ_"):
        config.environment.pop(name)

config.environment["PATH"] = os.pathsep.join(
    [config.llvm_tools_dir, os.environ.get("PATH", "/usr/bin:/bin")])

config.substitutions.append(("%zqc_bin", config.zqc_bin_dir))
config.substitutions.append(("%zqc", os.path.join(config.zqc_bin_dir, "zqc")))
config.substitutions.append(("%stand_ins", config.zqc_stand_ins))
config.substitutions.append(("%catalog", config.zqc_catalog))
config.substitutions.append(("%msgdir", config.zqc_msg_dir))
config.substitutions.append(("%src_root", config.zqc_source_root))
config.substitutions.append(("%build_dir", os.path.dirname(config.zqc_bin_dir)))
config.substitutions.append(("%install_root", config.zqc_install_root))

if os.geteuid() == 0:
    config.available_features.add("root")

# A build with ZQ_TEST_HOOKS reads the processor record named by
# ZQ_TEST_SYSTEMCFG and the platform name of ZQ_TEST_PLATFORM.
import sys
config.substitutions.append(("%python", sys.executable))
if config.zqc_test_hooks:
    config.available_features.add("test-hooks")
# The sanitizers reserve more address space than any limit of ulimit -v.
if config.zqc_sanitize:
    config.available_features.add("sanitize")
if not os.path.exists("/proc/ppc64/systemcfg"):
    config.available_features.add("no-systemcfg")

# The end-to-end tests (REQUIRES: ppc-toolchain) compile, link and run real
# PowerPC programs: they need the cross compilers, qemu, and the build tree's
# configuration of the toolchain layer (toolchain/kel.cfg).
import shutil
import subprocess
ppc_config = os.path.join(os.path.dirname(config.zqc_bin_dir), "toolchain", "kel.cfg")
ppc_tools = ["powerpc-linux-gnu-gcc", "powerpc64-linux-gnu-gcc", "qemu-ppc", "qemu-ppc64"]
if all(shutil.which(tool) for tool in ppc_tools) and os.path.exists(ppc_config):
    config.available_features.add("ppc-toolchain")
    config.substitutions.append(("%ppc_cfg", ppc_config))
    # qemu takes the dynamic linker and the libraries from the sysroot of libc;
    # %qemu_ppc64 stands first, as %qemu_ppc is a prefix of it.
    for name, triplet, qemu in [("%qemu_ppc64", "powerpc64-linux-gnu", "qemu-ppc64"),
                                ("%qemu_ppc", "powerpc-linux-gnu", "qemu-ppc")]:
        libc = subprocess.run([triplet + "-gcc", "-print-file-name=libc.so.6"],
                              capture_output=True, text=True).stdout.strip()
        sysroot = os.path.dirname(os.path.dirname(os.path.realpath(libc)))
        config.substitutions.append((name, qemu + " -L " + sysroot))
