#pragma once

#include <optional>

#include "icon/compat_icon.h"

class QWidget;
class RFileItem;

// The stock icon of a listed entry: the folder picture for folders and the drives root, else the
// icon of its extension. The transfer status bar shows it directly; the file icon view falls back
// to it when the core delivered no usable icon.
namespace ExtensionFileIconOnRFileItem {
// Without a size the icon takes the glyph's natural 24 px.
CompatIcon::Options fileIconOptions(const RFileItem& entry, std::optional<double> size = std::nullopt);
CompatIcon* getFileIconWidget(const RFileItem& entry, std::optional<double> size = std::nullopt,
                              QWidget* parent = nullptr);
}  // namespace ExtensionFileIconOnRFileItem
