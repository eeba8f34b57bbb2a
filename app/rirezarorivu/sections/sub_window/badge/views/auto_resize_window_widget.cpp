#include "auto_resize_window_widget.h"

#include <QtCore/QCborMap>
#include <QtCore/QEvent>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

#include "multi_window.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

AutoResizeWindowController::~AutoResizeWindowController() { dispose(); }

std::optional<QSizeF> AutoResizeWindowController::currentSize() {
  if (!_frame) return std::nullopt;
  return _frame->measure();
}

void AutoResizeWindowController::dispose() {
  if (_frame) _frame->setController(nullptr);
  _frame = nullptr;
  _size.reset();
}

void AutoResizeWindowController::notify(QSizeF size) {
  _size = size;
  Q_EMIT sizeChanged(size);
}

AutoResizeWindowWidget::AutoResizeWindowWidget(QWidget* content, AutoResizeWindowController* controller,
                                               qint64 windowId, bool resizeWindow, QWidget* parent)
    : QWidget(parent), _box(new QWidget), _content(content), _windowId(windowId), _resizeWindow(resizeWindow) {
  // The content gets the window's width and all the height it wants; what does not fit the window
  // is cut off, never scrolled.
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->verticalScrollBar()->setEnabled(false);
  scroll->setWidgetResizable(false);
  auto* boxLayout = new QVBoxLayout(_box);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  boxLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
  if (_content != nullptr) boxLayout->addWidget(_content);
  _box->setFixedWidth(int(kWidth));
  scroll->setWidget(_box);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  _box->installEventFilter(this);
  if (_content != nullptr) _content->installEventFilter(this);
  _refresh.setSingleShot(true);
  _refresh.setInterval(kRefreshMs);
  connect(&_refresh, &QTimer::timeout, this, &AutoResizeWindowWidget::applyMeasured);
  setController(controller);
}

AutoResizeWindowWidget::~AutoResizeWindowWidget() {
  _refresh.stop();
  if (_controller) _controller->_frame = nullptr;
}

void AutoResizeWindowWidget::setController(AutoResizeWindowController* controller) {
  if (_controller == controller) return;
  if (_controller) _controller->_frame = nullptr;
  _controller = controller;
  if (_controller) _controller->_frame = this;
}

std::optional<QSizeF> AutoResizeWindowWidget::measure() {
  if (!_laidOut || _content == nullptr) return std::nullopt;
  const double natural = _content->hasHeightForWidth() ? _content->heightForWidth(int(kWidth))
                                                       : _content->sizeHint().height();
  const double height = std::clamp(natural, kMinHeight, kMaxHeight);
  const QSizeF size(_box->width(), height);
  if (std::fabs(_lastHeight - height) >= 1 && _controller) _controller->notify(size);
  return size;
}

void AutoResizeWindowWidget::refresh() { _refresh.start(); }

void AutoResizeWindowWidget::applyMeasured() {
  const std::optional<QSizeF> size = measure();
  if (!size) return;
  const double height = size->height();
  if (std::fabs(_lastHeight - height) < 1) return;
  _lastHeight = height;
  if (!_resizeWindow) return;
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) return;
  [](vn::toolkit::MultiWindow* windows, qint64 windowId, double newHeight) -> QCoro::Task<> {
    try {
      vn::toolkit::WindowController window(*windows, windowId);
      const double width = kWidth;
      const double cut = double(qint64(newHeight)) + 2;
      co_await window.setSize(width, cut);
    } catch (const std::exception& error) {
      windowDebugPrint(u"autoResize error:"_s + QString::fromUtf8(error.what()));
    }
  }(host, _windowId, height);
}

bool AutoResizeWindowWidget::eventFilter(QObject* watched, QEvent* event) {
  // A layout request is the content saying its size hint changed.
  if ((watched == _content || watched == _box) && event->type() == QEvent::LayoutRequest && _laidOut) refresh();
  return QWidget::eventFilter(watched, event);
}

void AutoResizeWindowWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange && _laidOut) refresh();
  QWidget::changeEvent(event);
}

void AutoResizeWindowWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_laidOut) return;
  _laidOut = true;
  refresh();
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) return;
  [](vn::toolkit::MultiWindow* windows, qint64 windowId) -> QCoro::Task<> {
    try {
      QString operation = u"setCornerRadius"_s;
      QCborMap arguments{{u"radius"_s, 8}};
      co_await windows->windowOperation(windowId, std::move(operation), std::move(arguments));
    } catch (const std::exception& error) {
      windowDebugPrint(u"autoResize error:"_s + QString::fromUtf8(error.what()));
    }
  }(host, _windowId);
}
