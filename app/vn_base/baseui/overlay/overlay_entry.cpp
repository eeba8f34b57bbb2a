#include "overlay_entry.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QWidget>

#include <optional>

#include <algorithm>
#include <cmath>

#include "overlay/kit_overlay.h"

namespace vn::kit {

namespace {

struct DeclaredShadows {
  QList<KitBoxShadow> shadows;
  double radius = 0;
};

constexpr char kDeclaredShadows[] = "vnKitDeclaredShadows";

std::optional<DeclaredShadows> declaredShadowsOf(const QWidget* panel) {
  if (panel == nullptr) return std::nullopt;
  const QVariant value = panel->property(kDeclaredShadows);
  if (!value.isValid()) return std::nullopt;
  return value.value<DeclaredShadows>();
}

// Paints the shadows of an entry's box; lies right under the entry and lets every press through.
class OverlayShadowWidget final : public QWidget {
 public:
  OverlayShadowWidget(QWidget* host, QList<KitBoxShadow> shadows, double radius, QPointer<QWidget> declaring)
      : QWidget(host), _shadows(std::move(shadows)), _radius(radius), _declaring(std::move(declaring)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    _extent = extentOf(_shadows);
  }

  // Covers `box` (host coordinates) with room for the shadows around it.
  void place(const QRect& box) {
    _box = box;
    setGeometry(box.adjusted(-_extent, -_extent, _extent, _extent));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // A declaring panel may have changed its shadows since (a theme switch).
    if (const std::optional<DeclaredShadows> declared = declaredShadowsOf(_declaring)) {
      _shadows = declared->shadows;
      _radius = declared->radius;
    }
    QPainter painter(this);
    const QRectF box(QPointF(_extent, _extent), QSizeF(_box.size()));
    // Only the part outside the box is painted: the entry paints its own box, perhaps translucent.
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath inner;
    inner.addRoundedRect(box, _radius, _radius);
    painter.setClipPath(outside.subtracted(inner));
    for (const KitBoxShadow& shadow : _shadows) paintShadow(painter, box, _radius, shadow);
  }

 private:
  static int extentOf(const QList<KitBoxShadow>& shadows) {
    int extent = 0;
    for (const KitBoxShadow& shadow : shadows) {
      const double reach = std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y())) + shadow.blurRadius +
                           std::max(0.0, shadow.spreadRadius);
      extent = std::max(extent, int(std::ceil(reach)) + 1);
    }
    return extent;
  }

  QList<KitBoxShadow> _shadows;
  double _radius = 0;
  QPointer<QWidget> _declaring;
  int _extent = 0;
  QRect _box;
};

bool inside(const QWidget* widget, const QWidget* candidate) {
  return widget != nullptr && candidate != nullptr && (candidate == widget || widget->isAncestorOf(candidate));
}

void applyOpacity(QWidget* widget, double opacity) {
  if (widget == nullptr) return;
  if (opacity >= 1.0) {
    widget->setGraphicsEffect(nullptr);
    return;
  }
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
  if (effect == nullptr) {
    effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
  }
  effect->setOpacity(std::max(0.0, opacity));
}

}  // namespace

OverlayEntry::OverlayEntry(Builder builder, QObject* parent) : QObject(parent), _builder(std::move(builder)) {}

OverlayEntry::~OverlayEntry() {
  remove();
  for (const QPointer<QWidget>& watched : _watched) {
    if (watched) watched->removeEventFilter(this);
  }
}

bool OverlayEntry::isInserted() const { return _overlay != nullptr; }

KitOverlay* OverlayEntry::overlay() const { return _overlay; }

void OverlayEntry::setLayout(Layout layout) {
  _layout = std::move(layout);
  applyLayout();
}

void OverlayEntry::trackGeometryOf(QWidget* target) {
  _target = target;
  rewatchTarget();
  applyLayout();
}

void OverlayEntry::setShadows(QList<KitBoxShadow> shadows, double radius, QMargins inset) {
  _shadows = std::move(shadows);
  _shadowRadius = radius;
  _shadowInset = inset;
}

