// Writes a FoxPro address table in code page 936 for the speed measurements of open_source:
//
//   gen_dbf OUT.dbf [RECORDS] [--unmarked | --utf8]      (100 000 records by default)
//
// --unmarked leaves out the code page mark of the header, --utf8 writes the text in UTF-8
// without a mark, as current tools do: both make the reader look at the text to choose.
// 13 columns as an address file has them (postcode, address, organisation, department,
// name, job title, area code, telephone, fax, mobile, e-mail, a number, spare name), filled
// with made-up but realistic Chinese addresses from a fixed pseudo-random sequence, so every
// run writes the same file. Every 50th record is marked deleted.
#include "basic/encoding.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct FieldDef {
    const char* name;
    char type;
    int length;
};

const FieldDef kFields[] = {
    {"邮编", 'C', 6},    {"地址", 'C', 80}, {"单位", 'C', 60},  {"部门", 'C', 30},
    {"姓名", 'C', 10},   {"职务", 'C', 20}, {"区号", 'C', 6},   {"电话", 'C', 20},
    {"传真", 'C', 20},   {"手机", 'C', 15}, {"EMAIL", 'C', 40}, {"编号", 'N', 10},
    {"备用名", 'C', 20},
};

const char* kProvinces[] = {"北京市",       "上海市",       "广东省广州市", "江苏省南京市",
                            "浙江省杭州市", "四川省成都市", "湖北省武汉市", "山东省济南市",
                            "河南省郑州市", "陕西省西安市", "辽宁省沈阳市"};
const char* kDistricts[] = {"海淀区", "朝阳区", "浦东新区", "天河区", "鼓楼区", "西湖区",
                            "武侯区", "江汉区", "历下区",   "金水区", "雁塔区", "和平区"};
const char* kStreets[] = {"中关村大街", "建国路",   "世纪大道", "天河路", "中山北路", "文三路",
                          "人民南路",   "解放大道", "经十路",   "花园路", "长安南路", "南京街"};
const char* kOrgs[] = {"科技有限公司", "机械厂",   "研究所",   "贸易公司", "建设委员会",
                       "税务局",       "第一中学", "人民医院", "电子集团", "印刷厂"};
const char* kOrgPrefix[] = {"华光", "新星", "长城", "东方", "金桥",
                            "宏达", "安泰", "恒通", "大地", "蓝天"};
const char* kDepartments[] = {"办公室", "财务处", "技术部", "销售部", "人事处", "后勤科"};
const char* kSurnames[] = {"王", "李", "张", "刘", "陈", "杨",  "黄",
                           "赵", "周", "吴", "徐", "孙", "欧阳"};
const char* kGiven[] = {"伟", "芳", "娜", "秀英", "敏", "静", "丽",
                        "强", "磊", "军", "洋",   "勇", "艳", "杰"};
const char* kTitles[] = {"经理", "厂长", "所长", "主任", "工程师", "处长", "科长", ""};

uint64_t state = 0x9E3779B97F4A7C15ull;
uint32_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 11);
}
template <size_t N>
const char* pick(const char* (&list)[N]) {
    return list[next() % N];
}

bool utf8 = false;

QByteArray encode(const QString& text) {
    return utf8 ? text.toUtf8() : platform::encodeCp936(text);
}

QByteArray fit(const QString& text, int length) {
    QByteArray b = encode(text);
    if (b.size() > length) {
        // UTF-8 text longer than its field is cut before the character that does not fit.
        int end = length;
        if (utf8)
            while (end > 0 && (static_cast<unsigned char>(b[end]) & 0xC0) == 0x80) --end;
        b.truncate(end);
    }
    b.append(QByteArray(length - b.size(), ' '));
    return b;
}

QByteArray le(uint32_t v, int bytes) {
    QByteArray b;
    for (int i = 0; i < bytes; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> args;
    bool marked = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--utf8") == 0)
            utf8 = true;
        else if (std::strcmp(argv[i], "--unmarked") == 0)
            marked = false;
        else
            args.push_back(argv[i]);
    }
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: gen_dbf OUT.dbf [RECORDS] [--unmarked | --utf8]\n");
        return 2;
    }
    const long records = args.size() > 1 ? std::strtol(args[1], nullptr, 10) : 100000;
    const int fieldCount = static_cast<int>(sizeof kFields / sizeof kFields[0]);
    int recordLength = 1;
    for (const FieldDef& f : kFields) recordLength += f.length;
    const int headerLength = 32 + 32 * fieldCount + 1;

    QByteArray head(32, '\0');
    head[0] = static_cast<char>(0x03);
    head[1] = 124;
    head[2] = 1;
    head[3] = 1;
    head.replace(4, 4, le(static_cast<uint32_t>(records), 4));
    head.replace(8, 2, le(static_cast<uint32_t>(headerLength), 2));
    head.replace(10, 2, le(static_cast<uint32_t>(recordLength), 2));
    head[29] = static_cast<char>(marked && !utf8 ? 0x7A : 0x00);  // code page 936 or none
    for (const FieldDef& f : kFields) {
        QByteArray d(32, '\0');
        const QByteArray name = encode(QString::fromUtf8(f.name)).left(10);
        d.replace(0, name.size(), name);
        d[11] = f.type;
        d[16] = static_cast<char>(f.length);
        head += d;
    }
    head += '\x0D';

    QFile out(QString::fromLocal8Bit(args[0]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", args[0]);
        return 1;
    }
    out.write(head);
    QByteArray rec;
    for (long r = 0; r < records; ++r) {
        const QString district = QString::fromUtf8(pick(kDistricts));
        const QString address =
            QString::fromUtf8(pick(kProvinces)) + district + QString::fromUtf8(pick(kStreets)) +
            QString::number(next() % 300 + 1) + QStringLiteral("号") +
            (next() % 3 ? QString::number(next() % 20 + 1) + QStringLiteral("栋") +
                              QString::number(next() % 900 + 101) + QStringLiteral("室")
                        : QString());
        const QString org = QString::fromUtf8(pick(kOrgPrefix)) + QString::fromUtf8(pick(kOrgs));
        const QString name = QString::fromUtf8(pick(kSurnames)) + QString::fromUtf8(pick(kGiven));
        const QString area = QStringLiteral("0%1").arg(next() % 900 + 10);
        rec.clear();
        rec += (r % 50 == 49) ? '*' : ' ';
        rec += fit(QString::number(100000 + next() % 800000), 6);
        rec += fit(address, 80);
        rec += fit(org, 60);
        rec += fit(QString::fromUtf8(pick(kDepartments)), 30);
        rec += fit(name, 10);
        rec += fit(QString::fromUtf8(pick(kTitles)), 20);
        rec += fit(area, 6);
        rec += fit(QString::number(next() % 90000000 + 10000000), 20);
        rec += fit(next() % 2 ? QString::number(next() % 90000000 + 10000000) : QString(), 20);
        rec += fit(QStringLiteral("1%1").arg(next() % 900000000 + 3000000000ull), 15);
        rec += fit(QStringLiteral("user%1@example.cn").arg(r), 40);
        const QByteArray number = QByteArray::number(static_cast<qlonglong>(r + 1));
        rec += QByteArray(10 - number.size(), ' ') + number;
        rec += fit(next() % 4 ? QString() : name, 20);
        out.write(rec);
    }
    out.write("\x1A", 1);
    std::printf("wrote %ld records of %d bytes\n", records, recordLength);
    return 0;
}
