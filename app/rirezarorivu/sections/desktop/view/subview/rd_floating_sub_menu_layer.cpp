#include "rd_floating_sub_menu_layer.h"

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QFrame>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "bubble_menu_common.h"
#include "bubble_menu_buttons.h"
#include "rd_floating_sub_menu.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPanelPadding = 8;

// The menu's surface in the toolbar's style: rounded, filled, with a thin border.
class SubMenuPanel final : public QFrame {
 public:
  explicit SubMenuPanel(QWidget* parent) : QFrame(parent) { setAttribute(Qt::WA_TranslucentBackground); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const BubbleMenuStyle style = BubbleMenuCommon::getMenuStyle(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style.radius, style.radius);
    painter.fillPath(shape, style.background);
    if (style.border.isValid() && style.border.alpha() > 0) {
      painter.setPen(QPen(style.border, 1));
      painter.drawPath(shape);
    }
  }
};

}  // namespace

RdFloatingSubMenuLayer::RdFloatingSubMenuLayer(QWidget* parent) : QWidget(parent) {
  setObjectName(u"floatingSubMenuLayer"_s);
  hide();
}

RdFloatingSubMenuLayer::~RdFloatingSubMenuLayer() = default;

void RdFloatingSubMenuLayer::showItem(std::shared_ptr<BubbleMenuItemModel> item, double anchorX, double top,
                                      const BubbleMenuData& menuData) {
  const bool any = item && std::any_of(item->subList.cbegin(), item->subList.cend(),
                                       [](const auto& sub) { return sub && sub->isShown(); });
  if (!any) {
    hideItem();
    return;
  }
  // The same item in the same place keeps its rows (and a row's hover or press under way).
  if (item == _item && anchorX == _anchorX && top == _top && _panel != nullptr) {
    show();
    raise();
    return;
  }
  _dropPanel();
  _item = std::move(item);
  _anchorX = anchorX;
  _top = top;
  _panel = new SubMenuPanel(this);
  _panel->setObjectName(u"floatingSubMenuPanel"_s);
  auto* column = new QVBoxLayout(_panel);
  column->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
  column->setSpacing(0);
  column->setAlignment(Qt::AlignTop);
  QPointer<RdFloatingSubMenuLayer> self(this);
  // A choice that closes the menu closes the panel after its tap has been handled.
  const auto close = [self] {
    QTimer::singleShot(0, self, [self] {
      if (self && self->onDismiss) self->onDismiss();
    });
  };
  // The rows of the toolbar's own menus, at the item's sub-menu width (else the menus' width).
  const double width = _item->subWidth.value_or(menuData.menuWidth);
  BubbleMenuItemList shown;
  for (const std::shared_ptr<BubbleMenuItemModel>& sub : _item->subList) {
    if (sub && sub->isShown()) shown.append(sub);
  }
  const QList<QWidget*> rows =
      bubbleMenuBuildEntries(BubbleMenuCommon::menuList(shown, width, close), menuData,
                             BubbleMenuCommon::getMenuStyle(this, Qt::AlignTop), layoutDirection(), _panel);
  for (QWidget* row : rows) column->addWidget(row, 0, Qt::AlignLeading);
  _place();
  _panel->show();
  show();
  raise();
}

void RdFloatingSubMenuLayer::hideItem() {
  _item.reset();
  _dropPanel();
  hide();
}

void RdFloatingSubMenuLayer::_dropPanel() {
  if (_panel == nullptr) return;
  // The menu may close from inside a row's own click: the rows go once it has returned.
  _panel->hide();
  _panel->deleteLater();
  _panel = nullptr;
}

void RdFloatingSubMenuLayer::_place() {
  if (_panel == nullptr) return;
  const QSize wanted = _panel->sizeHint();
  const double left = rd_floating_sub_menu::left(width(), _anchorX);
  // Reaches at most to the bottom of the session.
  const int height = std::max(0, std::min(wanted.height(), int(this->height() - _top)));
  _panel->setGeometry(int(left), int(_top), wanted.width(), height);
}

void RdFloatingSubMenuLayer::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (onDismiss) onDismiss();
}

void RdFloatingSubMenuLayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _place();
}