void OverlayEntry::declareShadows(QWidget* panel, QList<KitBoxShadow> shadows, double radius) {
  if (panel == nullptr) return;
  panel->setProperty(kDeclaredShadows, QVariant::fromValue(DeclaredShadows{std::move(shadows), radius}));
  panel->update();
}

void OverlayEntry::setOpacity(double opacity) {
  _opacity = std::clamp(opacity, 0.0, 1.0);
  applyOpacity(_widget, _opacity);
  applyOpacity(_shadow, _opacity);
}

void OverlayEntry::attach(KitOverlay* overlay) {
  _overlay = overlay;
  QWidget* host = overlay->host();
  QWidget* widget = _builder ? _builder(host) : new QWidget(host);
  if (widget == nullptr) widget = new QWidget(host);
  if (widget->parentWidget() != host) widget->setParent(host);
  widget->setProperty(KitOverlay::kEntryWidgetProperty, true);
  // A press an entry's content does not take stays with the entry, as on any opaque surface.
  widget->setAttribute(Qt::WA_NoMousePropagation);
  widget->installEventFilter(this);
  _widget = widget;
  if (!_shadows.isEmpty()) {
    _shadowSource = widget;
    _shadow = new OverlayShadowWidget(host, _shadows, _shadowRadius, nullptr);
  } else {
    QList<QWidget*> candidates{widget};
    candidates += widget->findChildren<QWidget*>();
    for (QWidget* candidate : candidates) {
      const std::optional<DeclaredShadows> declared = declaredShadowsOf(candidate);
      if (!declared) continue;
      _shadowSource = candidate;
      _shadow = new OverlayShadowWidget(host, declared->shadows, declared->radius, candidate);
      if (candidate != widget) candidate->installEventFilter(this);
      break;
    }
  }
  if (_shadow) _shadow->setProperty(KitOverlay::kEntryWidgetProperty, true);
  connect(overlay, &KitOverlay::resized, this, &OverlayEntry::applyLayout);
  _hadFocus = false;
  _focusConnection = connect(qApp, &QApplication::focusChanged, this, &OverlayEntry::onFocusChanged);
  applyOpacity(_widget, _opacity);
  applyOpacity(_shadow, _opacity);
  applyLayout();
  if (_shadow) _shadow->show();
  widget->show();
}

void OverlayEntry::detach() {
  // The host is being destroyed and takes the widgets with it.
  disconnect(_focusConnection);
  _overlay = nullptr;
  _widget = nullptr;
  _shadow = nullptr;
  _shadowSource = nullptr;
  Q_EMIT removed();
}

void OverlayEntry::remove() {
  if (!_overlay) return;
  if (KitOverlay* overlay = _overlay) {
    overlay->take(this);
    disconnect(overlay, nullptr, this, nullptr);
  }
  disconnect(_focusConnection);
  _overlay = nullptr;
  disposeWidget();
  Q_EMIT removed();
}

void OverlayEntry::disposeWidget() {
  if (_shadowSource) _shadowSource->removeEventFilter(this);
  _shadowSource = nullptr;
  for (QPointer<QWidget>* slot : {&_widget, &_shadow}) {
    QWidget* widget = *slot;
    *slot = nullptr;
    if (widget == nullptr) continue;
    widget->removeEventFilter(this);
    widget->hide();
    widget->deleteLater();
  }
}

void OverlayEntry::raiseWidgets() {
  if (_shadow) _shadow->raise();
  if (_widget) _widget->raise();
}

void OverlayEntry::markNeedsLayout() { applyLayout(); }

void OverlayEntry::scheduleLayout() {
  if (_layoutPending) return;
  _layoutPending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        _layoutPending = false;
        applyLayout();
      },
      Qt::QueuedConnection);
}

void OverlayEntry::applyLayout() {
  if (!_overlay || !_widget) return;
  const QSize overlaySize = _overlay->size();
  const QRect rect = _layout ? _layout(overlaySize, _widget) : QRect(QPoint(), overlaySize);
  if (_widget->geometry() != rect) _widget->setGeometry(rect);
  placeShadow();
}

