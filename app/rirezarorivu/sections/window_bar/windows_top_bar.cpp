/*
 * Drives the window from a row of glyph buttons and keeps the middle one in step with what the
 * window manager reports. A tap goes through tap() to WindowManagement; the middle button changes
 * only when the manager answers through the listener calls, which set _maximizedNotifier and so
 * lead to buildMaximize(). That button is replaced, not repainted, when the notifier signals a
 * change. The bar registers with the shared WindowManagement instance in its constructor and has
 * to leave it in its destructor.
 */
#include "windows_top_bar.h"

#include <QtWidgets/QHBoxLayout>

#include "app_config_provider.h"
#include "app_localizations.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "tooltip/kit_hover_tooltip.h"

using vn::toolkit::WindowManagement;

namespace {

constexpr int kMinimizeGlyph = 59073;
constexpr int kMaximizeGlyph = 59076;
constexpr int kRestoreGlyph = 59058;
constexpr int kCloseGlyph = 59068;
constexpr int kTooltipWaitMs = 500;

}  // namespace

WindowsTopBar::WindowsTopBar(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(QStringLiteral("windowsTopBar"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _row = new QHBoxLayout(this);
  _row->setContentsMargins(0, 0, 0, 0);
  _row->setSpacing(0);
  const AppLocalizations& texts = getLocalizations(this);
  WindowManagement& management = WindowManagement::instance();
  management.addListener(this);
  // Set before buildMaximize() reads it and before the signal is connected, so a window that
  // starts maximised gets the restore button at once, without a second build.
  _maximizedNotifier.setValue(management.isMaximized());

  _minimize = captionButton(kMinimizeGlyph, 16, false, texts.minimize(), TopBarHandlerType::minimize);
  _row->addWidget(_minimize);
  // Without this setting the notifier still follows the window, but maximizeButton() stays null.
  if (AppConfigProvider::isShowSmartHardwareInSetting()) {
    buildMaximize();
    connect(&_maximizedNotifier, &BoolValueNotifier::changed, this, [this] { buildMaximize(); });
  }
  _close = captionButton(kCloseGlyph, 10.37, true, texts.closeWindow(), TopBarHandlerType::close);
  _row->addWidget(_close);
}

// The shared instance was handed this object's address, so the registration must not outlast the
// bar.
WindowsTopBar::~WindowsTopBar() { WindowManagement::instance().removeListener(this); }

void WindowsTopBar::onWindowMaximize() { _maximizedNotifier.setValue(true); }

void WindowsTopBar::onWindowUnmaximize() { _maximizedNotifier.setValue(false); }

void WindowsTopBar::buildMaximize() {
  const AppLocalizations& texts = getLocalizations(this);
  const bool maximized = _maximizedNotifier.value();
  _maximizeGlyph = maximized ? kRestoreGlyph : kMaximizeGlyph;
  _maximizeTooltip = maximized ? texts.rdMenuDesktopRestored() : texts.maximize();
  // The tap type is fixed into a button when it is built, so glyph, tooltip and action change
  // together: maximised gives kRestoreGlyph with restore, otherwise kMaximizeGlyph with maximize.
  PexaIconButton* next = captionButton(_maximizeGlyph, 16, false, _maximizeTooltip,
                                       maximized ? TopBarHandlerType::restore : TopBarHandlerType::maximize);
  if (_maximize != nullptr) {
    _row->replaceWidget(_maximize, next);
    // The old button may be the one whose tap led here.
    _maximize->hide();
    _maximize->deleteLater();
  } else {
    // On the first build only the minimise button is in the row, so index 1 is the end; the close
    // button is added after it.
    _row->insertWidget(1, next);
  }
  _maximize = next;
  // A child made once its parent is on screen starts hidden; show() and activate() put the new
  // button in place now, not on a later layout pass.
  _maximize->show();
  _row->activate();
}

PexaIconButton* WindowsTopBar::captionButton(int glyph, double glyphSize, bool isClose, const QString& tooltip,
                                             TopBarHandlerType type) {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  auto* button = new PexaIconButton(
      {.builder =
           [this, glyph, glyphSize, isClose](bool hovered) -> QWidget* {
             // Theme colours are read at paint time, so the buttons follow a theme switch. The
             // glyphs' one-pixel strokes fall between pixel rows and are drawn at half strength:
             // only the look's main text colour keeps them readable; the box shows the pointer.
             if (hovered && isClose) {
               return new GlyphIcon({.icon = PexaIconData(glyph), .size = glyphSize, .color = QColor(Qt::white)});
             }
             return new GlyphIcon({.icon = PexaIconData(glyph),
                                   .size = glyphSize,
                                   .color = std::nullopt,
                                   .themeColor = [](const PexaThemeExtension& look) { return look.text1; }});
           },
       .size = 32,
       .hoverBgColor = isClose ? colors.danger : colors.fill2,
       .onTap = [this, type] { tap(type); }},
      this);
  button->setToolTip(QString());
  // The button shows a glyph and no text, so its name for screen readers has to be set by hand.
  button->setAccessibleName(tooltip);
  new vn::kit::KitHoverTooltip(button, {.message = tooltip, .waitMs = kTooltipWaitMs});
  return button;
}

void WindowsTopBar::tap(TopBarHandlerType type) {
  WindowManagement& management = WindowManagement::instance();
  switch (type) {
    case TopBarHandlerType::minimize:
      management.minimize();
      break;
    case TopBarHandlerType::maximize:
      management.maximize();
      break;
    case TopBarHandlerType::restore:
      management.unmaximize();
      break;
    case TopBarHandlerType::close:
      // The engine's close handling (the tray's) decides what a close means.
      management.close();
      break;
    case TopBarHandlerType::search:
    case TopBarHandlerType::notification:
      break;
  }
  if (_options.onHandler) {
    // The copy keeps the function alive through the call even if the handler destroys this bar,
    // and _options with it.
    const std::function<void(TopBarHandlerType)> handler = _options.onHandler;
    handler(type);
  }
}
