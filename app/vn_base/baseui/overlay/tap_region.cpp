#include "tap_region.h"

#include <QtCore/QHash>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace vn::kit {

// The one application event filter of the engine's regions; it exists while a region does.
class TapRegionWatcher final : public QObject {
 public:
  static TapRegionWatcher& instance() {
    static TapRegionWatcher watcher;
    return watcher;
  }

  void add(TapRegion* region) {
    if (_regions.isEmpty()) qApp->installEventFilter(this);
    _regions.append(region);
  }

  void remove(TapRegion* region) {
    _regions.removeOne(region);
    if (_regions.isEmpty() && qApp != nullptr) qApp->removeEventFilter(this);
  }

  int count() const { return int(_regions.size()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) return false;
    if (!watched->isWidgetType()) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const Press press{mouse->timestamp(), mouse->globalPosition().toPoint(), mouse->button()};
    // A press that no widget takes travels up to the parents as copies: only its first delivery
    // (the original, spontaneous one from the window system) counts.
    if (!event->spontaneous() && press == _last) return false;
    _last = press;
    auto* receiver = static_cast<QWidget*>(watched);
    // Qt delivers to the deepest widget under the pointer; an event sent to a parent (a test, a
    // synthetic press) is resolved to the widget under the point the same way.
    QWidget* hit = receiver->childAt(mouse->position().toPoint());
    dispatch(hit != nullptr ? hit : receiver, press.global);
    return false;
  }

 private:
  struct Press {
    quint64 timestamp = 0;
    QPoint global;
    Qt::MouseButton button = Qt::NoButton;
    bool operator==(const Press&) const = default;
  };

  void dispatch(QWidget* hit, const QPoint& global) {
    QHash<QString, bool> groupHit;
    QList<QPointer<TapRegion>> regions;
    for (TapRegion* region : _regions) {
      regions.append(region);
      const bool isHit = region->_widget && (region->_widget == hit || region->_widget->isAncestorOf(hit));
      bool& hitSoFar = groupHit[region->key()];
      hitSoFar = hitSoFar || isHit;
    }
    for (const QPointer<TapRegion>& region : regions) {
      if (!region || !region->_widget || !region->_widget->isVisible()) continue;
      if (groupHit.value(region->key())) continue;
      if (!region->_onTapOutside) continue;
      // Copied: the handler may delete the region.
      const TapRegion::Handler handler = region->_onTapOutside;
      handler(global);
    }
  }

  QList<TapRegion*> _regions;
  Press _last;
};

TapRegion::TapRegion(QWidget* widget, QString group, Handler onTapOutside)
    : QObject(widget), _widget(widget), _group(std::move(group)), _onTapOutside(std::move(onTapOutside)) {
  TapRegionWatcher::instance().add(this);
}

TapRegion::~TapRegion() { TapRegionWatcher::instance().remove(this); }

QString TapRegion::groupOf(const void* object) {
  return QStringLiteral("object:") + QString::number(reinterpret_cast<quintptr>(object), 16);
}

int TapRegion::liveCount() { return TapRegionWatcher::instance().count(); }

QString TapRegion::key() const {
  return _group.isEmpty() ? QStringLiteral("region:") + QString::number(reinterpret_cast<quintptr>(this), 16) : _group;
}

}  // namespace vn::kit
