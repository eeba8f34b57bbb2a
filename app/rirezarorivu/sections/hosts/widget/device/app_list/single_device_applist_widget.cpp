/*
 * Wraps a DeviceAppListWidget in the fixed form of the single-host view and lays an
 * input-swallowing cover over it while blocked. The constructor and setOptions both end in apply,
 * which turns the stored options into the strip's own and creates or deletes the cover. The
 * strip's "more" callback comes back here, so the tap is tracked before the owner gets the host.
 */
#include "single_device_applist_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QVBoxLayout>

#include "device_app_list_widget.h"
#include "quick_app_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kCells = 8;

// Lies over the strip while it is blocked and swallows every pointer event.
class PointerBlocker final : public QWidget {
 public:
  explicit PointerBlocker(QWidget* parent) : QWidget(parent) {
    setObjectName(u"appStripBlocker"_s);
    setCursor(Qt::ForbiddenCursor);
    // Without tracking, moves arrive only while a button is held; with it the cover takes hover
    // moves too.
    setMouseTracking(true);
  }

 protected:
  bool event(QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
        // An ignored mouse event would travel on to the parent; accepting it ends it here.
        // Painting, cursor and other events keep their normal handling.
        event->accept();
        return true;
      default:
        return QWidget::event(event);
    }
  }
};

}  // namespace

SingleDeviceApplistWidget::SingleDeviceApplistWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"SingleDeviceApplistWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _list = new DeviceAppListWidget(
      DeviceAppListWidget::Options{.host = _options.host, .crossAxisCount = kCells}, this);
  layout->addWidget(_list);
  apply();
}

SingleDeviceApplistWidget::~SingleDeviceApplistWidget() = default;

void SingleDeviceApplistWidget::setOptions(Options options) {
  _options = std::move(options);
  apply();
}

void SingleDeviceApplistWidget::apply() {
  const QPointer<SingleDeviceApplistWidget> self(this);
  DeviceAppListWidget::Options strip;
  strip.host = _options.host;
  strip.crossAxisCount = kCells;
  strip.itemCount = kCells;
  strip.padding = QMargins(16, 0, 16, 0);
  strip.margin = QMargins(0, 24, 0, 0);
  strip.showAllMock = true;
  // A width of 800 gives 780; the default width of 0 would give -20 and is held at 0.
  strip.tipWidth = std::max(0, _options.width - 20);
  strip.disabled = _options.blocked;
  strip.onMore = [self] {
    if (!self) return;
    quick_app_services::track(u"设备_设备详情"_s, u"更多应用"_s);
    // _options is read at tap time, so the owner gets the host set last.
    if (self->_options.onMore) self->_options.onMore(self->_options.host);
  };
  _list->setOptions(std::move(strip));
  setCursor(_options.blocked ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
  // Acts only when the blocked state changes; repeated calls keep the same cover. A child added to
  // a visible parent starts hidden, hence show, and raise puts it above the strip.
  if (_options.blocked && !_blocker) {
    _blocker = new PointerBlocker(this);
    _blocker->setGeometry(rect());
    _blocker->show();
    _blocker->raise();
  } else if (!_options.blocked && _blocker) {
    delete _blocker;
    _blocker = nullptr;
  }
}

void SingleDeviceApplistWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The cover is in no layout, so its size has to follow the view by hand.
  if (_blocker) _blocker->setGeometry(rect());
}
