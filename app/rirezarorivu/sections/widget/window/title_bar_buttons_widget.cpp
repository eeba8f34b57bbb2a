/*
 * Builds a row of window caption buttons and carries out what a tap on them asks for. The options
 * decide which buttons exist, and build() throws the row away and makes it anew whenever the
 * options or the window's maximised state change. A tap first offers the action to a callback from
 * the options, and without one it acts on the window through WindowManagement. Full-screen changes
 * made here are also told to the MultiWindow host, after the local window has switched. The taps
 * are coroutines, so what they need after a wait is held in locals rather than read from the
 * widget.
 */
#include "title_bar_buttons_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>

#include "app_localizations.h"
#include "chrome_window_id_p.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "multi_window.h"
#include "title_bar_tooltip_p.h"
#include "vn_logger.h"
#include "window_management.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::MultiWindow;
using vn::toolkit::MultiWindowError;
using vn::toolkit::WindowController;
using vn::toolkit::WindowManagement;

namespace {

constexpr int kEnterFullScreenGlyph = 0xE702;
constexpr int kExitFullScreenGlyph = 0xE703;
constexpr int kMinimizeGlyph = 0xE6C1;
constexpr int kMaximizeGlyph = 0xE6C4;
constexpr int kRestoreGlyph = 0xE6B2;
constexpr int kCloseGlyph = 0xE6BC;

// One caption button: the glyph in text3, taking the icon colour (or white) while hovered on the
// hover fill.
PexaIconButton* captionButton(QWidget* parent, int glyph, double glyphSize, bool isClose, const QString& tooltip,
                              std::function<void()> onTap) {
  // The hover fill is taken from the theme once, when the button is made, while the builder below
  // looks the theme up again each time it runs. A new fill colour therefore needs a new build().
  const PexaThemeExtension& colors = vn::kit::theme(parent);
  auto* button = new PexaIconButton(
      {.builder =
           [parent, glyph, glyphSize, isClose](bool hovered) -> QWidget* {
             const PexaThemeExtension& look = vn::kit::theme(parent);
             const QColor color = hovered ? (isClose ? QColor(Qt::white) : look.text1) : look.text3;
             return new GlyphIcon({.icon = PexaIconData(glyph), .size = glyphSize, .color = color});
           },
       .size = 32,
       .hoverBgColor = isClose ? colors.danger : colors.fill2,
       .onTap = std::move(onTap)},
      parent);
  vn::chrome::attachTitleBarTooltip(button, tooltip);
  return button;
}

// A change carried to the host; a host that is missing or fails is logged, never thrown into a
// tap handler.
QCoro::Task<> tellHostFullScreen(qint64 windowId, bool on, bool native) {
  MultiWindow* host = MultiWindow::instance();
  if (host == nullptr) {
    VnLogger::warning(u"[title_bar_buttons_widget] [tellHostFullScreen] no window host for window "_s +
                      QString::number(windowId));
    co_return;
  }
  // The await stays inside the try because a failure in the task is rethrown at the co_await. The
  // controller is a local of this coroutine, so it lives until the call is done.
  try {
    WindowController controller(*host, windowId);
    QCoro::Task<> told = controller.setFullScreen(on, native);
    co_await std::move(told);
  } catch (const MultiWindowError& error) {
    VnLogger::warning(u"[title_bar_buttons_widget] [tellHostFullScreen] "_s + error.message());
  }
}

// A missing host or a failed call counts as "not full screen", so tapMaximize() then goes on to
// the ordinary maximise or restore.
QCoro::Task<bool> hostSaysFullScreen(qint64 windowId) {
  MultiWindow* host = MultiWindow::instance();
  if (host == nullptr) co_return false;
  try {
    WindowController controller(*host, windowId);
    QCoro::Task<bool> asked = controller.isFullScreen();
    co_return co_await std::move(asked);
  } catch (const MultiWindowError& error) {
    VnLogger::warning(u"[title_bar_buttons_widget] [hostSaysFullScreen] "_s + error.message());
    co_return false;
  }
}

}  // namespace

// Every awaited task below is a local first: GCC 12 destroys the temporaries of a co_await
// expression twice.

