/*
 * Builds the menu of a history record as a column of HostMenuRow widgets from the items list()
 * returns. Each row passes its index to tap(), which runs the item's own callback and then the
 * owner's onTap. The index is the same in _items and _rows, while the divider sits only in the
 * layout and does not shift it.
 */
#include "fastcode_tap_menus_widget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

#include "app_localizations.h"
#include "host_row_action_services.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "menu_row_p.h"

namespace {

using HistoryType = FastcodeTapMenuType;
constexpr int kHistoryBoxPadding = 4;

class Divider final : public QWidget {
 public:
  explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), vn::kit::theme(this).border1); }
};

}  // namespace

QList<FastcodeTapMenuItemModel> FastcodeTapMenusWidget::list(const Options& options) {
  const AppLocalizations& texts = l10n();
  // The callbacks below capture this copy, so they stay valid after the caller's options are gone.
  const FastcodeMenuRecord record = options.record;
  QList<FastcodeTapMenuItemModel> items;
  items << FastcodeTapMenuItemModel{texts.remoteDesktop(), HistoryType::remoteDesktop, {}};
  items << FastcodeTapMenuItemModel{texts.remoteFileComingSoon(), HistoryType::remoteFile, {}};
  // Leaving this out gives four items instead of five and moves the later ones up, so identify an
  // item by its type, not its index.
  if (!options.hideAddList) items << FastcodeTapMenuItemModel{texts.addFastcodeList(), HistoryType::addFastcodeList, {}};
  items << FastcodeTapMenuItemModel{texts.addDesktopShortcut(), HistoryType::addDesktopShortcut, [record] {
                                      HostRowActionServices::instance().createDesktopShortcut(
                                          record.sFastCode, record.sRemark, record.nPluginType);
                                    }};
  items << FastcodeTapMenuItemModel{texts.deleteRecord(), HistoryType::deleteRecord, [record] {
                                      HostRowActionServices::instance().removeFastcodeHistroy(record.sFastCode);
                                    }};
  return items;
}

FastcodeTapMenusWidget::FastcodeTapMenusWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setMinimumWidth(kMinWidth);
  setMaximumWidth(kMaxWidth);
  auto* column = new QVBoxLayout(this);
  // The padding keeps the rows off the painted border. Five rows and the divider need 5 * 32 + 1 +
  // 8 = 169 in height.
  column->setContentsMargins(kHistoryBoxPadding, kHistoryBoxPadding, kHistoryBoxPadding, kHistoryBoxPadding);
  column->setSpacing(0);
  column->setSizeConstraint(QLayout::SetMinAndMaxSize);
  _items = list(_options);
  for (int i = 0; i < _items.size(); ++i) {
    auto* row = new HostMenuRow(_items.at(i).title, kItemHeight, [this, i] { tap(i); }, this);
    column->addWidget(row);
    _rows << row;
    if (_items.at(i).type == HistoryType::remoteFile) {
      _divider = new Divider(this);
      column->addWidget(_divider);
    }
  }
}

FastcodeTapMenusWidget::~FastcodeTapMenusWidget() = default;

void FastcodeTapMenusWidget::tap(int index) {
  // The item and onTap are copied before either call, since a handler may close the menu and
  // delete this widget. Items without a callback reach only onTap.
  const FastcodeTapMenuItemModel item = _items.at(index);
  const auto onTap = _options.onTap;
  if (item.callback) item.callback();
  if (onTap) onTap(item);
}

void FastcodeTapMenusWidget::paintEvent(QPaintEvent*) { paintHostMenuBox(this); }
