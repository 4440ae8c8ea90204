/*
 * Checks how the receiver line picks its texts: the default title taken from how the organisation
 * name ends, in a plain form and a first-of-three form, and how each receiver mode combines the
 * record's name and job title with a custom receiver.
 */
#include "render/receiverline.h"
#include "support/qtprint.h"

#include <gtest/gtest.h>

using render::defaultReceiverTitle;
using render::resolveReceiver;

TEST(ReceiverLine, DefaultTitleByTheEndOfTheOrganisation) {
    const struct {
        const char* organisation;
        const char* title;
        // In the first-of-three form only 所长 gains a trailing blank among these cases; every other
        // title comes back unchanged.
        const char* firstOfThree;
    } cases[] = {
        {"宏达机械厂", "厂长", "厂长"},
        {"设计研究所", "所长", "所长 "},
        {"中兴物流有限公司", "总经理", "总经理"},
        {"市计划生育委", "主任", "主任"},
        {"长城税务局", "局长", "局长"},
        {"办公室", "负责人", "负责人"},
        {"", "负责人", "负责人"},
        {"研究所   ", "所长", "所长 "},  // blanks padding the organisation do not count
        {"厂 区", "负责人", "负责人"},
        {"司", "负责人", "负责人"},        // only the two characters 公司 make 总经理
        {"研究所　", "负责人", "负责人"},  // a full-width space is no blank
    };
    for (const auto& c : cases) {
        const QString org = QString::fromUtf8(c.organisation);
        EXPECT_EQ(defaultReceiverTitle(org), QString::fromUtf8(c.title)) << c.organisation;
        EXPECT_EQ(defaultReceiverTitle(org, true), QString::fromUtf8(c.firstOfThree))
            << c.organisation;
    }
}

TEST(ReceiverLine, ModesChooseNameAndTitle) {
    const struct {
        int mode;
        const char* name;
        const char* title;
        const char* customReceiver;
        const char* wantName;
        const char* wantTitle;
    } cases[] = {
        {0, "张三", "处长", "收发室", "张三", "处长"},
        {1, "张三", "处长", "收发室", "张三", ""},
        {2, "张三", "处长", "收发室", "张三", "处长"},
        {2, "", "处长", "收发室", "厂长", ""},  // no name: the default title, no job title
        {3, "张三", "处长", "收发室", "厂长", ""},
        {4, "张三", "处长", "收发室", "收发室", ""},
        {4, "张三", "处长", "", "厂长", ""},
        {4, "张三", "处长", " ", " ", ""},  // a receiver of blanks stays
        {5, "张三", "处长", "收发室", "张三", "处长"},
        {5, "", "处长", "收发室", "收发室", ""},
        {5, "", "处长", "", "厂长", ""},
        {7, "张三", "处长", "收发室", "张三", "处长"},
    };
    // Every case uses 宏达机械厂, so the default title is 厂长: mode 3 always gives it, mode 2 without a
    // name, mode 4 with an empty receiver, and mode 5 with neither name nor receiver.
    for (const auto& c : cases) {
        const render::ReceiverTexts r = resolveReceiver(
            QString::fromUtf8(c.name), QString::fromUtf8(c.title), QStringLiteral("宏达机械厂"),
            false, c.mode, QString::fromUtf8(c.customReceiver));
        EXPECT_EQ(r.name, QString::fromUtf8(c.wantName)) << c.mode << c.name;
        EXPECT_EQ(r.title, QString::fromUtf8(c.wantTitle)) << c.mode << c.name;
    }
}
