#include "bubble_menu_mobile.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtWidgets/QWidget>

#include "bubble_sub_menu_mobile_desktop.h"
#include "layout/device_screen_type.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"
#include "pexa_bubble_menu.h"

bool BubbleMenuMobileAnchorController::isOpen() const { return _state && _state->isShown(); }

void BubbleMenuMobileAnchorController::open() {
  if (_state) _state->showOverlay();
}

void BubbleMenuMobileAnchorController::close() {
  if (_state) _state->removeOverlay();
}

BubbleMenuMobile::BubbleMenuMobile(QWidget* bubble, BubbleMenuData menuData, BubbleMenuServices::MenuHandlers handlers)
    : _bubble(bubble), _menuData(std::move(menuData)), _handlers(std::move(handlers)) {
  _controller->_state = this;
}

BubbleMenuMobile::~BubbleMenuMobile() {
  if (_overlayEntry) removeOverlay();
  if (_controller->_state == this) _controller->_state = nullptr;
}

BubbleMenuData BubbleMenuMobile::currentData() const {
  if (auto* toolbar = qobject_cast<PexaBubbleMenu*>(_bubble.data())) return toolbar->menuData();
  return _menuData;
}

BubbleSubMenuMobileDesktop* BubbleMenuMobile::sheet() const { return _sheet.data(); }

bool BubbleMenuMobile::sheetAtBottom(const QSize& window) const { return _isPhone && window.height() > window.width(); }

void BubbleMenuMobile::showOverlay() {
  if (_overlayEntry) removeOverlay();
  if (!_bubble) return;
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(_bubble);
  if (!overlay) return;
  // Phone or not is decided once per sheet; the orientation at every layout.
  _isPhone = getDeviceType(_bubble->window()) == DeviceScreenType::mobile;
  _overlayEntry = std::make_unique<vn::kit::OverlayEntry>([this](QWidget* parent) -> QWidget* {
    auto* sheet = new BubbleSubMenuMobileDesktop(currentData(), [this] { removeOverlay(); },
                                                 sheetAtBottom(parent->size()), parent);
    _sheet = sheet;
    new vn::kit::TapRegion(sheet, {}, [this](const QPoint&) { removeOverlay(); });
    return sheet;
  });
  _overlayEntry->setLayout([this](const QSize& size, QWidget* widget) -> QRect {
    auto* sheet = qobject_cast<BubbleSubMenuMobileDesktop*>(widget);
    if (!sheet) return {};
    if (sheet->isColumn() != sheetAtBottom(size)) {
      // Turned: the sheet moves to the other edge after this layout.
      QMetaObject::invokeMethod(
          this,
          [this] {
            vn::kit::KitOverlay* shownIn = _overlayEntry ? _overlayEntry->overlay() : nullptr;
            if (!shownIn) return;
            _overlayEntry->remove();
            shownIn->insert(*_overlayEntry);
          },
          Qt::QueuedConnection);
    }
    const QSize s = sheet->sheetSize(size).boundedTo(size);
    return sheet->isColumn() ? QRect(0, size.height() - s.height(), s.width(), s.height())
                             : QRect(size.width() - s.width(), 0, s.width(), s.height());
  });
  overlay->insert(*_overlayEntry);
  if (_handlers.onOpen) _handlers.onOpen();
}

void BubbleMenuMobile::removeOverlay() {
  if (_overlayEntry) {
    std::unique_ptr<vn::kit::OverlayEntry> entry = std::move(_overlayEntry);
    entry->remove();
  }
  _sheet = nullptr;
  // The session's platform keyboard closes with the sheet.
  if (QInputMethod* input = QGuiApplication::inputMethod()) input->hide();
  if (_handlers.onClose) _handlers.onClose();
}