void OverlayEntry::placeShadow() {
  if (!_shadow || !_widget) return;
  auto* shadow = static_cast<OverlayShadowWidget*>(_shadow.data());
  if (_shadowSource == _widget) {
    shadow->place(_widget->geometry().marginsRemoved(_shadowInset));
    return;
  }
  const std::optional<QRect> box = _shadowSource && _shadowSource->isVisibleTo(_widget)
                                       ? rectIn(_shadowSource, _widget->parentWidget())
                                       : std::nullopt;
  shadow->setVisible(box.has_value());
  if (box) shadow->place(*box);
}

void OverlayEntry::rewatchTarget() {
  for (const QPointer<QWidget>& watched : _watched) {
    if (watched) watched->removeEventFilter(this);
  }
  _watched.clear();
  for (QWidget* widget = _target; widget != nullptr; widget = widget->parentWidget()) {
    widget->installEventFilter(this);
    _watched.append(widget);
    if (widget->isWindow()) break;
  }
}

bool OverlayEntry::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _widget) {
    if (event->type() == QEvent::LayoutRequest) scheduleLayout();
    return false;
  }
  if (watched == _shadowSource) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide) placeShadow();
    return false;
  }
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      applyLayout();
      break;
    case QEvent::ParentChange:
      rewatchTarget();
      applyLayout();
      break;
    default:
      break;
  }
  return false;
}

void OverlayEntry::requestFocus() {
  if (!_widget) return;
  if (_widget->focusPolicy() == Qt::NoFocus) _widget->setFocusPolicy(Qt::StrongFocus);
  _widget->setFocus(Qt::OtherFocusReason);
  if (inside(_widget, QApplication::focusWidget())) _hadFocus = true;
}

bool OverlayEntry::hasFocus() const { return inside(_widget, QApplication::focusWidget()); }

void OverlayEntry::onFocusChanged(QWidget*, QWidget* now) {
  if (inside(_widget, now)) {
    _hadFocus = true;
    return;
  }
  // The application losing the active window keeps the focus where it was.
  if (now == nullptr && QApplication::activeWindow() == nullptr) return;
  if (!_hadFocus) return;
  _hadFocus = false;
  Q_EMIT focusLost();
}

std::optional<QRect> rectIn(const QWidget* widget, const QWidget* host) {
  if (widget == nullptr || host == nullptr) return std::nullopt;
  if (widget == host) return widget->rect();
  if (host->isAncestorOf(widget)) return QRect(widget->mapTo(host, QPoint()), widget->size());
  const QWidget* window = host->window();
  if (widget->window() == window) {
    const QPoint offset = widget->mapTo(window, QPoint()) - (host == window ? QPoint() : host->mapTo(window, QPoint()));
    return QRect(offset, widget->size());
  }
  return QRect(host->mapFromGlobal(widget->mapToGlobal(QPoint())), widget->size());
}

std::optional<QRect> rectInOverlay(const QWidget* widget, const KitOverlay* overlay) {
  if (overlay == nullptr) return std::nullopt;
  return rectIn(widget, overlay->host());
}

OverlayEntry::Layout followerLayout(QWidget* target, QPointF targetAnchor, QPointF followerAnchor, QPointF offset) {
  QPointer<QWidget> watched = target;
  return [watched, targetAnchor, followerAnchor, offset](const QSize&, QWidget* widget) {
    QSize size = widget->sizeHint();
    if (!size.isValid()) size = widget->size();
    const std::optional<QRect> box =
        watched && watched->isVisible() ? rectIn(watched, widget->parentWidget()) : std::nullopt;
    if (!box) return QRect(QPoint(), size);
    const QPointF at = QPointF(box->x() + targetAnchor.x() * box->width(), box->y() + targetAnchor.y() * box->height()) +
                       offset - QPointF(followerAnchor.x() * size.width(), followerAnchor.y() * size.height());
    return QRect(QPoint(qRound(at.x()), qRound(at.y())), size);
  };
}

}  // namespace vn::kit
