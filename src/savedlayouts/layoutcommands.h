// What 保留设置 and 确认 of the label and envelope layouts share: the save's check, prompts and
// writing, and the outcome of an apply with the report of a layout that cannot be applied.
#pragma once

#include "core/appstate.h"
#include "layout/layoutstate.h"
#include "savedlayouts/layoutstore.h"
#include "widgets/form.h"

#include <QString>

#include <functional>

namespace savedlayouts {

// The layout in force as a save of one kind stores it.
struct LayoutInForce {
    LayoutKind kind;
    // The fonts in force (their styles make the font-style row).
    const layout::LayoutState& fonts;
    // Its settings row under a tag.
    std::function<ColumnValues(const QString& tag)> settingsRow;
    // Whether settings row `position` and its font-style row hold it, whatever their tag.
    std::function<bool(const LayoutStore& store, int position)> storedAt;
};

// Saves the layout in force: a stored layout equal to it, whatever its tag, is named and nothing
// is written; else the tag prompt (an empty answer ends it), the prompt again while the tag,
// blanks at both ends removed, equals a stored one, the two rows written together and
// "保存设置成功!". A failure of the database writes nothing and says why under "提示信息". The
// shared saved-layout rows then stand on the layout found or saved.
void saveLayout(const LayoutInForce& layout);

enum class ApplyResult {
    Nothing,  // no print records, no layout or no window to apply it to: nothing to do
    Applied,
    Refused,  // the stored layout cannot be applied as a whole: said why, nothing changed
};

// The open window W that an apply from `store` goes to; nullptr when there is nothing to do:
// the print records not open, no layout, or the window closed (it is not made again).
template <class W>
W* applyTarget(const LayoutStore& store) {
    if (!platform::isOpen(core::state().printRecordset) || store.layoutCount() == 0) return nullptr;
    return platform::forms().find<W>();
}

// Says under "提示信息" why the chosen layout cannot be applied.
ApplyResult refuseDamagedLayout(const QString& why);

}  // namespace savedlayouts
