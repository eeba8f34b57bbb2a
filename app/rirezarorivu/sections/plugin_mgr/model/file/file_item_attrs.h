#pragma once

#include <QtCore/QString>

#include <functional>

class RFileItem;

// What the file screens keep on an entry of the file feature: its view flags and its display
// name.

namespace ExtensionViewModelOnRFileItem {
// The view flag "isSelected", false when absent.
bool isSelected(const RFileItem& entry);
void selected(RFileItem& entry, bool flag);
}  // namespace ExtensionViewModelOnRFileItem

namespace FileItemAttrs {
using ShowNameFn = std::function<QString(const RFileItem& entry)>;
// The entry's display name: the engine's localized name of a special folder, else its name.
QString getShowName(const RFileItem& entry);
// The engine installs its special-folder names here; empty puts the plain name back.
void setShowNameProvider(ShowNameFn provider);
}  // namespace FileItemAttrs
