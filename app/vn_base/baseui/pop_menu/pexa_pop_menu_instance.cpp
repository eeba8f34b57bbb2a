#include "pop_menu/pexa_pop_menu_instance.h"

#include <QtWidgets/QWidget>

#include <algorithm>

#include "overlay/tap_region.h"
#include "pop_menu/pexa_pop_menu.h"
#include "vn_logger.h"

namespace {

// The menu's padding of 8 above and below the rows and the frame's 1-pixel border at each end.
constexpr double kPopMenuFrame = 16 + 2;

}  // namespace

PexaPopMenuInstance::PexaPopMenuInstance() = default;
PexaPopMenuInstance::~PexaPopMenuInstance() = default;

bool PexaPopMenuInstance::checkArguments(const char* logPrefix, bool noItems, bool hasMenuWidget, int& maxShowCount) {
  const QString prefix = QString::fromLatin1(logPrefix);
  if (noItems && !hasMenuWidget) {
    VnLogger::error(prefix + QStringLiteral("items and menuWidget cannot be both empty."));
    return false;
  }
  if (maxShowCount < 1) {
    VnLogger::error(prefix + QStringLiteral("invalid maxShowCount: ") + QString::number(maxShowCount) +
                    QStringLiteral(", reset to 1 to avoid layout issues."));
    maxShowCount = 1;
  }
  return true;
}

void PexaPopMenuInstance::removeEntry() { _popover.removeEntry(); }

PexaPopMenu* PexaPopMenuInstance::menu() const {
  QWidget* frame = _popover.entryWidget();
  return frame != nullptr ? frame->findChild<PexaPopMenu*>() : nullptr;
}

void PexaPopMenuInstance::show(QWidget* context, double extHeight, double extWidth, bool hideLastPopover, QWidget* key,
                               int maxShowCount, Erased erased) {
  if (hideLastPopover) removeEntry();
  const int rows = std::min(maxShowCount, std::max(1, int(erased.rows.size())));
  const double height = rows * erased.itemHeight + kPopMenuFrame;
  const double width = erased.popMenuWidth;
  const PopMenuPosition position = erased.position;
  const bool useOnTapDown = erased.useOnTapDown;

  auto builder = [this, erased = std::move(erased), maxShowCount](QWidget* parent) -> QWidget* {
    PexaPopMenu::Options options{.items = erased.rows,
                                 .menuWidget = erased.menuWidget,
                                 .callback =
                                     [this, callback = erased.callback](int index) {
                                       if (callback) callback(index);
                                       removeEntry();
                                     },
                                 .itemTap = erased.itemTap,
                                 .popMenuWidth = erased.popMenuWidth,
                                 .itemHeight = erased.itemHeight,
                                 .maxHeight = maxShowCount * erased.itemHeight + kPopMenuFrame,
                                 .useOnTapDown = erased.useOnTapDown};
    auto* menu = new PexaPopMenu(std::move(options), parent);
    new vn::kit::TapRegion(menu, QString(),
                           [this, close = erased.closeOnTapOutside, outside = erased.onTapOutside](const QPoint&) {
                             if (close) removeEntry();
                             if (outside) outside();
                           });
    return menu;
  };
  _popover.show(std::move(builder), context, extHeight, extWidth, key, height, width, position, useOnTapDown);
}
