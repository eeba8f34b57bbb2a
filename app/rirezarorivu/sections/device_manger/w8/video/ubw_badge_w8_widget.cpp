#include "ubw_badge_w8_widget.h"

#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "app_localizations.h"
#include "custom_title_bar.h"
#include "l10n.h"
#include "pexa_keyboard_define.h"
#include "uikit_w8.h"
#include "vn_logger.h"
#include "w8_bubble_menu.h"
#include "w8_bubble_menu_vm.h"
#include "w8_desktop_vm.h"
#include "w8_dev_info.h"
#include "w8_texture_widget.h"
#include "w8_video_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kGap = 10;
constexpr int kBar = 10;

W8VideoServices& services() { return W8VideoServices::instance(); }

void detach(QCoro::Task<> task, QString where) {
  [](QCoro::Task<> run, QString place) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (const std::exception& error) {
      VnLogger::error(u"[ubw_badge_w8_view] ["_s + place + u"] failed"_s, error);
    }
  }(std::move(task), std::move(where));
}

bool names(int id) { return id != 0 && id != -1; }

QScrollBar* bar(Qt::Orientation orientation, QWidget* parent) {
  auto* scrollBar = new QScrollBar(orientation, parent);
  scrollBar->setObjectName(orientation == Qt::Horizontal ? u"w8HorizontalBar"_s : u"w8VerticalBar"_s);
  scrollBar->setCursor(Qt::ArrowCursor);
  // A thin track whose thumb is always visible: white at 30 % over the picture.
  scrollBar->setStyleSheet(
      u"QScrollBar { background: transparent; border: none; margin: 0; }"
      u"QScrollBar::handle { background: rgba(255, 255, 255, 77); border-radius: 4px; min-width: 20px; min-height: 20px; }"
      u"QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
      u"QScrollBar::add-page, QScrollBar::sub-page { background: none; }"_s);
  return scrollBar;
}

}  // namespace

// ---- BigVideoWidget ----

BigVideoWidget::BigVideoWidget(W8DesktopVM& desktopVM, QWidget* parent) : QWidget(parent), _desktopVM(desktopVM) {
  setObjectName(u"w8BigVideo"_s);
  _surface = new QWidget(this);
  _surface->setObjectName(u"w8Surface"_s);
  _texture = new W8TextureWidget(true, desktopVM, _surface);
  _horizontal = bar(Qt::Horizontal, this);
  _vertical = bar(Qt::Vertical, this);
  _horizontal->setFixedHeight(kBar);
  _vertical->setFixedWidth(kBar);
  auto follow = [this] {
    relayout();
    // Fitting the picture leaves nothing to scroll to.
    if (_desktopVM.videoFitMode == VideoDrawType::auto_) resetScroll();
  };
  connect(_horizontal, &QScrollBar::valueChanged, this, follow);
  connect(_vertical, &QScrollBar::valueChanged, this, follow);
  connect(&_desktopVM, &W8DesktopVM::changed, this, &BigVideoWidget::relayout);
  relayout();
}

QRect BigVideoWidget::surfaceGeometry() const { return _surface->geometry(); }

void BigVideoWidget::resetScroll() {
  if (_horizontal->value() > 0) _horizontal->setValue(0);
  if (_vertical->value() > 0) _vertical->setValue(0);
}

void BigVideoWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

// The content never scrolls by the wheel: the wheel belongs to the computer on the box.
void BigVideoWidget::wheelEvent(QWheelEvent* event) { event->accept(); }

