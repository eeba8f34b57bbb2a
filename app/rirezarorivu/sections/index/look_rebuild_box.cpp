#include "look_rebuild_box.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include "localization_scope.h"
#include "pexa_theme.h"

LookRebuildBox::LookRebuildBox(Builder builder, QWidget* parent) : QWidget(parent), _builder(std::move(builder)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  listen();
  build();
}

LookRebuildBox::~LookRebuildBox() {
  disconnect(_languageConnection);
  disconnect(_themeConnection);
}

bool LookRebuildBox::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // The scope or the window's theme may come after the page: listen once they exist.
  if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) listen();
  return handled;
}

void LookRebuildBox::listen() {
  if (!_languageConnection) {
    if (LocalizationScope* scope = LocalizationScope::current()) {
      _languageConnection =
          connect(scope, &LocalizationScope::localizationsChanged, this, &LookRebuildBox::scheduleRebuild);
    }
  }
  if (!_themeConnection) {
    PexaTheme* theme = PexaTheme::maybeOf(this);
    if (theme == nullptr) theme = PexaTheme::current();
    if (theme != nullptr) _themeConnection = connect(theme, &PexaTheme::themeChanged, this, &LookRebuildBox::scheduleRebuild);
  }
}

void LookRebuildBox::scheduleRebuild() {
  // One rebuild for a burst of changes, after every widget has heard of them.
  if (_rebuildQueued || _waitingForEnd) return;
  _rebuildQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        _rebuildQueued = false;
        rebuild();
      },
      Qt::QueuedConnection);
}

void LookRebuildBox::rebuild() {
  QWidget* old = _page;
  if (old == nullptr) {
    build();
    return;
  }
  // Ended by the event loop, which waits for any loop of the page's own (a dialog it runs) to
  // return; the new page comes once the old one is gone.
  _waitingForEnd = true;
  connect(
      old, &QObject::destroyed, this,
      [this] {
        _waitingForEnd = false;
        build();
      },
      Qt::QueuedConnection);
  old->hide();
  layout()->removeWidget(old);
  old->deleteLater();
}

void LookRebuildBox::build() {
  if (!_builder || _page != nullptr) return;
  const bool focused = QApplication::focusWidget() == nullptr || QApplication::focusWidget() == this;
  QWidget* page = _builder(this);
  ++_buildCount;
  if (page == nullptr) return;
  _page = page;
  layout()->addWidget(page);
  page->show();
  setFocusProxy(page);
  if (focused && isVisible()) page->setFocus(Qt::OtherFocusReason);
}
