#pragma once

#include <QtCore/QString>

#include <functional>

#include "control_file_listener.h"

class RFileItem;

// What the file transfer engine offers the file feature. The engine itself lives with the file
// screens; this side only needs its view flags, its display names and its event target.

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

// The file transfer engine of a file session: the file connector's event target.
class TransferEngine : public ControlFileListener {};
