/*
 * Turns the application's event stream into a small state machine. The event filter maps input,
 * resizes and screen changes to onActivity, update requests to onFrame and application state
 * changes to onLifecycle; these move the idle and paused flags, and the heartbeat timer lives and
 * dies with the idle flag. Frames are asked for through requestFrame, and init has to run once the
 * application object exists.
 */
#include "auto_idle_frame_manager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "time_source.h"

namespace {

bool isPointerEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

}  // namespace

AutoIdleFrameManager& AutoIdleFrameManager::instance() {
  static AutoIdleFrameManager* manager = new AutoIdleFrameManager();  // lives until exit
  return *manager;
}

AutoIdleFrameManager::AutoIdleFrameManager() = default;
AutoIdleFrameManager::~AutoIdleFrameManager() = default;

void AutoIdleFrameManager::init() {
  // Without an application object nothing is marked as installed, so a later call can still do the
  // work.
  if (_installed || QCoreApplication::instance() == nullptr) return;
  _installed = true;
  QCoreApplication::instance()->installEventFilter(this);
}

void AutoIdleFrameManager::onFrame() {
  if (_idle || _paused) return;
  ++_frameCount;
  if (_frameCount > kIdleFrameThreshold) enterIdle();
}

void AutoIdleFrameManager::onActivity() {
  if (_paused) return;
  // The count is cleared after leaving idle, so a frame delivered during that call does not count
  // towards the next idle phase.
  if (_idle) leaveIdle();
  _frameCount = 0;
}

void AutoIdleFrameManager::onLifecycle(Lifecycle state) {
  switch (state) {
    case Lifecycle::paused:
    case Lifecycle::inactive:
      if (_paused) return;
      // Set before leaveIdle, whose last requested frame then reaches onFrame as paused and is not
      // counted.
      _paused = true;
      leaveIdle();
      _timer.reset();
      return;
    case Lifecycle::resumed:
      if (!_paused) return;
      _paused = false;
      _frameCount = 0;
      requestFrame();
      return;
    case Lifecycle::hidden:
    case Lifecycle::detached:
      return;
  }
}

void AutoIdleFrameManager::enterIdle() {
  if (_idle || _paused) return;
  _idle = true;
  // A heartbeat frame comes back through onFrame, which returns early while idle, so the heartbeat
  // neither counts up nor ends idle mode.
  _timer = vn::toolkit::periodic(kHeartbeatMs, [this] { requestFrame(); });
}

void AutoIdleFrameManager::leaveIdle() {
  if (!_idle) return;
  _idle = false;
  _timer.reset();
  requestFrame();
}

void AutoIdleFrameManager::requestFrame() {
  if (_requestFrame) {
    _requestFrame();
    return;
  }
  // Top-level widgets exist only under a QApplication; with a plain core or GUI application there
  // is nothing to repaint.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  const QList<QWidget*> windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows) {
    if (window->isVisible()) window->update();
  }
}

void AutoIdleFrameManager::resetForTest() {
  _idle = false;
  _paused = false;
  _frameCount = 0;
  _timer.reset();
  _requestFrame = {};
}

bool AutoIdleFrameManager::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::ApplicationStateChange && watched == QCoreApplication::instance()) {
    switch (QGuiApplication::applicationState()) {
      case Qt::ApplicationActive: onLifecycle(Lifecycle::resumed); break;
      case Qt::ApplicationInactive: onLifecycle(Lifecycle::inactive); break;
      case Qt::ApplicationSuspended: onLifecycle(Lifecycle::paused); break;
      case Qt::ApplicationHidden: onLifecycle(Lifecycle::hidden); break;
    }
    return false;
  }
  // Input and frames reach a window once (the native window, not every widget on the way).
  if (!watched->isWindowType()) return false;
  if (isPointerEvent(type)) {
    onActivity();
  } else if (type == QEvent::UpdateRequest) {
    onFrame();
  } else if (type == QEvent::Resize || type == QEvent::ScreenChangeInternal) {
    onActivity();
  }
  // False in every branch: the filter only watches, and each event goes on to its receiver.
  return false;
}
