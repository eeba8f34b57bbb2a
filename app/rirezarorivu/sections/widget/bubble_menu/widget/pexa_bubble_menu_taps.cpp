// How the floating toolbar lays out its current form, answers the pointer on its tab and bar,
// dispatches taps on its icons and follows the menus it opens.

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

#include <cmath>

#include "app_localizations.h"
#include "bool_utils.h"
#include "bubble_menu_bar_p.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "pexa_bubble_menu.h"
#include "tooltip/tooltip_controller.h"

using namespace Qt::Literals::StringLiterals;

BubbleMenuItemList PexaBubbleMenu::shownIcons() const {
  const BubbleMenuItemList& icons = _inputs.menuData.expandMenuIconList;
  if (icons.size() >= 2) return icons;
  if (!icons.isEmpty()) return {icons.first()};
  // With nothing to show the bar still offers a way out of the session.
  static const std::shared_ptr<BubbleMenuItemModel> quit = std::make_shared<BubbleMenuItemModel>(BubbleMenuItemModel{
      .titleBuilder = [](const AppLocalizations& l) { return std::optional<QString>(l.rdMenuExit()); },
      .iconData = PexaIconData(59361),
      .tapType = BubbleMenuTapType::quit});
  return {quit};
}

QWidget* PexaBubbleMenu::iconCell(int index) const {
  if (!_expand) return nullptr;
  const QList<BubbleIconCell*> cells = _expand->cells();
  return index >= 0 && index < cells.size() ? cells[index] : nullptr;
}

QWidget* PexaBubbleMenu::foldTab() const { return _fold.data(); }

QWidget* PexaBubbleMenu::expandBar() const { return _expand.data(); }

void PexaBubbleMenu::ensureAnchors() {
  if (_inputs.isPc) {
    if (!_pcController) {
      _pcController = _services.pcMenuAnchor(this, _inputs.menuData,
                                             {.onOpen = [this] { _openPcHandler(); }, .onClose = [this] { _closePcHandler(); }});
    }
  } else if (!_mobileController) {
    _mobileController = _services.mobileMenuAnchor(this, _inputs.menuData,
                                                   {.onOpen = [this] { _openHandler(); }, .onClose = [this] { _closeHandler(); }});
  }
}

void PexaBubbleMenu::rebuild() {
  if (parentWidget() == nullptr) return;
  if (_inputs.isHidden) {
    hide();
    return;
  }
  if (_inputs.isToMobileMenu) {
    if (!_mobileHostContent) {
      _mobileHostContent = _services.mobileHostPanel(
          this, _inputs.menuData, [this] { _closeRootMenuMobileToMobile(); },
          {.onOpen = [this] { _openPcHandler(); }, .onClose = [this] { _closePcHandler(); }}, QPointF(_left, _top));
    }
    setGeometry(parentWidget()->rect());
    if (_mobileHostContent) _mobileHostContent->setGeometry(rect());
    show();
    return;
  }
  if (!_isShown) {
    hide();
    return;
  }
  ensureAnchors();
  if (_inputs.menuData.shouldCloseMenu) {
    // The one-shot request closes the open PC menu after this frame.
    _inputs.menuData.shouldCloseMenu = false;
    QMetaObject::invokeMethod(
        this, [this] { if (_pcController && _pcController->isOpen()) _pcController->close(); }, Qt::QueuedConnection);
  }

  const QSize parentSize = parentWidget()->size();
  QRect box;
  QString shape;
  if (_edge == Edge::none) {
    const QSizeF s = getMenuExpandSize();
    const QSize size(int(std::ceil(s.width())), int(std::ceil(s.height())));
    const bool row = _isForceRow || (!_isForceCol && !_inputs.menuData.screenPortrait);
    const BubbleMenuItemList icons = shownIcons();
    shape = u"expand %1 %2 %3 %4"_s.arg(row).arg(_isForceRow).arg(size.width()).arg(size.height());
    for (const std::shared_ptr<BubbleMenuItemModel>& icon : icons) shape += u" %1"_s.arg(quintptr(icon.get()));
    // The forms are shown and hidden, not made again, so that the pointer's widget stays alive
    // while it moves between them; the bar is made anew only when its icons or layout change.
    if (_fold) _fold->hide();
    if (shape != _expandShape || !_expand) {
      if (_expand) _expand->hide(), _expand->deleteLater();
      _expand = new BubbleExpandBar(this, icons, row, _isForceRow, size);
      _expandShape = shape;
    }
    _expand->show();
    box = QRect(QPoint(int(std::lround(_left)), int(std::lround(_top))), size);
    _expand->move(0, 0);
  } else {
    _tooltip.hide();
    const QSize size = BubbleFoldTab::sizeFor(_edge);
    shape = u"fold %1"_s.arg(int(_edge));
    if (_expand) _expand->hide();
    if (!_fold) _fold = new BubbleFoldTab(this, _edge);
    if (shape != _builtShape) _foldExpandSize = getMenuExpandSize();
    _fold->setEdge(_edge);
    _fold->show();
    const int x = _edge == Edge::left    ? 0
                  : _edge == Edge::right ? parentSize.width() - size.width()
                                               : int(std::lround(_left));
    const int y = _edge == Edge::top      ? 0
                  : _edge == Edge::bottom ? parentSize.height() - size.height()
                                                : int(std::lround(_top));
    box = QRect(QPoint(x, y), size);
    _fold->move(0, 0);
  }
  _builtShape = shape;
  if (geometry() != box) setGeometry(box);
  if (!isVisible()) show();
  // Above every sibling laid over the picture later.
  const QObjectList& siblings = parentWidget()->children();
  if (!siblings.isEmpty() && siblings.last() != this) raise();
  update();
  if (_expand) {
    _expand->update();
    for (BubbleIconCell* cell : _expand->cells()) cell->update();
  }
}