TitleBarButtonsWidget::TitleBarButtonsWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _row = new QHBoxLayout(this);
  _row->setContentsMargins(0, 0, 0, 0);
  _row->setSpacing(0);
  build();
}

TitleBarButtonsWidget::~TitleBarButtonsWidget() {
  if (_window) _window->removeEventFilter(this);
}

void TitleBarButtonsWidget::setOptions(Options options) {
  _options = std::move(options);
  build();
}

// Also runs on setOptions() and from the timer in eventFilter(). takeAt() gives up just the layout
// items, so the buttons are deleted separately, and their pointers are nulled because a button
// left out this time must read as absent.
void TitleBarButtonsWidget::build() {
  while (_row->count() > 0) delete _row->takeAt(0);
  for (PexaIconButton** button : {&_fullScreen, &_minimize, &_maximize, &_close}) {
    delete *button;
    *button = nullptr;
  }
  const AppLocalizations& texts = getLocalizations(this);
  // An unset isFullScreen means no such button at all, while a set one picks the glyph: false
  // shows the enter glyph, true the exit glyph.
  if (_options.isFullScreen) {
    const bool on = *_options.isFullScreen;
    _fullScreen = captionButton(this, on ? kExitFullScreenGlyph : kEnterFullScreenGlyph, 16, false,
                                on ? texts.exitFullScreen() : texts.enterFullScreen(), [this] { tapFullScreen(); });
    _row->addWidget(_fullScreen);
  }
  if (_options.showMinimize) {
    _minimize = captionButton(this, kMinimizeGlyph, 16, false, texts.minimize(), [this] { tapMinimize(); });
    _row->addWidget(_minimize);
  }
  _maximizeGlyph = 0;
  // Remembered even when no maximise button is built, as eventFilter() compares the window's
  // present state with it.
  _builtMaximized = WindowManagement::instance().isMaximized();
  // In full screen the button appears whatever showMaximize says, and with the maximise glyph even
  // if the window reports itself maximised. Outside it, showMaximize true on a maximised window
  // gives the restore glyph, and showMaximize unset or false gives no button and leaves the glyph
  // at 0.
  if (_options.isFullScreen.value_or(false)) {
    _maximizeGlyph = kMaximizeGlyph;
    _maximize = captionButton(this, kMaximizeGlyph, 16, false, texts.maximize(), [this] { tapMaximize(); });
  } else if (_options.showMaximize.value_or(false)) {
    _maximizeGlyph = _builtMaximized ? kRestoreGlyph : kMaximizeGlyph;
    _maximize = captionButton(this, _maximizeGlyph, 16, false,
                              _builtMaximized ? texts.rdMenuDesktopRestored() : texts.maximize(),
                              [this] { tapMaximize(); });
  }
  if (_maximize != nullptr) _row->addWidget(_maximize);
  _close = captionButton(this, kCloseGlyph, 10.37, true, texts.close(), [this] { tapClose(); });
  _row->addWidget(_close);
}

// Null for a button the options left out. The pointer is good only until the next build(), which
// deletes the buttons.
PexaIconButton* TitleBarButtonsWidget::button(Button button) const {
  switch (button) {
    case Button::fullScreen:
      return _fullScreen;
    case Button::minimize:
      return _minimize;
    case Button::maximize:
      return _maximize;
    case Button::close:
      return _close;
  }
  return nullptr;
}

// Follows the order of the row and skips absent buttons: with minimise shown but neither full
// screen nor maximise, the list holds two texts, minimise then close.
QStringList TitleBarButtonsWidget::tooltips() const {
  QStringList shown;
  for (PexaIconButton* button : {_fullScreen, _minimize, _maximize, _close}) {
    if (button != nullptr) shown.append(vn::chrome::titleBarTooltipOf(button));
  }
  return shown;
}

int TitleBarButtonsWidget::maximizeGlyph() const { return _maximizeGlyph; }

