#include "app/opensource.h"

#include "app/mainfm1.h"
#include "app/tablefm1.h"
#include "basic/dialogs.h"
#include "basic/pointer.h"
#include "core/appstate.h"
#include "data/sourceconnection.h"

#include <QFileInfo>

namespace app {

namespace {

std::optional<platform::OpenFileResult> chooseFile(const QString& kind) {
    platform::OpenFileRequest r;
    r.filters = {QStringLiteral("所有文件 (*)"), QStringLiteral("%1文件 (*.%1)").arg(kind)};
    r.filterIndex = 2;
    r.defaultExt = kind;
    r.title = QStringLiteral("选择目标文件");
    r.mustExist = true;
    return platform::dialogs().openFile(r);
}

void cannotOpen(const QString& text = QStringLiteral("数据库没有打开，请重试！")) {
    platform::dialogs().messageBox(text, platform::MsgButtons::Ok, platform::MsgIcon::None,
                                   QStringLiteral("信息提示"));
}

// A sheet as the program names it, "[Sheet1$]", back to the sheet's own name.
QString sheetName(const QString& sourceTable) {
    QString n = sourceTable;
    if (n.startsWith(QLatin1Char('[')) && n.endsWith(QStringLiteral("$]")))
        n = n.mid(1, n.size() - 3);
    return n;
}

// Opens a connection to the chosen file and, for a table chooser source, shows the chooser.
// The previous source stays when the file cannot be read.
void openWithChooser(mainFm1& w, platform::SourceKind kind, const QString& ext) {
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
            cannotOpen();
            return;
        }
        core::AppState& s = core::state();
        s.sourceFilePath = file->path;
        s.sourceFileTitle = file->fileTitle;
        s.sourceConnection = conn;
        if (kind == platform::SourceKind::Xls) {
            s.sourceKind = QStringLiteral("xls");
            s.xlsFileTitle = s.sourceFileTitle;
            w.showSourceCaption(QStringLiteral("XLS数据\\") + s.sourceFileTitle);
        } else {
            w.showSourceCaption(QStringLiteral("MDB数据\\") + s.sourceFileTitle);
            s.sourceKind = QStringLiteral("mdb");
        }
    }
    // A chooser still open from the previous source is refreshed for this one.
    if (tableFm1* open = platform::forms().find<tableFm1>()) open->fillTableList();
    platform::forms().show<tableFm1>();
}

}  // namespace

void openMdb(mainFm1& w) {
    openWithChooser(w, platform::SourceKind::Mdb, QStringLiteral("mdb"));
}

void openXls(mainFm1& w) {
    openWithChooser(w, platform::SourceKind::Xls, QStringLiteral("xls"));
}

void openDbf(mainFm1& w) {
    platform::PointerGuard pointer(platform::Pointer::UpArrow);
    const auto file = chooseFile(QStringLiteral("dbf"));
    if (!file) return;
    const QFileInfo info(file->path);
    // The table is the file's name without its last extension.
    const QString stem = info.completeBaseName();
    auto conn = platform::SourceConnection::open(platform::SourceKind::Dbf, file->path);
    platform::TablePtr table;
    if (conn->isOpen()) {
        w.Picture1->show();
        w.Picture1->repaint();
        table = conn->readTable(stem);
        w.Picture1->hide();
    }
    if (!table) {
        pointer.restore();
        cannotOpen();
        return;
    }
    core::AppState& s = core::state();
    s.sourceFilePath = file->path;
    s.sourceFileTitle = file->fileTitle;
    s.sourceFileStem = stem;
    s.sourceFolder = info.absolutePath();
    s.sourceTable = stem;
    s.sourceConnection = conn;
    s.browseRecordset = platform::Recordset::open(table, stem);
    w.showSourceCaption(QStringLiteral("DBF数据\\") + s.sourceFileTitle);
    showOpenedTable(w);
}

platform::TablePtr readSourceTable(const QString& sourceTable, QString* error) {
    const core::AppState& s = core::state();
    if (!s.sourceConnection || !s.sourceConnection->isOpen()) {
        if (error) *error = QStringLiteral("no source");
        return nullptr;
    }
    const QString name = s.sourceConnection->kind() == platform::SourceKind::Xls
                             ? sheetName(sourceTable)
                             : sourceTable;
    return s.sourceConnection->readTable(name, error);
}

bool openChosenTable(const QString& name, QString* why) {
    core::AppState& s = core::state();
    const bool isMdb = s.sourceKind == QLatin1String("mdb");
    const QString tableName = isMdb ? name : QStringLiteral("[%1$]").arg(name);
    QString error;
    platform::TablePtr table = readSourceTable(tableName, &error);
    if (!table) {
        if (why) {
            // The readers say what is damaged; the table is named as the chooser lists it.
            static const QString damagedPrefix = QStringLiteral("the workbook is damaged: ");
            const QString what = isMdb ? QStringLiteral("表") : QStringLiteral("工作表");
            if (error.startsWith(damagedPrefix))
                *why = QStringLiteral("%1“%2”已损坏，无法读取（%3）")
                           .arg(what, name, error.mid(damagedPrefix.size()));
            else
                *why = QStringLiteral("%1“%2”无法读取（%3）").arg(what, name, error);
        }
        return false;
    }
    s.sourceTable = tableName;
    s.currentTable = tableName;
    s.browseRecordset = platform::Recordset::open(table, tableName);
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
