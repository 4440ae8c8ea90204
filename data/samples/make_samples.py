#!/usr/bin/python3
"""Writes the sample address files a new user can try the program with:
通讯录样例.xls (an Excel workbook, sheet 通讯录) and 通讯录样例.dbf (a dBase III table in GBK).
Both hold the same 50 invented records with Chinese column names. Needs python3-xlwt."""
import datetime
import os
import random
import struct

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))

CITIES = [
    ("100", "北京市", ["海淀区中关村大街", "朝阳区建国路", "东城区王府井大街", "西城区金融大街"]),
    ("200", "上海市", ["浦东新区世纪大道", "徐汇区漕溪北路", "黄浦区南京东路", "静安区延安中路"]),
    ("510", "广东省广州市", ["天河区天河路", "越秀区中山五路", "海珠区新港西路"]),
    ("518", "广东省深圳市", ["南山区科技园南路", "福田区深南大道", "罗湖区人民南路"]),
    ("310", "浙江省杭州市", ["西湖区文三路", "拱墅区莫干山路", "上城区解放路"]),
    ("210", "江苏省南京市", ["鼓楼区中山北路", "玄武区珠江路", "秦淮区太平南路"]),
    ("610", "四川省成都市", ["武侯区人民南路", "锦江区春熙路", "青羊区蜀都大道"]),
    ("430", "湖北省武汉市", ["江汉区解放大道", "武昌区中南路", "洪山区珞喻路"]),
    ("300", "天津市", ["和平区南京路", "河西区友谊路"]),
    ("710", "陕西省西安市", ["雁塔区长安南路", "碑林区东大街"]),
]
UNITS = ["机械厂", "电子研究所", "贸易有限公司", "科技股份有限公司", "卫生健康委员会", "税务局",
         "建筑设计研究院", "纺织厂", "进出口公司", "教育局", "化工研究所", "物流有限公司"]
PREFIX = ["华光", "宏达", "新世纪", "东方", "长城", "金桥", "南方", "北方", "兴业", "恒通", "中兴", "远大"]
DEPTS = ["办公室", "销售部", "技术部", "财务处", "人事处", "采购部", "", ""]
SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗"
GIVEN = ["伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟", "涛", "明", "超", "秀兰", "霞"]
TITLES = ["经理", "主任", "处长", "科长", "总工程师", "厂长", "所长", "", "", ""]

COLUMNS = ["邮政编码", "通信地址", "单位名称", "部门", "姓名", "职务", "电话", "手机", "电子邮件", "编号"]


def records():
    rnd = random.Random(20261214)
    out = []
    for i in range(50):
        code, city, streets = rnd.choice(CITIES)
        street = rnd.choice(streets)
        address = f"{city}{street}{rnd.randint(1, 300)}号"
        if i % 9 == 4:  # a few long addresses, for the wrap-line classes
            address += f"{rnd.choice(['国际', '科技', '商务'])}大厦{rnd.randint(2, 30)}层{rnd.randint(1, 20)}室"
        unit = rnd.choice(PREFIX) + rnd.choice(UNITS)
        if i % 11 == 7:
            unit = city[:2] + "市" + unit + "驻京联络办事处"
        name = rnd.choice(SURNAMES) + rnd.choice(GIVEN)
        if i % 13 == 12:
            name = ""  # no receiver name: the label addresses the unit's head
        postcode = code + f"{rnd.randint(0, 999):03d}"
        phone = f"0{rnd.randint(10, 99)}-{rnd.randint(60000000, 89999999)}"
        mobile = f"13{rnd.randint(0, 9)}{rnd.randint(10000000, 99999999)}"
        email = f"user{i + 1:02d}@example.cn"
        out.append([postcode, address, unit, rnd.choice(DEPTS), name, rnd.choice(TITLES), phone,
                    mobile, email, f"A{i + 1:04d}"])
    return out


def write_xls(rows):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("通讯录")
    for c, h in enumerate(COLUMNS):
        ws.write(0, c, h)
    for r, row in enumerate(rows, start=1):
        for c, v in enumerate(row):
            if v:
                ws.write(r, c, v)
    wb.save(os.path.join(HERE, "通讯录样例.xls"))


def write_dbf(rows):
    names = ["YZBM", "DZ", "DWMC", "BM", "XM", "ZW", "DH", "SJ", "EMAIL", "BH"]
    # Chinese column names are stored in GBK; at most 10 bytes each.
    names = [c.encode("gbk")[:10] for c in COLUMNS]
    lengths = [6, 80, 60, 20, 12, 16, 16, 12, 30, 8]
    header_len = 32 + 32 * len(names) + 1
    record_len = 1 + sum(lengths)
    today = datetime.date(2026, 12, 14)
    head = struct.pack("<BBBBIHH20x", 0x03, today.year - 1900, today.month, today.day,
                       len(rows), header_len, record_len)
    head = head[:29] + bytes([0x7A]) + head[30:]  # code page 936
    fields = b""
    for n, length in zip(names, lengths):
        fields += n.ljust(11, b"\0") + b"C" + b"\0" * 4 + bytes([length, 0]) + b"\0" * 14
    body = b""
    for row in rows:
        body += b" " + b"".join(v.encode("gbk")[:l].ljust(l, b" ") for v, l in zip(row, lengths))
    with open(os.path.join(HERE, "通讯录样例.dbf"), "wb") as f:
        f.write(head + fields + b"\r" + body + b"\x1a")


if __name__ == "__main__":
    rows = records()
    write_xls(rows)
    write_dbf(rows)
