// The saved layouts of one window in the own database: a pair of tables, one settings row and
// one font-style row per layout, the two rows of a layout carrying the same tag (标记). The
// store reads both tables in their own order, finds a layout's font-style row by its tag as
// one whole value, and writes and deletes the two rows of a layout together, in one
// transaction, with every value bound.
#pragma once

#include "core/savedlayoutnames.h"
#include "core/savedlayouttables.h"
#include "data/owndb.h"
#include "data/recordset.h"

#include <QString>

#include <utility>
#include <vector>

namespace savedlayouts {

// Whose layouts: the label window's or the envelope window's.
using LayoutKind = core::LayoutKind;

// The column holding the tag, in both tables of either kind.
inline QString tagColumn() {
    return core::savedLayoutTagColumn();
}

// A row as it is written: the values by column name, in the order of writing.
using ColumnValues = std::vector<std::pair<QString, platform::Value>>;

class LayoutStore {
public:
    LayoutStore(platform::OwnDbPtr db, LayoutKind kind);

    LayoutKind kind() const { return kind_; }
    QString settingsTable() const;
    QString fontStyleTable() const;
    // The layouts as their window calls them: "标签设置", "信封设置".
    QString layoutsName() const;

    // What reading the tables anew came to.
    enum class Reading {
        Read,    // the rows held are the tables as they are now
        Held,    // a read that only refreshes what is shown (IfHeld::FailAtOnce) found the store
                 // held by another program: the rows read before stay, and nothing is to be said
        Failed,  // the tables cannot be read: the rows read before stay, and *error says why
    };
    // Reads both tables anew (as every reader of them does: core::readSavedLayoutTables). The
    // message of a failure says that `failed` failed, by default that the window's saved
    // layouts cannot be read (naming them as the window does).
    Reading reload(QString* error = nullptr,
                   platform::OwnDb::IfHeld ifHeld = platform::OwnDb::IfHeld::Wait,
                   const QString& failed = QString());

    // The settings rows and the font-style rows as last read, in table order.
    const platform::RecordsetPtr& settings() const { return settings_; }
    const platform::RecordsetPtr& fontStyles() const { return fontStyles_; }
    int layoutCount() const;

    // A value of settings row `position` (1-based); null when the row or the column is missing.
    platform::Value settingsValue(int position, const QString& column) const;
    platform::Value fontStyleValue(int position, const QString& column) const;
    // The tag of settings row `position` as text, blanks at both ends removed.
    QString tagOf(int position) const;
    // The font-style row of a tag: the position of the first row, in table order, whose tag
    // equals `tag` as one whole value (no character of it has a meaning of its own); 0 when
    // there is none.
    int fontStyleRowOf(const QString& tag) const;
    // The position of the first settings row whose tag, blanks at both ends removed, equals
    // `tag` exactly (letter case and width count); 0 when there is none.
    int settingsRowTagged(const QString& tag) const;

    // Appends a layout: its font-style row, then its settings row, in one transaction; nothing
    // is written unless both are. The tables are read anew inside the transaction, so that the
    // rows held are the store's once it is kept. On success *position is the new settings
    // row's position; on failure *error says why, and the rows held stay as they were.
    bool appendPair(const ColumnValues& settingsRow, const ColumnValues& fontStyleRow,
                    int* position, QString* error);
    // Deletes settings row `position` together with the font-style row of its tag (the first
    // one; a layout without one is deleted alone), in one transaction, inside which the tables
    // are read anew. False, nothing deleted and *error saying why otherwise: when the database
    // refuses, the rows held stay as they were, as the store still holds them; a row no longer
    // there deletes nothing either, and the tables are read anew; a position that is no row
    // held deletes nothing.
    bool deletePair(int position, QString* error);

private:
    // One row written or deleted through the own database: its failure, if any; a row to
    // delete that is no longer there sets *gone.
    platform::StoreError insertRow(const QString& table, const ColumnValues& row, int64_t* rowId);
    platform::StoreError deleteRow(const QString& table, int64_t rowId, bool* gone);

    platform::OwnDbPtr db_;
    LayoutKind kind_;
    platform::RecordsetPtr settings_;
    platform::RecordsetPtr fontStyles_;
};

}  // namespace savedlayouts
