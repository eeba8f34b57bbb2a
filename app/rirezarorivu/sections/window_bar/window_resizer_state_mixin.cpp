/*
 * Stores the page's pixel ratio and reports when a later check finds another. Screen changes, DPI
 * changes and events filtered from the page lead to the same check, which stays silent until the
 * zero-delay timer has stored a first value.
 */
#include "window_resizer_state_mixin.h"

#include <QtCore/QEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include "time_source.h"

WindowResizerStateMixin::WindowResizerStateMixin(QWidget* page, Options options)
    : QObject(page), _page(page), _options(std::move(options)) {
  page->installEventFilter(this);
  // The end of the first frame: the next turn of the event loop after the page exists.
  _firstFrame = vn::toolkit::singleShot(0, [this] {
    _firstFrame.reset();
    _stored = ratio();
    watchWindow();
  });
}

WindowResizerStateMixin::~WindowResizerStateMixin() = default;

double WindowResizerStateMixin::ratio() const {
  if (_options.currentRatio) return _options.currentRatio();
  return _page ? _page->devicePixelRatioF() : 1.0;
}

void WindowResizerStateMixin::didChangeDependencies() {
  if (!_stored) return;
  const double now = ratio();
  // A tolerant comparison, so rounding noise is not reported as a change.
  if (qFuzzyCompare(now, *_stored)) return;
  // Stored before the callback, so a check made from inside it finds nothing new.
  _stored = now;
  if (_options.onDpiChanged) _options.onDpiChanged(now);
}

void WindowResizerStateMixin::watchWindow() {
  if (!_page) return;
  QWindow* handle = _page->window()->windowHandle();
  // Before the native window exists there is nothing to watch; the page's next show tries again.
  if (handle == nullptr) return;
  // This runs on each show, and without the disconnect the connections would pile up.
  disconnect(_windowScreen);
  _windowScreen = connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
    // The DPI connection moves to the new screen before the ratio is compared.
    watchScreen(screen);
    didChangeDependencies();
  });
  watchScreen(handle->screen());
}

void WindowResizerStateMixin::watchScreen(QScreen* screen) {
  disconnect(_screenDpi);
  if (screen == nullptr) return;
  _screenDpi = connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] { didChangeDependencies(); });
}

bool WindowResizerStateMixin::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _page) {
    if (event->type() == QEvent::Show) watchWindow();
    // Qt's notices of new screen metrics reach the widgets as these events.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::StyleChange) didChangeDependencies();
  }
  return QObject::eventFilter(watched, event);
}
