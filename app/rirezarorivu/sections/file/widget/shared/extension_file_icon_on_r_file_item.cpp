#include "extension_file_icon_on_r_file_item.h"

#include <QtGui/QColor>

#include "file_item_attrs.h"
#include "icon/pexa_icon_data.h"
#include "model/file/r_file_item.h"
#include "remote_file_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kFolderColorGlyph = 0xE69B;
constexpr double kNaturalIconSize = 24;
// Stock icons are colour pictures; the colour only matters to a glyph that has none of its own.
constexpr QRgb kStockIconColor = 0xFF7C7D80;

}  // namespace

CompatIcon::Options ExtensionFileIconOnRFileItem::fileIconOptions(const RFileItem& entry, std::optional<double> size) {
  if (entry.isDir || FileItemAttrs::isDrivesRoot(entry)) {
    CompatIcon::Options options;
    options.icon = PexaIconData(kFolderColorGlyph, PexaIconData::pexaColorIconFamily());
    options.svgName = u"folder.svg"_s;
    options.size = size;
    options.fit = vn::kit::BoxFit::contain;
    return options;
  }
  return RemoteFileUtils::getIcon(entry.fileExt, size.value_or(kNaturalIconSize), QColor::fromRgba(kStockIconColor));
}

CompatIcon* ExtensionFileIconOnRFileItem::getFileIconWidget(const RFileItem& entry, std::optional<double> size,
                                                            QWidget* parent) {
  return new CompatIcon(fileIconOptions(entry, size), parent);
}
