#include "app/opensource.h"

#include "app/mainfm1.h"
#include "app/tablefm1.h"
#include "basic/dialogs.h"
#include "basic/failure.h"
#include "basic/pointer.h"
#include "core/appstate.h"
#include "data/sourceconnection.h"

#include <QFileInfo>

namespace app {

namespace {

// How a table of a source is named to the user.
QString tableWord(platform::SourceKind kind) {
    return kind == platform::SourceKind::Xls ? QStringLiteral("工作表") : QStringLiteral("数据表");
}

// The main window's caption of a source: its kind and the file's name.
QString sourceCaption(const platform::SourceConnection& source, const QString& fileTitle) {
    switch (source.kind()) {
        case platform::SourceKind::Mdb:
            return QStringLiteral("MDB数据\\") + fileTitle;
        case platform::SourceKind::Xls:
            return QStringLiteral("XLS数据\\") + fileTitle;
        case platform::SourceKind::Dbf:
            break;
    }
    return QStringLiteral("DBF数据\\") + fileTitle;
}

// The file becomes the source in use, with `table` read from it as the browsed table named
// `tableName`; the main window shows it.
void useAsSource(const platform::SourceConnectionPtr& source, const QString& fileTitle,
                 const QString& tableName, const platform::TablePtr& table) {
    core::AppState& s = core::state();
    s.sourceConnection = source;
    s.sourceFileTitle = fileTitle;
    s.sourceTable = tableName;
    s.browseRecordset = platform::Recordset::open(table, tableName);
    if (mainFm1* main = platform::forms().find<mainFm1>()) {
        main->showSourceCaption(sourceCaption(*source, fileTitle));
        showOpenedTable(*main);
    }
}

std::optional<platform::OpenFileResult> chooseFile(const QString& kind) {
    platform::OpenFileRequest r;
    r.filters = {QStringLiteral("所有文件 (*)"), QStringLiteral("%1文件 (*.%1)").arg(kind)};
    r.filterIndex = 2;
    r.defaultExt = kind;
    r.title = QStringLiteral("选择目标文件");
    r.mustExist = true;
    return platform::dialogs().openFile(r);
}

// The refusal of a file or table, the reason on a line of its own.
void cannotOpen(const QString& why,
                const QString& text = QStringLiteral("数据库没有打开，请重试！")) {
    platform::dialogs().messageBox(why.isEmpty() ? text : text + QLatin1Char('\n') + why,
                                   platform::MsgButtons::Ok, platform::MsgIcon::None,
                                   QStringLiteral("信息提示"));
}

// A sheet as the program names it, "[Sheet1$]", back to the sheet's own name.
QString sheetName(const QString& sourceTable) {
    QString n = sourceTable;
    if (n.startsWith(QLatin1Char('[')) && n.endsWith(QStringLiteral("$]")))
        n = n.mid(1, n.size() - 3);
    return n;
}

// Opens a connection to the chosen file and shows the table chooser on it. The file becomes
// the source in use only once a table of it is read (openChosenTable); the source in use stays
// while the chooser is open, and when the file cannot be read.
void openWithChooser(platform::SourceKind kind, const QString& ext) {
    std::optional<platform::OpenFileResult> file;
    {
        std::unique_ptr<platform::PointerGuard> pointer;
        if (kind == platform::SourceKind::Mdb)
            pointer = std::make_unique<platform::PointerGuard>(platform::Pointer::UpArrow);
        file = chooseFile(ext);
        if (!file) return;
        auto conn = platform::SourceConnection::open(kind, file->path);
        if (!conn->isOpen()) {
            pointer.reset();
            cannotOpen(readFailureText(conn->failure(), QStringLiteral("文件"), file->fileTitle,
                                       file->fileTitle));
            return;
        }
        core::state().chooserFile = {conn, file->fileTitle};
    }
    // A chooser still open from the previous file is refreshed for this one.
    if (tableFm1* open = platform::forms().find<tableFm1>()) open->fillTableList();
    platform::forms().show<tableFm1>();
}

}  // namespace

QString readFailureText(const platform::ReadError& failure, const QString& what,
                        const QString& name, const QString& fileTitle) {
    using platform::ReadFailure;
    switch (failure.kind) {
        case ReadFailure::Damaged:
            if (failure.sameName)
                return QStringLiteral(
                           "%1“%2”已损坏，无法读取：工作簿中有两个工作表同名，"
                           "无法判断哪一个是它。")
                    .arg(what, name);
            // A value written twice into one cell: damage, or a program that wrote the workbook
            // cell by cell and wrote one twice; saved again, the cell holds one value.
            if (!failure.cellWrittenTwice.isEmpty())
                return QStringLiteral(
                           "%1“%2”已损坏，无法读取：其中的单元格 %3 被写入了两次，无法判断哪一个"
                           "值是它的。请用电子表格程序（如 "
                           "Excel）打开这个工作簿，重新保存后再打开。")
                    .arg(what, name, failure.cellWrittenTwice);
            return QStringLiteral("%1“%2”已损坏，无法读取。").arg(what, name);
        case ReadFailure::CutShort:
            return QStringLiteral("%1“%2”不完整（文件被截断），无法读取。").arg(what, name);
        case ReadFailure::NotSupported:
            // Only Excel 5.0/95 text in code page 1200 (UTF-16) is written two ways.
            if (failure.codePage != 0 && failure.untoldText)
                return QStringLiteral(
                           "%1“%2”的文字采用代码页 %3（UTF-16）写成，其中有的文字无法判断是何种"
                           "写法。请用 Excel 把工作簿另存为“Excel 97-2003 工作簿”后再打开。")
                    .arg(what, name)
                    .arg(failure.codePage);
            if (failure.codePage != 0)
                return QStringLiteral("%1“%2”的文字采用代码页 %3 编码，本程序不能读取这种编码。")
                    .arg(what, name)
                    .arg(failure.codePage);
            return QStringLiteral("%1“%2”不是本程序能读取的格式（或版本不受支持、设有密码）。")
                .arg(what, name);
        case ReadFailure::Changed:
            return QStringLiteral("无法读取%1“%2”：文件“%3”正在被改动，请等它保存完毕后再试。")
                .arg(what, name, fileTitle);
        case ReadFailure::Removed:
            if (name == fileTitle) return QStringLiteral("文件“%1”已被移走或删除。").arg(name);
            return QStringLiteral("无法读取%1“%2”：文件“%3”已被移走或删除。")
                .arg(what, name, fileTitle);
        case ReadFailure::NoTable:
            return QStringLiteral("文件“%1”中没有%2“%3”（它可能已被删除或改名）。")
                .arg(fileTitle, what, name);
        case ReadFailure::CannotRead:
        case ReadFailure::None:
            break;
    }
    if (failure.systemError != 0)
        return QStringLiteral("无法读取%1“%2”（%3）。")
            .arg(what, name, platform::systemReason(failure.systemError, platform::FileUse::Read));
    return QStringLiteral("无法读取%1“%2”。").arg(what, name);
}

void openMdb(mainFm1&) {
    openWithChooser(platform::SourceKind::Mdb, QStringLiteral("mdb"));
}

void openXls(mainFm1&) {
    openWithChooser(platform::SourceKind::Xls, QStringLiteral("xls"));
}

void openDbf(mainFm1& w) {
    platform::PointerGuard pointer(platform::Pointer::UpArrow);
    const auto file = chooseFile(QStringLiteral("dbf"));
    if (!file) return;
    // The table is the file's name without its last extension.
    const QString stem = QFileInfo(file->path).completeBaseName();
    auto conn = platform::SourceConnection::open(platform::SourceKind::Dbf, file->path);
    platform::TablePtr table;
    platform::ReadError failure = conn->failure();
    if (conn->isOpen()) {
        w.Picture1->show();
        w.Picture1->repaint();
        table = conn->readTable(stem, &failure);
        w.Picture1->hide();
    }
    if (!table) {
        pointer.restore();
        cannotOpen(
            readFailureText(failure, QStringLiteral("文件"), file->fileTitle, file->fileTitle));
        return;
    }
    useAsSource(conn, file->fileTitle, stem, table);
}

platform::TablePtr readSourceTable(const QString& sourceTable, QString* why,
                                   platform::ReadFailure* kind) {
    const core::AppState& s = core::state();
    if (kind) *kind = platform::ReadFailure::None;
    if (!s.sourceConnection || !s.sourceConnection->isOpen()) {
        if (why) *why = QStringLiteral("还没有打开数据库。");
        return nullptr;
    }
    const bool isXls = s.sourceConnection->kind() == platform::SourceKind::Xls;
    const QString name = isXls ? sheetName(sourceTable) : sourceTable;
    platform::ReadError failure;
    platform::TablePtr table = s.sourceConnection->readTable(name, &failure);
    if (!table && why)
        *why = readFailureText(failure, tableWord(s.sourceConnection->kind()), name,
                               s.sourceFileTitle);
    if (kind) *kind = failure.kind;
    return table;
}

bool openChosenTable(const QString& name, QString* why) {
    core::AppState& s = core::state();
    const core::ChooserFile chosen = s.chooserFile;
    if (!chosen.connection) {
        if (why) *why = QStringLiteral("没有选择数据库文件。");
        return false;
    }
    platform::ReadError failure;
    platform::TablePtr table = chosen.connection->readTable(name, &failure);
    if (!table) {
        // The source in use stays; the message names the table as the chooser lists it.
        if (why)
            *why = readFailureText(failure, tableWord(chosen.connection->kind()), name,
                                   chosen.fileTitle);
        return false;
    }
    // A sheet is named as the workbook's driver names it, "[Sheet1$]".
    const QString tableName = chosen.connection->kind() == platform::SourceKind::Xls
                                  ? QStringLiteral("[%1$]").arg(name)
                                  : name;
    useAsSource(chosen.connection, chosen.fileTitle, tableName, table);
    s.currentTable = tableName;
    return true;
}

void showOpenedTable(mainFm1& w) {
    const platform::RecordsetPtr& rs = core::state().browseRecordset;
    w.DataGrid1->bind(rs);
    w.Text1->setText(rs ? platform::positionText(*rs) : QStringLiteral("0"));
    w.List1->clear();
    w.List2->clear();
    if (platform::isOpen(rs))
        for (int i = 0; i < rs->fieldCount(); ++i) w.List1->addCheckItem(rs->fieldName(i));
    w.syncFieldMap();
}

}  // namespace app
