#include "app_sub_window_tab_bar.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>

#include "app_sub_window_tab_widget.h"
#include "icon/pexa_icon_fonts.h"
#include "remote_session_services.h"
#include "session_track_pages.h"
#include "sub_window_utils.h"
#include "vn_logger.h"
#include "window_management.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kButton = 24;
const QColor kStripColour(0xE9, 0xEB, 0xEF);

// A window button drawn with an icon-font glyph.
class GlyphButton final : public QToolButton {
 public:
  GlyphButton(int codePoint, int glyphSize, QWidget* parent)
      : QToolButton(parent), _codePoint(codePoint), _glyphSize(glyphSize) {
    setAutoRaise(true);
    setFixedSize(kButton, 32);
    setCursor(Qt::PointingHandCursor);
  }
  void setCodePoint(int codePoint) {
    _codePoint = codePoint;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (underMouse()) painter.fillRect(rect(), QColor(0, 0, 0, 18));
    const double side = _glyphSize;
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    const QColor colour(0x4E, 0x59, 0x69);
    if (PexaIconFonts::hasGlyph(PexaIconData(_codePoint))) {
      PexaIconFonts::paint(painter, square, PexaIconData(_codePoint), colour);
    } else {
      // A font without the glyph still shows what the button does.
      painter.setPen(QPen(colour, 1.5));
      const QPointF c = square.center();
      painter.drawLine(QPointF(c.x() - side / 4, c.y()), QPointF(c.x() + side / 4, c.y()));
      painter.drawLine(QPointF(c.x(), c.y() - side / 4), QPointF(c.x(), c.y() + side / 4));
    }
  }

 private:
  int _codePoint;
  int _glyphSize;
};

QCoro::Task<> runWindowAction(QCoro::Task<> action) {
  try {
    co_await std::move(action);
  } catch (...) {
    VnLogger::error(u"[app_sub_window_tab_bar] window action failed: "_s +
                    windowErrorText(std::current_exception()));
  }
}

}  // namespace

AppSubWindowTabBar::AppSubWindowTabBar(Callbacks callbacks, QWidget* parent)
    : QWidget(parent), _callbacks(std::move(callbacks)) {
  setFixedHeight(32);
  setObjectName(u"AppSubWindowTabBar"_s);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  _tabArea = new QWidget(this);
  _tabArea->installEventFilter(this);
  _tabRow = new QHBoxLayout(_tabArea);
  _tabRow->setContentsMargins(0, 0, 0, 0);
  _tabRow->setSpacing(0);
  if (_callbacks.onNewTab) {
    _newTab = new GlyphButton(0xE7A1, 24, _tabArea);
    _newTab->setFixedSize(32, 32);
    connect(_newTab, &QToolButton::clicked, this, [this] { _callbacks.onNewTab(); });
    _tabRow->addWidget(_newTab);
  }
  _tabRow->addStretch(1);
  layout->addWidget(_tabArea, 1);

  _buttons = new QWidget(this);
  auto* buttonRow = new QHBoxLayout(_buttons);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->setSpacing(0);
  layout->addWidget(_buttons);
  auto& windows = vn::toolkit::WindowManagement::instance();
  addButton(0xE702, u"fullScreen"_s, [this] {
    if (_callbacks.onFullScreenChanged) _callbacks.onFullScreenChanged(!_isFullScreen);
  });
  addButton(0xE6C1, u"minimize"_s, [&windows] {
    RemoteSessionServices::instance().sendDataAnalysisEvent(tabStripTrackPage(), u"最小化"_s, QString());
    runWindowAction(windows.minimize());
  });
  addButton(0xE6C4, u"maximize"_s, [this, &windows] {
    if (_isFullScreen) {
      if (_callbacks.onMaximizeIfExitFullScreen) _callbacks.onMaximizeIfExitFullScreen();
      return;
    }
    RemoteSessionServices::instance().sendDataAnalysisEvent(tabStripTrackPage(), u"最大化"_s, QString());
    runWindowAction(windows.isMaximized() ? windows.unmaximize() : windows.maximize());
  });
  addButton(0xE7E1, u"close"_s, [this, &windows] {
    if (_callbacks.onClose) {
      _callbacks.onClose();
    } else {
      runWindowAction(windows.close());
    }
  });
  [](QPointer<AppSubWindowTabBar> bar) -> QCoro::Task<> {
    const qint64 handle = co_await SubWindowUtils::getSubWindowHwnd();
    if (bar) bar->_hwnd = handle;
  }(this);
}

QToolButton* AppSubWindowTabBar::addButton(int codePoint, const QString& name,
                                           std::function<void()> action) {
  auto* button = new GlyphButton(codePoint, 14, _buttons);
  button->setObjectName(name);
  connect(button, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
  _buttons->layout()->addWidget(button);
  return button;
}

void AppSubWindowTabBar::setFullScreen(bool isFullScreen) { _isFullScreen = isFullScreen; }

void AppSubWindowTabBar::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), kStripColour);
}

void AppSubWindowTabBar::setTabs(const QList<AppSubWindowTabWidget*>& tabs) {
  for (AppSubWindowTabWidget* old : std::as_const(_tabs)) {
    if (!tabs.contains(old)) old->deleteLater();
  }
  _tabs = tabs;
  for (qsizetype i = 0; i < _tabs.size(); ++i) {
    _tabRow->removeWidget(_tabs.at(i));
    _tabs.at(i)->setParent(_tabArea);
    _tabRow->insertWidget(int(i), _tabs.at(i));
    _tabs.at(i)->show();
  }
}

std::optional<ExitFullScreenCustomPositionParams> AppSubWindowTabBar::exitParams(QPointF press,
                                                                                 double ratio) const {
  if (_tabArea == nullptr || _buttons == nullptr || _tabArea->width() <= 0) return std::nullopt;
  const double w = _tabArea->width();
  const double b = _buttons->width();
  ExitFullScreenCustomPositionParams params;
  params.top = int(press.y() * ratio);
  params.left = int(press.x() * ratio);
  params.marginRight = int(b * ratio);
  params.right = int((w - press.x()) * ratio) + params.marginRight;
  params.toMaximize = false;
  return params;
}

QCoro::Task<> AppSubWindowTabBar::_onPanStart(QPointF pressInTabArea, double ratio) {
  const auto params = exitParams(pressInTabArea, ratio);
  if (!params) co_return;
  QPointer<AppSubWindowTabBar> alive(this);
  if (_callbacks.onStartDraggingIfFullScreen) co_await _callbacks.onStartDraggingIfFullScreen(*params);
  // The drag that began in full screen goes on as a move of the restored window.
  if (alive) vn::toolkit::WindowManagement::instance().startDragging();
}

bool AppSubWindowTabBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _tabArea) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      if (_isFullScreen && _callbacks.onFullScreenChanged) _callbacks.onFullScreenChanged(false);
      return true;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      if (_isFullScreen) {
        _panPress = mouse->position();
      } else {
        vn::toolkit::WindowManagement::instance().startDragging();
      }
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (_isFullScreen && _panPress && _hwnd != 0 &&
          (mouse->position() - *_panPress).manhattanLength() > 3) {
        const QPointF press = *_panPress;
        _panPress.reset();
        _onPanStart(press, devicePixelRatioF());
      }
      return _isFullScreen;
    }
    case QEvent::MouseButtonRelease:
      _panPress.reset();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}
