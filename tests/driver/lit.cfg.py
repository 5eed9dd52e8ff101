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

if os.geteuid() == 0:
    config.available_features.add("root")