void BigVideoWidget::relayout() {
  const QSizeF surface = _desktopVM.surfaceViewSize();
  const int surfaceWidth = int(std::lround(surface.width()));
  const int surfaceHeight = int(std::lround(surface.height()));
  const int contentWidth = surfaceWidth + kGap;
  const int contentHeight = surfaceHeight + kGap;
  const bool bars = _desktopVM.showScrollbars();
  _horizontal->setVisible(bars);
  _vertical->setVisible(bars);
  {
    const QSignalBlocker holdH(_horizontal);
    const QSignalBlocker holdV(_vertical);
    _horizontal->setRange(0, std::max(0, contentWidth - width()));
    _horizontal->setPageStep(std::max(1, width()));
    _vertical->setRange(0, std::max(0, contentHeight - height()));
    _vertical->setPageStep(std::max(1, height()));
  }
  // Centred while it fits, else moved by the bars.
  const int x = contentWidth <= width() ? (width() - contentWidth) / 2 : -_horizontal->value();
  const int y = contentHeight <= height() ? (height() - contentHeight) / 2 : -_vertical->value();
  _surface->setGeometry(x, y, surfaceWidth, surfaceHeight);
  _texture->setGeometry(0, 0, surfaceWidth, surfaceHeight);
  _vertical->setGeometry(width() - kBar, 0, kBar, height());
  _horizontal->setGeometry(0, height() - kBar, std::max(0, width() - kBar - 1), kBar);
  _vertical->raise();
  _horizontal->raise();
  // The toolbar floats over the bars too.
  if (auto* menu = findChild<QWidget*>(u"w8BubbleMenu"_s, Qt::FindDirectChildrenOnly)) menu->raise();
}

// ---- UbwBadgeW8Widget ----

UbwBadgeW8Widget::UbwBadgeW8Widget(QString title, QWidget* parent) : QWidget(parent) {
  setObjectName(u"w8VideoWindow"_s);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  _title = title.isEmpty() ? getLocalizations(this).w8VideoView() : std::move(title);
  W8DesktopVM& vm = W8DesktopVM::share();
  _video = new BigVideoWidget(vm, this);
  _menu = new W8BubbleMenu(_video, vm);
  connect(&vm, &W8DesktopVM::changed, this, &UbwBadgeW8Widget::rebuild);

  std::weak_ptr<bool> alive = _alive;
  detach(vm.initConfigData(), u"initConfigData"_s);
  detach(services().setSkipTaskbar(true), u"setSkipTaskbar"_s);
  detach(lookUpHandle(), u"nativeHandle"_s);
  detach(services().excludeFromCapture(), u"excludeFromCapture"_s);
  services().addHandler(u"w8MsgUpdateW8FullScreen"_s, [this, alive](QCborMap arguments) -> QCoro::Task<QCborValue> {
    if (alive.expired()) co_return QCborValue(false);
    auto change = handleFullScreenChange(arguments.value(u"full_screen"_s).toBool());
    const bool done = co_await std::move(change);
    co_return QCborValue(done);
  });
  services().addHandler(u"w8MsgVideoQualityChanged"_s, [this, alive](QCborMap) -> QCoro::Task<QCborValue> {
    if (!alive.expired()) {
      auto reload = videoQualityChanged();
      co_await std::move(reload);
    }
    co_return QCborValue(QCborValue::Null);
  });
  services().addHandler(u"w8MsgVideoTitleChanged"_s, [this, alive](QCborMap arguments) -> QCoro::Task<QCborValue> {
    if (!alive.expired()) {
      const QString name = arguments.value(u"title_name"_s).toString();
      setTitle(name);
      W8DevInfo::share().deviceName = name;
    }
    co_return QCborValue(QCborValue::Null);
  });
  detach(services().setCanHook(true), u"setCanHook"_s);
  services().reportHookedKeys();
  services().addHandler(u"keyboardEvent"_s, [this, alive](QCborMap arguments) -> QCoro::Task<QCborValue> {
    if (alive.expired()) co_return QCborValue(QCborValue::Undefined);
    const QCborValue answer = keyboardEvent(arguments);
    co_return answer;
  });
  detach(readDevInfo(), u"getW8DevInfo"_s);
  vn::toolkit::WindowManagement::instance().addListener(this);
  rebuild();
}

