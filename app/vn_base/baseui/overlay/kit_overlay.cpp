#include "kit_overlay.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

#include "overlay/overlay_entry.h"

namespace vn::kit {

KitOverlay::KitOverlay(QWidget* host) : QObject(host), _host(host) {
  setObjectName(QStringLiteral("vnKitOverlay"));
  host->installEventFilter(this);
}

KitOverlay::~KitOverlay() {
  // The host is going (or the overlay with it): the entries' widgets go with the host's children.
  const QList<OverlayEntry*> entries = _entries;
  _entries.clear();
  for (OverlayEntry* entry : entries) entry->detach();
}

KitOverlay* KitOverlay::hostedBy(const QWidget* host) {
  if (host == nullptr) return nullptr;
  return host->findChild<KitOverlay*>(QStringLiteral("vnKitOverlay"), Qt::FindDirectChildrenOnly);
}

KitOverlay* KitOverlay::install(QWidget* host) {
  if (host == nullptr) return nullptr;
  if (KitOverlay* existing = hostedBy(host)) return existing;
  return new KitOverlay(host);
}

KitOverlay* KitOverlay::of(const QWidget* context) {
  for (const QWidget* widget = context; widget != nullptr; widget = widget->parentWidget()) {
    if (KitOverlay* overlay = hostedBy(widget)) return overlay;
    if (widget->isWindow()) break;
  }
  return rootOf(context);
}

KitOverlay* KitOverlay::rootOf(const QWidget* context) {
  if (context == nullptr) return nullptr;
  return install(context->window());
}

QSize KitOverlay::size() const { return _host ? _host->size() : QSize(); }

bool KitOverlay::isRoot() const { return _host && _host->isWindow(); }

int KitOverlay::widgetCount() const {
  if (!_host) return 0;
  int count = 0;
  const QList<QWidget*> children = _host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (const QWidget* child : children) {
    if (child->property(kEntryWidgetProperty).toBool()) ++count;
  }
  return count;
}

void KitOverlay::insert(OverlayEntry& entry) {
  if (!_host) return;
  if (entry.overlay() == this) {
    _entries.removeOne(&entry);
    _entries.append(&entry);
    restack();
    return;
  }
  if (entry.isInserted()) entry.remove();
  _entries.append(&entry);
  entry.attach(this);
  restack();
}

void KitOverlay::take(OverlayEntry* entry) { _entries.removeOne(entry); }

void KitOverlay::scheduleRestack() {
  if (_restackPending) return;
  _restackPending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        _restackPending = false;
        restack();
      },
      Qt::QueuedConnection);
}

void KitOverlay::restack() {
  // Each raise puts one widget on top: raising bottom first leaves them in insertion order.
  for (OverlayEntry* entry : _entries) entry->raiseWidgets();
}

bool KitOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _host) return false;
  switch (event->type()) {
    case QEvent::Resize:
      Q_EMIT resized();
      break;
    case QEvent::ChildAdded: {
      auto* child = static_cast<QChildEvent*>(event)->child();
      if (child->isWidgetType() && !_entries.isEmpty()) scheduleRestack();
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace vn::kit
