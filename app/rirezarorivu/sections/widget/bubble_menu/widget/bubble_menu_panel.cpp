#include "bubble_menu_panel_p.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "bubble_menu_anchor.h"
#include "kit/kit_theme.h"
#include "layout/my_custom_scroll_behavior.h"
#include "overlay/tap_region.h"

namespace {

constexpr int kBubblePanelPadding = 8;

bool bubblePanelIsDescendant(const QWidget* widget, const QWidget* ancestor) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w == ancestor) return true;
  }
  return false;
}

// The panel whose focus scope holds `widget`.
BubbleMenuPanel* bubblePanelOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* panel = qobject_cast<BubbleMenuPanel*>(w)) return panel;
  }
  return nullptr;
}

}  // namespace

BubbleMenuPanel::BubbleMenuPanel(BubbleMenuAnchor* anchor, QWidget* parent) : QFrame(parent), _anchor(anchor) {
  setObjectName(QStringLiteral("bubbleMenuPanel"));
  // The panel is this menu's focus scope and names its anchor to what lies inside it.
  // The marker of the anchor's own family, so that only its entries find it.
  setProperty(anchor && anchor->isToMobile() ? "vnBubbleMenuToMobileAnchor" : "vnBubbleMenuAnchor",
              QVariant::fromValue<QObject*>(anchor));
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_Hover);
  setLayoutDirection(anchor->textDirection());
  _style = anchor->style();
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  _scroll->setFocusPolicy(Qt::NoFocus);
  _scroll->viewport()->setAutoFillBackground(false);
  _scroll->setAutoFillBackground(false);
  _scroll->setStyleSheet(QStringLiteral(
      "QScrollArea{background:transparent;} QScrollBar:vertical{background:transparent;width:6px;margin:0;}"
      "QScrollBar::handle:vertical{background:%1;border-radius:3px;min-height:20px;}"
      "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
      "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}")
                             .arg(vn::kit::theme(this).fill4.name(QColor::HexArgb)));
  MyCustomScrollBehavior::apply(_scroll);
  _column = new QWidget;
  _column->setAutoFillBackground(false);
  _layout = new QVBoxLayout(_column);
  // A wide panel of the mobile host's menus keeps 16 inside.
  const int padding = anchor && anchor->isToMobile() && anchor->widePanel() ? 16 : kBubblePanelPadding;
  _layout->setContentsMargins(padding, padding, padding, padding);
  _layout->setSpacing(0);
  _layout->setAlignment(Qt::AlignTop | Qt::AlignLeading);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(_scroll);
  _scroll->setWidget(_column);
  // The scroll area fills what it shows; the surface under it is the look.
  _column->setAutoFillBackground(false);
  installEventFilter(this);
  new vn::kit::TapRegion(this, anchor->tapGroup(), [anchor = QPointer<BubbleMenuAnchor>(anchor)](const QPoint&) {
    if (anchor) anchor->_close();
  });
}

BubbleMenuPanel::~BubbleMenuPanel() = default;

void BubbleMenuPanel::setEntries(const QList<QWidget*>& entries) {
  for (QWidget* entry : entries) {
    _layout->addWidget(entry, 0, Qt::AlignLeading);
    entry->installEventFilter(this);
  }
}

QList<QWidget*> BubbleMenuPanel::focusableEntries() const {
  QList<QWidget*> out;
  for (int i = 0; i < _layout->count(); ++i) {
    QWidget* w = _layout->itemAt(i)->widget();
    if (!w || w->isHidden()) continue;
    if (w->focusPolicy() & Qt::TabFocus) {
      out.append(w);
      continue;
    }
    // An entry wrapped in another widget offers its focusable row.
    if (w->focusProxy()) out.append(w->focusProxy());
  }
  return out;
}

bool BubbleMenuPanel::holdsFocus() const { return bubblePanelIsDescendant(QApplication::focusWidget(), this); }

void BubbleMenuPanel::requestFocus() {
  if (_lastFocused && _lastFocused->isVisible()) {
    _lastFocused->setFocus(Qt::OtherFocusReason);
  } else {
    setFocus(Qt::OtherFocusReason);
  }
}

QSize BubbleMenuPanel::sizeFor(const QSize& limit) const {
  _column->adjustSize();
  const QSize content = _column->sizeHint();
  int height = content.height();
  if (_anchor && _anchor->menuHeight() > 0) height = int(_anchor->menuHeight());
  int width = content.width();
  if (height > limit.height() || (_anchor && _anchor->menuHeight() > 0 && content.height() > height)) {
    width += _scroll->verticalScrollBar()->sizeHint().width();
  }
  return {std::min(width, limit.width()), std::min(height, limit.height())};
}

void BubbleMenuPanel::enterEvent(QEnterEvent* event) {
  QFrame::enterEvent(event);
  if (_anchor) _anchor->_onPanelEnter();
}

void BubbleMenuPanel::leaveEvent(QEvent* event) {
  QFrame::leaveEvent(event);
  if (_anchor) _anchor->_onPanelExit();
}

