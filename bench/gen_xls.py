#!/usr/bin/python3
# Writes an Excel (BIFF8) address workbook for the speed measurements of open_source:
#
#   bench/gen_xls.py OUT.xls [RECORDS [SHEETS]] [--eofs-made-continue N]
#
# RECORDS (65 000 by default) spread evenly over SHEETS sheets (1 by default, at most 65 535
# records a sheet): 通讯录, then 通讯录2, 通讯录3 …, each with a heading row and 13 columns as an
# address file has them, filled with made-up Chinese addresses from a fixed pseudo-random
# sequence (the same file every run; record numbers run on from sheet to sheet).
# --eofs-made-continue N damages every sheet: its EOF made a CONTINUE record of N bytes, which
# runs over the next sheet's BOF (the last one's, past the stream), for the reader's time on damage.
# Needs python3-xlwt (Debian's python3, hence the interpreter path above).
import random
import struct
import sys

import xlwt
import xlwt.CompoundDoc

PROVINCES = ["北京市", "上海市", "广东省广州市", "江苏省南京市", "浙江省杭州市", "四川省成都市", "湖北省武汉市"]
DISTRICTS = ["海淀区", "朝阳区", "浦东新区", "天河区", "鼓楼区", "西湖区", "武侯区", "江汉区"]
STREETS = ["中关村大街", "建国路", "世纪大道", "天河路", "中山北路", "文三路", "人民南路", "解放大道"]
ORGS = ["科技有限公司", "机械厂", "研究所", "贸易公司", "建设委员会", "税务局", "人民医院"]
PREFIX = ["华光", "新星", "长城", "东方", "金桥", "宏达", "安泰", "恒通"]
DEPARTMENTS = ["办公室", "财务处", "技术部", "销售部", "人事处"]
SURNAMES = ["王", "李", "张", "刘", "陈", "杨", "黄", "赵", "欧阳"]
GIVEN = ["伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊"]
TITLES = ["经理", "厂长", "所长", "主任", "工程师", ""]
HEADINGS = ["邮编", "地址", "单位", "部门", "姓名", "职务", "区号", "电话", "传真", "手机", "Email", "编号", "备用名"]


def main():
    args = sys.argv[1:]
    continue_bytes = None
    if "--eofs-made-continue" in args:
        at = args.index("--eofs-made-continue")
        continue_bytes = int(args[at + 1])
        del args[at:at + 2]
    if len(args) < 1:
        sys.exit("usage: gen_xls.py OUT.xls [RECORDS [SHEETS]] [--eofs-made-continue N]")
    records = int(args[1]) if len(args) > 1 else 65000
    sheets = int(args[2]) if len(args) > 2 else 1
    if sheets < 1 or not 0 <= records <= 65535 * sheets:
        sys.exit("RECORDS must lie between 0 and 65535 a sheet, with at least one sheet")
    rnd = random.Random(1234)
    wb = xlwt.Workbook(encoding="utf-8")
    number = 0
    for s in range(sheets):
        ws = wb.add_sheet("通讯录" if s == 0 else "通讯录%d" % (s + 1))
        count = records // sheets + (1 if s < records % sheets else 0)
        write_sheet(ws, rnd, number, count)
        number += count
    if continue_bytes is None:
        wb.save(args[0])
    else:
        stream = eofs_made_continue(bytearray(wb.get_biff_data()), continue_bytes)
        xlwt.CompoundDoc.XlsDoc().save(args[0], bytes(stream))
    print("wrote %d records in %d sheets" % (records, sheets))


def eofs_made_continue(stream, length):
    # Every EOF after the globals' one, found by walking the records, made a CONTINUE.
    pos, eofs = 0, 0
    while pos + 4 <= len(stream):
        kind, size = struct.unpack_from("<HH", stream, pos)
        if kind == 0x000A:
            eofs += 1
            if eofs > 1:
                struct.pack_into("<HH", stream, pos, 0x003C, length)
        pos += 4 + size
    return stream


def write_sheet(ws, rnd, number, count):
    for c, h in enumerate(HEADINGS):
        ws.write(0, c, h)
    for r in range(1, count + 1):
        name = rnd.choice(SURNAMES) + rnd.choice(GIVEN)
        address = "%s%s%s%d号" % (rnd.choice(PROVINCES), rnd.choice(DISTRICTS), rnd.choice(STREETS),
                                  rnd.randint(1, 300))
        if rnd.random() < 0.6:
            address += "%d栋%d室" % (rnd.randint(1, 20), rnd.randint(101, 999))
        row = [rnd.randint(100000, 899999), address, rnd.choice(PREFIX) + rnd.choice(ORGS),
               rnd.choice(DEPARTMENTS), name, rnd.choice(TITLES), "0%d" % rnd.randint(10, 999),
               str(rnd.randint(10000000, 99999999)), None, 13000000000 + rnd.randint(0, 999999999),
               "user%d@example.cn" % (number + r), number + r, name if rnd.random() < 0.25 else None]
        for c, v in enumerate(row):
            if v is not None:
                ws.write(r, c, v)
        if r % 1000 == 0:
            ws.flush_row_data()  # keeps xlwt's memory to the rows not yet written


if __name__ == "__main__":
    main()
