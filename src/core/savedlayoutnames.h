// The saved layouts of the label window and of the envelope window, named in one place: the two
// tables of the own database that keep a window's layouts, the name the window gives them, and
// the number by which the window asks the layout chooser for them (layoutChooserMode).
#pragma once

#include <QString>

namespace core {

// Whose layouts: the label window's or the envelope window's.
enum class LayoutKind { Label, Envelope };

struct SavedLayoutNames {
    int chooserMode;         // 1 the label window's, 3 the envelope window's
    QString settingsTable;   // one settings row a layout
    QString fontStyleTable;  // one font-style row a layout, with the same tag
    QString shownAs;         // "标签设置", "信封设置"
};

const SavedLayoutNames& savedLayoutNames(LayoutKind kind);

}  // namespace core
