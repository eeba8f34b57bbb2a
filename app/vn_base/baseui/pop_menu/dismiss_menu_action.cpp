#include "pop_menu/dismiss_menu_action.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QWidget>

DismissMenuAction::DismissMenuAction(BubbleMenuControllerHandle& controller, QObject* parent)
    : QObject(parent), _controller(controller) {}

DismissMenuAction::~DismissMenuAction() {
  if (_menu) _menu->removeEventFilter(this);
}

bool DismissMenuAction::isEnabled() const {
  const BubbleMenuAnchorHandle* anchor = _controller.anchorState();
  return anchor != nullptr && anchor->isMenuOpen();
}

void DismissMenuAction::invoke() {
  BubbleMenuAnchorHandle* root = _controller.anchorState();
  if (root == nullptr) return;
  while (BubbleMenuAnchorHandle* parent = root->parentAnchor()) root = parent;
  root->closeMenu();
}

void DismissMenuAction::attach(QWidget* menu) {
  if (_menu) _menu->removeEventFilter(this);
  _menu = menu;
  if (menu != nullptr) menu->installEventFilter(this);
}

bool DismissMenuAction::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _menu || event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !isEnabled()) return false;
  invoke();
  key->accept();
  return true;
}