void PexaBubbleMenu::moveIntoWindowFor(Edge dockedEdge, bool fromTap) {
  const QSizeF s = _foldExpandSize.isEmpty() ? getMenuExpandSize() : _foldExpandSize;
  const double usable = _screenHeight - titleBarHeight();
  switch (dockedEdge) {
    case Edge::left:
      _left = 0;
      break;
    case Edge::right:
      _left = _screenWidth - (_isForceRow ? getMenuExpandForceRowSize().width() : s.width());
      break;
    case Edge::top:
      _left = std::min(_left, _screenWidth - s.width());
      _top = 0;
      break;
    case Edge::bottom:
      _left = std::min(_left, _screenWidth - s.width());
      _top = fromTap ? usable - s.height() - 4 - _bottomPadding : usable - s.height();
      break;
    case Edge::none:
      break;
  }
}

void PexaBubbleMenu::foldEntered() {
  if (_unfoldedByHover || _dockedEdge == Edge::none) return;
  _unfoldedByHover = true;
  _edge = Edge::none;
  moveIntoWindowFor(_dockedEdge, false);
  rebuild();
}

void PexaBubbleMenu::foldLeft() {
  if (_unfoldedByHover && _dockedEdge != Edge::none) _unfoldedByHover = false;
}

void PexaBubbleMenu::foldTapped() {
  _edge = Edge::none;
  _unfoldedByHover = true;
  moveIntoWindowFor(_dockedEdge, true);
  rebuild();
}

void PexaBubbleMenu::expandEntered() {
  if (_isHovering) return;
  _isHovering = true;
  _services.setSystemCursor(BubbleMenuServices::Cursor::click);
  // Only the look changes: the border and icons brighten.
  update();
  if (_expand) {
    _expand->update();
    for (BubbleIconCell* cell : _expand->cells()) cell->update();
  }
}

void PexaBubbleMenu::expandLeft() {
  _services.setSystemCursor(_inputs.menuData.enableControl ? BubbleMenuServices::Cursor::basic
                                                           : BubbleMenuServices::Cursor::forbidden);
  _isHovering = false;
  // Only the bar on show folds back: the pointer also leaves the bar of a docking flash, which is
  // already folded by then.
  if (_unfoldedByHover && _dockedEdge != Edge::none && _edge == Edge::none && !_dragging) {
    // A bar opened by the pointer folds back when the pointer leaves it.
    _unfoldedByHover = false;
    _edge = _dockedEdge;
    switch (_dockedEdge) {
      case Edge::left:
        _left = 0;
        break;
      case Edge::right:
        _left = _screenWidth - 24;
        break;
      case Edge::top:
        _top = 0;
        break;
      case Edge::bottom:
        _top = _screenHeight - 32;
        break;
      case Edge::none:
        break;
    }
  }
  if (_edge != Edge::none) {
    // Folding from inside the bar's own leave event: the bar goes after the event.
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
  } else if (_expand) {
    _expand->update();
    for (BubbleIconCell* cell : _expand->cells()) cell->update();
  }
}

void PexaBubbleMenu::iconHovered(int index, bool hovered) {
  _hoveredIcons.insert(index, hovered);
  if (QWidget* cell = iconCell(index)) cell->update();
}