UbwBadgeW8Widget::~UbwBadgeW8Widget() {
  *_alive = false;
  vn::toolkit::WindowManagement::instance().removeListener(this);
  services().removeHandler(u"w8MsgUpdateW8FullScreen"_s);
  services().removeHandler(u"w8MsgVideoQualityChanged"_s);
  services().removeHandler(u"w8MsgVideoTitleChanged"_s);
  services().removeHandler(u"keyboardEvent"_s);
}

QCoro::Task<> UbwBadgeW8Widget::lookUpHandle() {
  std::weak_ptr<bool> alive = _alive;
  auto ask = services().nativeHandle();
  const qint64 handle = co_await std::move(ask);
  if (alive.expired()) co_return;
  _handle = handle;
  rebuild();
}

QCoro::Task<> UbwBadgeW8Widget::readDevInfo() {
  std::weak_ptr<bool> alive = _alive;
  auto read = w8Instance().getW8DevInfo();
  const QStringList list = co_await std::move(read);
  if (alive.expired()) co_return;
  W8DevInfo::share().updateFromList(list);
  setTitle(W8DevInfo::share().deviceName);
}

void UbwBadgeW8Widget::setTitle(const QString& title) {
  _title = title;
  if (_titleBar != nullptr) _titleBar->titleLabel()->setText(title);
  setWindowTitle(title);
}

QCoro::Task<> UbwBadgeW8Widget::loadImageSize() {
  std::weak_ptr<bool> alive = _alive;
  auto ask = w8Instance().getSize();
  const QSize size = co_await std::move(ask);
  if (alive.expired()) co_return;
  // A size of 0 keeps the last good one.
  if (size.width() > 0 && size.height() > 0) W8DesktopVM::share().setVideoSourceSize(QSizeF(size));
}

QCoro::Task<> UbwBadgeW8Widget::videoQualityChanged() {
  std::weak_ptr<bool> alive = _alive;
  auto load = loadImageSize();
  co_await std::move(load);
  if (alive.expired()) co_return;
  refreshSurface();
}

void UbwBadgeW8Widget::refreshSurface() {
  W8DesktopVM& vm = W8DesktopVM::share();
  refreshSurfaceViewSize(vm.videoFitMode, width(), height(), 0, 0, 0, 0, vm);
}

QCoro::Task<bool> UbwBadgeW8Widget::handleFullScreenChange(bool fullScreen) {
  std::weak_ptr<bool> alive = _alive;
  try {
    qint64 handle = _handle;
    if (handle < 1) {
      auto ask = services().nativeHandle();
      handle = co_await std::move(ask);
      if (alive.expired()) co_return false;
      _handle = handle;
    }
    if (handle < 1) co_return false;
    auto askMinimized = services().isMinimized();
    const bool minimized = co_await std::move(askMinimized);
    auto taskbar = services().setSkipTaskbar(false);
    co_await std::move(taskbar);
    auto show = services().showOnRoot(minimized);
    co_await std::move(show);
    auto full = services().setFullScreen(fullScreen);
    co_await std::move(full);
    auto hook = services().setCanHook(true);
    co_await std::move(hook);
    if (alive.expired()) co_return false;
    W8DesktopVM& vm = W8DesktopVM::share();
    // The flag first: the size reload sizes the surface for the title bar that is (or is not) there.
    vm.setBigVideoFullScreen(fullScreen);
    detach(videoQualityChanged(), u"_loadImageSize"_s);
    if (vm.playRemoteSound) {
      auto sound = w8Instance().playRemoteSound(true);
      co_await std::move(sound);
    }
    co_return true;
  } catch (const std::exception& error) {
    VnLogger::error(u"[ubw_badge_w8_view] [_handleFullScreenChange] fullScreen handle error: "_s +
                    QString::fromUtf8(error.what()));
    co_return false;
  }
}

