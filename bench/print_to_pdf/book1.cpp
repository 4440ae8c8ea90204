// --window book1: 打印通信录(格式1) opens the format-1 address book; 记录数/页 sets the records
// per page (10 unless told).
//
//   [--per-page N]
#include "addressbook/printfm4.h"
#include "app/printfm2.h"
#include "session.h"

namespace {

int run(printtool::Session& session) {
    using printtool::Session;
    QString perPage;
    session.take(QStringLiteral("--per-page"), &perPage);

    session.open(session.menu->Command3);
    printFm4* book = platform::forms().find<printFm4>();
    if (!book) return Session::fail(QStringLiteral("the format-1 address book did not open"));
    if (!perPage.isEmpty()) {
        session.dialogs->inputAnswers.push_back(perPage);
        book->Command13->click();
        if (book->Text12->text() != perPage + QStringLiteral("条记录/页"))
            return Session::fail(QStringLiteral("records per page refused: ") + perPage);
    }
    return session.print(book, book->Command12, printtool::recordsInRange);
}

const bool registered = printtool::registerDriver({"book1", "[--per-page N]", run});

}  // namespace
