#!/usr/bin/env python3
"""Writes the damaged copies of real files that the readers must refuse (damaged-* in dbf/
and mdb/), in the input layout of fuzz/harness.h, so that the fuzz replay runs them too:

    tests/readers/regressions/make_damaged.py

dbf: copies of data/samples/通讯录样例.dbf (dBase III, 10 fields, 50 records of 261 bytes,
     a header of 353 bytes), as byte 0 (no memo file), the table's length, the table.
mdb: recipes applied to the shared nwind.mdb (Jet 3, pages of 2048 bytes) or
     DateTestDatabase.mdb (Jet 4, pages of 4096 bytes): byte 0 the base (0 DateTest,
     1 nwind), byte 1 the table to read, bytes 2-3 the 512-byte blocks to keep (0: all), then
     patches of 3 bytes of offset, 1 byte of length and the bytes.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..'))


def write(reader, name, data):
    with open(os.path.join(HERE, reader, name), 'wb') as f:
        f.write(data)


def dbf(name, table):
    write('dbf', name, b'\x00' + struct.pack('<I', len(table)) + table)


def mdb(name, base, table, blocks=0, patches=()):
    data = bytes([base, table]) + struct.pack('<H', blocks)
    for offset, replacement in patches:
        data += struct.pack('<I', offset)[:3] + bytes([len(replacement)]) + replacement
    write('mdb', name, data)


sample = open(os.path.join(ROOT, 'data', 'samples', '通讯录样例.dbf'), 'rb').read()
HEADER, RECORD = 353, 261
# Cut inside the 31st record: the header still counts 50.
dbf('damaged-cut-inside-a-record', sample[:HEADER + 30 * RECORD + 100])
# Cut after the 40th record, end mark and all.
dbf('damaged-cut-after-a-record', sample[:HEADER + 40 * RECORD])
# The second field descriptor overwritten by the end of the descriptors (0x0D): one field left.
lost = bytearray(sample)
lost[32 + 32] = 0x0D
dbf('damaged-lost-field-descriptor', bytes(lost))
# The third field one byte longer than its records hold.
longer = bytearray(sample)
longer[32 + 2 * 32 + 16] += 1
dbf('damaged-field-length', bytes(longer))
# The header's record length one byte longer than the fields.
record = bytearray(sample)
record[10:12] = struct.pack('<H', RECORD + 1)
dbf('damaged-record-length', bytes(record))

NWIND, DATETEST = 1, 0
ORDERS = 8  # the ninth table of nwind's catalogue (system tables counted)
ORDERS_DEFINITION = 449 * 2048  # the page of the table definition of Orders
# A third of the file: the catalogue lists 106 objects and holds 67.
mdb('damaged-nwind-cut-to-a-third', NWIND, ORDERS, blocks=3002368 // 3 // 512)
# 1001 of 1466 pages: every table definition is there, but not every page of the last tables.
mdb('damaged-nwind-table-pages-past-the-end', NWIND, ORDERS, blocks=1001 * 2048 // 512)
# The definition page of Orders no longer marked as one (0x02).
mdb('damaged-nwind-definition-overwritten', NWIND, ORDERS,
    patches=[(ORDERS_DEFINITION, b'\x01')])
# The definition of Orders counts 831 rows; 830 are there.
mdb('damaged-nwind-row-count-beyond-rows', NWIND, ORDERS,
    patches=[(ORDERS_DEFINITION + 12, b'\x3f')])
# The first data page of Orders after its definition (page 451) no longer marked as one.
mdb('damaged-nwind-data-page-lost', NWIND, ORDERS, patches=[(451 * 2048, b'\x00')])
# DateTestDatabase cut to 20 of its 67 pages: the pages of table DateTest are gone.
mdb('damaged-datetest-cut', DATETEST, 0, blocks=20 * 4096 // 512)
