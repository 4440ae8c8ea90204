// --window book2 | book3: 打印通信录(格式2) or (格式3) opens the tabular address book; its
// records-per-page buttons and title menu apply the options, and 打印 prints from the current
// page (page 1 after the load) to the end page.
//
//   [--per-page N] [--title TEXT]
//
// --per-page presses 记录数/页加 or 减 until the page holds N records (45 after the load).
#include "addressbook/printfm10.h"
#include "addressbook/printfm11.h"
#include "core/appstate.h"
#include "session.h"

namespace {

int run(printtool::Session& session, bool format3) {
    using printtool::Session;
    QString perPage, title;
    session.take(QStringLiteral("--per-page"), &perPage);
    const bool retitle = session.take(QStringLiteral("--title"), &title);

    session.open(format3 ? session.menu->Command1 : session.menu->Command9);
    TabularBookWindow* book =
        format3 ? static_cast<TabularBookWindow*>(platform::forms().find<printFm11>())
                : platform::forms().find<printFm10>();
    if (!book) return Session::fail(QStringLiteral("the address book did not open"));

    if (!perPage.isEmpty()) {
        bool ok = false;
        const int want = perPage.toInt(&ok);
        if (!ok || want < 1 || want > 32767)
            return Session::fail(QStringLiteral("records per page out of range: ") + perPage);
        const auto& rs = core::state().printRecordset;
        while (platform::hasRecords(rs) && rs->pageSize() != want) {
            const int before = rs->pageSize();
            book->Command10[want > before ? 0 : 1]->click();
            if (rs->pageSize() == before)
                return Session::fail(QStringLiteral("records per page refused: ") + perPage);
        }
    }
    if (retitle) {
        session.dialogs->inputAnswers.push_back(title);
        book->menuItem(QStringLiteral("tName2"))->trigger();
    }
    return session.print(book, book->Command2, printtool::recordsInRange);
}

const bool registered2 =
    printtool::registerDriver({"book2", "[--per-page N] [--title TEXT]",
                               [](printtool::Session& s) { return run(s, false); }});
const bool registered3 = printtool::registerDriver(
    {"book3", "[--per-page N] [--title TEXT]", [](printtool::Session& s) { return run(s, true); }});

}  // namespace