void PexaBubbleMenu::iconEntered(int, const std::shared_ptr<BubbleMenuItemModel>& item, QWidget* cell) {
  if (_dragging || cell == nullptr) return;
  const AppLocalizations& texts = getLocalizations(this);
  const bool selected = BoolUtils::tryParseBool(item->value.toString());
  const QString tip = (selected ? item->tipTextOnSelectedDisplay(texts) : item->tipTextDisplay(texts)).value_or(QString());
  TooltipController::ShowOptions options;
  options.textStyle = vn::kit::KitTextLook{.size = 12, .color = vn::kit::theme(this).text1};
  const QString second = item->expandTipTextBuilder ? item->expandTipTextBuilder(texts).value_or(QString()) : QString();
  if (item->showIngWidget) {
    _hoveredIngModel = item;
    options.width = 230;
    options.height = 24;
    options.padding = QMargins();
    const std::shared_ptr<BubbleMenuItemModel> shown = item;
    options.child = [shown](QWidget* parent) { return BubbleBarTooltips::ing(parent, *shown, getLocalizations(parent)); };
    _tooltip.show(this, tip, cell, options);
  } else if (item->tapType == BubbleMenuTapType::privacyScreen && !second.isEmpty()) {
    options.width = 230;
    options.height = 24;
    options.padding = QMargins();
    options.child = [tip, second](QWidget* parent) { return BubbleBarTooltips::rich(parent, tip, second); };
    _tooltip.show(this, tip, cell, options);
  } else if (item->tapType == BubbleMenuTapType::littleZAIConversation) {
    options.width = 40;
    _tooltip.show(this, tip, cell, options);
  } else {
    _tooltip.show(this, tip, cell, options);
  }
}

void PexaBubbleMenu::iconTapped(const std::shared_ptr<BubbleMenuItemModel>& item) {
  if (_isMobileMenuOpen) return;
  _menuTap(item);
}

void PexaBubbleMenu::_menuTap(const std::shared_ptr<BubbleMenuItemModel>& item) {
  if (_unfoldedByHover) {
    // Used from its hover, the bar stays open.
    _dockedEdge = Edge::none;
    _unfoldedByHover = false;
    rebuild();
  }
  const std::optional<BubbleMenuTapType> type = item->tapType;
  if (type == BubbleMenuTapType::menuRecording || type == BubbleMenuTapType::menuVoicing) {
    if (type == BubbleMenuTapType::menuRecording) {
      _services.track(u"录像"_s, u"关闭"_s);
    } else {
      _services.track(u"语音"_s, u"挂断"_s);
    }
    _hoveredIngModel.reset();
    _hoveredIcons.clear();
  } else if (type == BubbleMenuTapType::privacyScreen) {
    _services.track(u"隐私屏"_s, u"关闭"_s);
    _hoveredIcons.clear();
  }
  _toggleMenu(item);
  _tooltip.hide();
}

void PexaBubbleMenu::_toggleMenu(const std::shared_ptr<BubbleMenuItemModel>& item) {
  if (item->tapType != BubbleMenuTapType::menuTool) {
    _inputs.menuData.handlingTapEvents(item);
    return;
  }
  _services.track(u"展开菜单"_s, QString());
  if (_inputs.isMobileToMobile) {
    _isMobilePanelOpen = !_isMobilePanelOpen;
    if (_isMobilePanelOpen) {
      _makeMobileToMobileMenu();
    } else {
      removeMobilePanel();
    }
    return;
  }
  if (_inputs.isPc) {
    ensureAnchors();
    if (!_pcController) return;
    if (_pcController->isOpen()) {
      _pcController->close();
      return;
    }
    const QSizeF s = getMenuExpandSize();
    _pcController->open({.bodyTitleBarHeight = _inputs.menuData.bodyTitleBarHeight,
                         .isFullScreen = _inputs.menuData.isFullScreen,
                         .menuExpandSize = s,
                         .isForceCol = _isForceCol,
                         .isForceRow = _isForceRow,
                         .rootPCMenu = true,
                         .menuOutType = _isForceCol && _left > _screenWidth / 2 - s.width() ? MenuOutTpye::left
                                                                                            : MenuOutTpye::none});
    return;
  }
  ensureAnchors();
  if (_mobileController) _mobileController->open();
  _inputs.menuData.handlingTapEvents(item);
}

void PexaBubbleMenu::_openHandler() {
  _isMobileMenuOpen = true;
  rebuild();
}