QCoro::Task<> UbwBadgeW8Widget::closeWindow() {
  services().postRestore();
  auto hide = services().hide();
  co_await std::move(hide);
  auto taskbar = services().setSkipTaskbar(true);
  co_await std::move(taskbar);
  auto light = w8Instance().setLedStatus(0);
  co_await std::move(light);
  auto askBadge = services().circleFloatWinId();
  const int badge = co_await std::move(askBadge);
  if (names(badge)) {
    auto show = services().showWindowOnRoot(badge);
    co_await std::move(show);
  }
  if (W8DesktopVM::share().playRemoteSound) {
    auto sound = w8Instance().playRemoteSound(false);
    co_await std::move(sound);
  }
  services().track(u"W0.8远程桌面_结束远控"_s);
}

QCborValue UbwBadgeW8Widget::keyboardEvent(const QCborMap& arguments) {
  const int code = int(arguments.value(u"keyCode"_s).toInteger(0));
  const bool down = arguments.value(u"isDown"_s).toBool(false);
  qint64 key = 0;
  try {
    key = pexa_keyboard_define::getLogicalKeyFromPexaKey(code);
  } catch (const std::invalid_argument&) {
    return QCborValue(QCborValue::Undefined);
  }
  if (down && !_heldKeys.contains(key)) _heldKeys.append(key);
  if (!down) _heldKeys.removeAll(key);
  const int sent = pexa_keyboard_define::getPexaKey(key);
  // A repeat of a held key goes again as a press; a release of a key not held still goes.
  detach(down ? w8Instance().keyDown(sent) : w8Instance().keyUp(sent), down ? u"keyDown"_s : u"keyUp"_s);
  return QCborValue(true);
}

void UbwBadgeW8Widget::releaseHeldKeys() {
  const QList<qint64> held = std::exchange(_heldKeys, {});
  for (const qint64 key : held) detach(w8Instance().keyUp(pexa_keyboard_define::getPexaKey(key)), u"keyUp"_s);
}

void UbwBadgeW8Widget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // Keys held as the pointer leaves would stay down on the computer on the box.
  releaseHeldKeys();
}

void UbwBadgeW8Widget::onWindowMinimize() {
  if (W8DesktopVM::share().playRemoteSound) detach(w8Instance().playRemoteSound(false), u"playRemoteSound"_s);
}

void UbwBadgeW8Widget::onWindowRestore() {
  if (W8DesktopVM::share().playRemoteSound) detach(w8Instance().playRemoteSound(true), u"playRemoteSound"_s);
}

void UbwBadgeW8Widget::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  detach(services().setCanHook(true), u"setCanHook"_s);
}

void UbwBadgeW8Widget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The surface follows the window, as the toolbar's size reports would make it.
  refreshSurface();
  rebuild();
}

void UbwBadgeW8Widget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
}

void UbwBadgeW8Widget::rebuild() {
  W8DesktopVM& vm = W8DesktopVM::share();
  if (vm.videoFitMode == VideoDrawType::auto_) _video->resetScroll();
  if (_handle < 1) {
    _video->hide();
    if (_titleBar != nullptr) _titleBar->hide();
    return;
  }
  const bool fullScreen = vm.bigVideoFullScreen();
  if (!fullScreen && _titleBar == nullptr) {
    std::weak_ptr<bool> alive = _alive;
    _titleBar = new CustomTitleBar({.title = _title,
                                    .windowId = _handle,
                                    .showMaximize = true,
                                    .onClose = [this, alive] {
                                      if (!alive.expired()) detach(closeWindow(), u"close"_s);
                                    }},
                                   this);
  }
  const int top = fullScreen ? 0 : int(getBodyTitleBarHeight(vm));
  if (_titleBar != nullptr) {
    _titleBar->setVisible(!fullScreen);
    _titleBar->setGeometry(0, 0, width(), CustomTitleBar::kHeight);
  }
  _video->setGeometry(0, top, width(), height() - top);
  _video->show();
}