QCoro::Task<> TitleBarButtonsWidget::tapFullScreen() {
  const bool isFullScreen = _options.isFullScreen.value_or(false);
  if (_options.onFullScreenChanged) {
    // Called through a copy, since the callback may set new options and so replace the function
    // while it runs. It receives the wanted state, not the present one: in full screen it gets
    // false.
    const std::function<void(bool)> changed = _options.onFullScreenChanged;
    changed(!isFullScreen);
    co_return;
  }
  const std::optional<qint64> windowId = vn::chrome::numericWindowId();
  // Without a numeric id nothing is switched, because the host could not be told which window
  // changed.
  if (!windowId) co_return;
  WindowManagement& management = WindowManagement::instance();
  // Leaving full screen restores the window.
  QCoro::Task<> switched = management.setFullScreen(!isFullScreen);
  co_await std::move(switched);
  QCoro::Task<> told = tellHostFullScreen(*windowId, !isFullScreen, false);
  co_await std::move(told);
}

QCoro::Task<> TitleBarButtonsWidget::tapMinimize() {
  if (_options.onMinimize) {
    const std::function<bool()> minimize = _options.onMinimize;
    // True means the callback has dealt with the tap; false lets the window be minimised as usual.
    if (minimize()) co_return;
  }
  QCoro::Task<> minimized = WindowManagement::instance().minimize();
  co_await std::move(minimized);
}

QCoro::Task<> TitleBarButtonsWidget::tapMaximize() {
  WindowManagement& management = WindowManagement::instance();
  if (_options.isFullScreen.value_or(false)) {
    if (_options.onExitFullScreen) {
      const std::function<void()> exit = _options.onExitFullScreen;
      exit();
      co_return;
    }
    if (_options.onMaximize) {
      const std::function<bool()> maximize = _options.onMaximize;
      if (maximize()) co_return;
    }
    const std::optional<qint64> windowId = vn::chrome::numericWindowId();
    if (!windowId) co_return;
    // Full screen is left before maximising, and the host hears of it last, once both steps on the
    // window are done.
    QCoro::Task<> left = management.setFullScreen(false);
    co_await std::move(left);
    QCoro::Task<> maximized = management.maximize();
    co_await std::move(maximized);
    QCoro::Task<> told = tellHostFullScreen(*windowId, false, false);
    co_await std::move(told);
    co_return;
  }
  // Copied before the wait on the host; nothing after that wait reads a member, so the widget may
  // be gone by then.
  const std::function<bool()> onMaximize = _options.onMaximize;
  const qint64 windowId = vn::chrome::numericWindowId().value_or(0);
  QCoro::Task<bool> asked = hostSaysFullScreen(windowId);
  // If the host reports full screen, the tap only ends that, with native set to true; neither
  // onMaximize nor the window's own maximise runs.
  if (co_await std::move(asked)) {
    QCoro::Task<> told = tellHostFullScreen(windowId, false, true);
    co_await std::move(told);
    co_return;
  }
  if (onMaximize && onMaximize()) co_return;
  if (management.isMaximized()) {
    QCoro::Task<> restored = management.unmaximize();
    co_await std::move(restored);
  } else {
    QCoro::Task<> maximized = management.maximize();
    co_await std::move(maximized);
  }
}

QCoro::Task<> TitleBarButtonsWidget::tapClose() {
  if (_options.onClose) {
    const std::function<void()> close = _options.onClose;
    close();
    co_return;
  }
  QCoro::Task<> closed = WindowManagement::instance().close();
  co_await std::move(closed);
}

void TitleBarButtonsWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  watchWindow();
}

// Runs at every show, so a widget moved to another window drops its filter on the old one and
// watches the new one. A widget that is its own window watches nothing.
void TitleBarButtonsWidget::watchWindow() {
  QWidget* top = window();
  if (top == _window || top == this) return;
  if (_window) _window->removeEventFilter(this);
  _window = top;
  top->installEventFilter(this);
}

// Rebuilds only on a real difference: built while not maximised, a plain resize changes nothing,
// but once the window reports maximised the row is remade with the restore glyph. The timer has
// this widget as its context, so a pending rebuild is dropped if the widget is destroyed first.
bool TitleBarButtonsWidget::eventFilter(QObject* watched, QEvent* event) {
  // The maximise glyph follows the window's state.
  if (watched == _window && (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Resize) &&
      WindowManagement::instance().isMaximized() != _builtMaximized && _options.showMaximize.value_or(false) &&
      !_options.isFullScreen.value_or(false)) {
    // Not from inside the event: the change may come while a button's own tap runs.
    QTimer::singleShot(0, this, [this] { build(); });
  }
  return QWidget::eventFilter(watched, event);
}