void PexaBubbleMenu::_closeHandler() {
  if (!_isMobileMenuOpen) return;
  _isMobileMenuOpen = false;
  rebuild();
  if (_isShown) _onPanUpdate(QPointF(_left, _top));
}

void PexaBubbleMenu::_openPcHandler() {
  rebuild();
  _tooltip.hide();
  if (_inputs.onMenuOpen) _inputs.onMenuOpen();
}

void PexaBubbleMenu::_closePcHandler() {
  if (_inputs.isMobileToMobile) {
    _isMobilePanelOpen = false;
    removeMobilePanel();
  }
  if (_isShown && !_destroying) _onPanUpdate(QPointF(_left, _top));
  if (_inputs.onMenuClose) _inputs.onMenuClose();
}

void PexaBubbleMenu::removeMobilePanel() {
  if (_panelEntry) _panelEntry->remove();
  _panelEntry.reset();
}

void PexaBubbleMenu::_closeRootMenuMobileToMobile() {
  if (_inputs.isMobileToMobile) _isMobilePanelOpen = false;
  removeMobilePanel();
}

void PexaBubbleMenu::_makeMobileToMobileMenu() {
  removeMobilePanel();
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(this);
  if (overlay == nullptr) return;
  QPointer<PexaBubbleMenu> self(this);
  _panelEntry = std::make_unique<vn::kit::OverlayEntry>([self](QWidget* parent) -> QWidget* {
    auto* layer = new QWidget(parent);
    layer->setObjectName(u"bubbleMobileHostLayer"_s);
    if (!self) return layer;
    const bool portrait = self->_isPortrait;
    const PexaThemeExtension& colors = vn::kit::theme(self);
    // A tap on the dimmed barrier closes the panel.
    auto* barrier = new QPushButton(layer);
    barrier->setObjectName(u"barrier"_s);
    barrier->setFlat(true);
    barrier->setStyleSheet(u"QPushButton { background: rgba(0, 0, 0, 77); border: none; }"_s);
    QObject::connect(barrier, &QPushButton::clicked, self, [self] {
      if (self) self->_closeRootMenuMobileToMobile();
    });
    auto* panel = new QWidget(layer);
    panel->setObjectName(u"bubbleMobileHostPanel"_s);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(u"#bubbleMobileHostPanel { background: %1; }"_s.arg(colors.bg2.name(QColor::HexArgb)));
    auto* hide = new QPushButton(panel);
    hide->setObjectName(u"hideMobileCtrlMobileMenuBtn"_s);
    hide->setFixedSize(portrait ? QSize(48, 28) : QSize(28, 48));
    hide->setStyleSheet(u"QPushButton { background: %1; border: none; border-radius: 6px; }"_s.arg(
        colors.fill2.name(QColor::HexArgb)));
    hide->setFont(PexaIconFonts::font(20));
    hide->setText(QString(QChar(portrait ? 60287 : 58969)));
    QObject::connect(hide, &QPushButton::clicked, self, [self] {
      if (self) self->_closeRootMenuMobileToMobile();
    });
    QWidget* content = self->_services.mobileHostPanel(
        panel, self->_inputs.menuData,
        [self] {
          if (self) self->_closeRootMenuMobileToMobile();
        },
        {.onOpen =
             [self] {
               if (self) self->_openPcHandler();
             },
         .onClose =
             [self] {
               if (self) self->_closePcHandler();
             }},
        QPointF(self->_left, self->_top));
    QBoxLayout* box = portrait ? static_cast<QBoxLayout*>(new QVBoxLayout(panel)) : new QHBoxLayout(panel);
    box->setContentsMargins(8, 8, 8, 8);
    box->addWidget(hide, 0, Qt::AlignCenter);
    box->addWidget(content, 1);
    layer->setProperty("bubblePortrait", portrait);
    return layer;
  });
  _panelEntry->setLayout([](const QSize& host, QWidget* layer) {
    const bool portrait = layer->property("bubblePortrait").toBool();
    if (auto* barrier = layer->findChild<QWidget*>(u"barrier"_s)) barrier->setGeometry(QRect(QPoint(), host));
    if (auto* panel = layer->findChild<QWidget*>(u"bubbleMobileHostPanel"_s)) {
      panel->setGeometry(portrait ? QRect(0, host.height() / 2, host.width(), host.height() - host.height() / 2)
                                  : QRect(host.width() / 2, 0, host.width() - host.width() / 2, host.height()));
    }
    return QRect(QPoint(), host);
  });
  overlay->insert(*_panelEntry);
}
