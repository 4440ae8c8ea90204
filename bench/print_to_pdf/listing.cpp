// --window listing: the full-record listing window, which nothing in the program shows, opened
// from code once the print menu is open (a developer entry point); 打印 prints every column of
// the records from the start page to the end page.
//
//   [--mode A|D]
//
// A (the default): two records side by side, ten a page. D: the single-column mode, two a page,
// as the window's single-column setup makes it.
#include "listing/printfm5.h"
#include "session.h"

namespace {

int run(printtool::Session& session) {
    using printtool::Session;
    QString mode = QStringLiteral("A");
    session.take(QStringLiteral("--mode"), &mode);
    if (mode != QLatin1String("A") && mode != QLatin1String("D"))
        return Session::fail(QStringLiteral("no mode ") + mode);

    printFm5* listing = platform::forms().show<printFm5>();
    if (!listing) return Session::fail(QStringLiteral("the listing window did not open"));
    if (mode == QLatin1String("D")) listing->set_record2_D();
    // The page view, as the user sees the pages.
    listing->Command16->click();
    return session.print(listing, listing->Command11, printtool::recordsInRange);
}

const bool registered = printtool::registerDriver({"listing", "[--mode A|D]", run});

}  // namespace
