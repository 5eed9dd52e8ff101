# Writes a processor record: SIZE zero bytes, then each OFFSET=VALUE as a
# 32-bit word in the host's byte order.
# Usage: make_systemcfg.py FILE SIZE [OFFSET=VALUE ...]   (values may be hex)
import struct
import sys

path, size = sys.argv[1], int(sys.argv[2])
record = bytearray(size)
for setting in sys.argv[3:]:
    offset, value = (int(part, 0) for part in setting.split("="))
    struct.pack_into("=I", record, offset, value)
with open(path, "wb") as out:
    out.write(record)