void BubbleMenuPanel::paintEvent(QPaintEvent*) {
  // The toolbar's menus take their colours from the theme in effect now (a switch of the light or
  // dark look repaints them); shape and alignment stay the anchor's.
  const BubbleMenuStyle themed = BubbleMenuCommon::getMenuStyle(this);
  _style.background = themed.background;
  _style.border = themed.border;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  path.addRoundedRect(box, _style.radius, _style.radius);
  painter.fillPath(path, _style.background);
  if (_style.border.isValid() && _style.border.alpha() > 0) {
    painter.setPen(QPen(_style.border, 1));
    painter.drawPath(path);
  }
}

bool BubbleMenuPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w != this) _lastFocused = w;
  }
  if (event->type() == QEvent::KeyPress) {
    if (handleKey(static_cast<QKeyEvent*>(event))) return true;
  }
  return QFrame::eventFilter(watched, event);
}

void BubbleMenuPanel::keyPressEvent(QKeyEvent* event) {
  if (!handleKey(event)) QFrame::keyPressEvent(event);
}

bool BubbleMenuPanel::handleKey(QKeyEvent* event) {
  if (!_anchor) return false;
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    // Dismiss: only while this menu's controller reports it open.
    const std::shared_ptr<BubbleMenuAnchorController> controller = _anchor->_menuController();
    if (controller && controller->isOpen()) _anchor->_root()->_close();
    return true;
  }
  if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right) return false;
  QWidget* focus = QApplication::focusWidget();
  BubbleMenuAnchor* a = focus ? BubbleMenuAnchor::_maybeOfFamily(focus, _anchor) : nullptr;
  if (!focus || !a || !a->_root()->isOpen()) {
    defaultTraversal(key);
    return true;
  }
  const bool buttonFocused = a->buttonFocusNode() && a->buttonFocusNode() == focus;
  const bool firstFocused = a->_firstItemFocusNode() && a->_firstItemFocusNode() == focus;
  const bool rtl = focus->layoutDirection() == Qt::RightToLeft;
  const BubbleMenuPcOpenArguments& args = openArgumentsForAction();
  auto moveToParent = [a] {
    if (a->buttonFocusNode() && !a->buttonFocusNode()->hasFocus()) a->_focusButton();
  };
  auto moveToSubmenu = [a, &args] {
    if (!a->isOpen()) {
      BubbleMenuPcOpenArguments opened;
      opened.bodyTitleBarHeight = args.bodyTitleBarHeight;
      opened.isFullScreen = args.isFullScreen;
      opened.rootPCMenu = false;
      a->_open(opened);
      return;
    }
    if (QWidget* first = a->_firstItemFocusNode()) first->setFocus(Qt::TabFocusReason);
  };
  // Arrows across the root panel lead nowhere: the root has no menu beside it.
  auto moveToTopLevel = [a](bool next) {
    if (a->_isRoot()) return;
    BubbleMenuAnchor* t = a->_topLevel();
    BubbleMenuAnchor* parent = t->_parentAnchor();
    if (!parent) return;
    const QList<BubbleMenuAnchor*> siblings = parent->_childAnchors();
    if (siblings.isEmpty()) return;
    BubbleMenuAnchor* sibling = next ? t->_nextSibling() : t->_previousSibling();
    if (!sibling) sibling = next ? siblings.first() : siblings.last();
    sibling->_focusButton();
  };
  switch (key) {
    case Qt::Key_Down:
      defaultTraversal(key);
      break;
    case Qt::Key_Up:
      if (firstFocused) {
        moveToParent();
      } else {
        defaultTraversal(key);
      }
      break;
    case Qt::Key_Right:
      if (rtl) {
        moveToParent();
      } else if (buttonFocused) {
        moveToSubmenu();
      } else {
        moveToTopLevel(true);
      }
      break;
    case Qt::Key_Left:
      if (rtl) {
        if (buttonFocused) {
          moveToSubmenu();
        } else {
          moveToTopLevel(true);
        }
      } else if (buttonFocused) {
        moveToTopLevel(false);
      } else {
        moveToParent();
      }
      break;
    default:
      break;
  }
  return true;
}

const BubbleMenuPcOpenArguments& BubbleMenuPanel::openArgumentsForAction() const {
  static const BubbleMenuPcOpenArguments none;
  return _anchor ? _anchor->openArguments() : none;
}

void BubbleMenuPanel::defaultTraversal(int key) {
  if (key != Qt::Key_Up && key != Qt::Key_Down) return;
  BubbleMenuPanel* panel = bubblePanelOf(QApplication::focusWidget());
  if (!panel) panel = this;
  const QList<QWidget*> entries = panel->focusableEntries();
  if (entries.isEmpty()) return;
  QWidget* focus = QApplication::focusWidget();
  qsizetype i = -1;
  for (qsizetype k = 0; k < entries.size(); ++k) {
    if (bubblePanelIsDescendant(focus, entries[k])) i = k;
  }
  qsizetype next = i;
  if (key == Qt::Key_Down) {
    next = i < 0 ? 0 : std::min(i + 1, entries.size() - 1);
  } else if (i > 0) {
    next = i - 1;
  }
  if (next >= 0 && next != i) {
    entries[next]->setFocus(key == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    panel->_scroll->ensureWidgetVisible(entries[next], 0, 0);
  }
}
