/*
 * Opens a kind's settings table and then its font-style table into a local pair. It stops at the
 * first table that will not open or lacks the tag column. Only when both pass are they moved into
 * the caller's struct, so a failure leaves that struct unchanged.
 */
#include "core/savedlayouttables.h"

#include <utility>

namespace core {

QString savedLayoutTagColumn() {
    return QStringLiteral("标记");
}

platform::StoreError readSavedLayoutTables(platform::OwnDb& db, LayoutKind kind,
                                           platform::OwnDb::IfHeld ifHeld,
                                           SavedLayoutTables* tables) {
    const SavedLayoutNames& names = savedLayoutNames(kind);
    SavedLayoutTables read;
    for (auto [rs, table] : {std::pair{&read.settings, names.settingsTable},
                             std::pair{&read.fontStyles, names.fontStyleTable}}) {
        // Declared inside the loop, so each table starts with an empty error and the second
        // table's check never sees the first table's result.
        platform::StoreError failure;
        *rs = db.openTable(table, &failure, ifHeld);
        // Only a table that is not the program's opens without a failure of its own.
        if (!platform::isOpen(*rs))
            return failure.failed()
                       ? failure
                       : platform::StoreError::refused(QStringLiteral("缺少数据表：") + table);
        // A negative index means the column is absent; the refusal names the layout kind by its
        // shownAs text together with the column name.
        if ((*rs)->fieldIndex(savedLayoutTagColumn()) < 0)
            return platform::StoreError::refused(QStringLiteral("保存%1的数据表缺少“%2”列")
                                                     .arg(names.shownAs, savedLayoutTagColumn()));
    }
    *tables = std::move(read);
    return platform::StoreError();
}

QString savedLayoutsUnreadable(LayoutKind kind) {
    return QStringLiteral("无法读取保存的") + savedLayoutNames(kind).shownAs;
}

}  // namespace core
