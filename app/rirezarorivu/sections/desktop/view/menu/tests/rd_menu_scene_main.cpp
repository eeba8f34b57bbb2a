// rd-menu-scene: the session menus' own components in a 560 x 360 window, for the screen tests.
//   VN_RD_MENU_SCENE_STATE: "components" (the performance-mode caption over the privacy screen's
//   example panel, each on a menu card), "power" (the power keys' confirmation of a phone host), or a
//   shortcut command's confirmation: "shortcut-shutdown" (PC), "shortcut-restart-phone", "shortcut-logoff"; or "immersive-toast" (the immersive mode's toast);
//   or the window's quit question: "quit", "quit-extended" (an extended display), "quit-ticked"
//   (the never-ask box ticked by a click).
//   VN_RD_MENU_SCENE_THEME: "light" (default) or "dark"; VN_RD_MENU_SCENE_OLD_WINDOWS: "1" for a system
//   older than Windows 10.
// Once shown it prints one JSON line with the rectangles of what it shows.
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <optional>

#include "app_localizations.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "platform_utils.h"
#include "rd_menu_bubble_tips_example_logo_panel.h"
#include "rd_menu_performance_mode_title_label.h"
#include "remote_desktop_quit_dialog.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// A menu card as the toolbar's panels draw it: the look's menu background with rounded corners.
QWidget* card(QWidget* parent, bool dark) {
  auto* box = new QWidget(parent);
  box->setObjectName(u"sceneCard"_s);
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(dark ? u"#sceneCard { background: #2B2B2D; border-radius: 8px; }"_s
                          : u"#sceneCard { background: #FFFFFF; border-radius: 8px; }"_s);
  return box;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_RD_MENU_SCENE_STATE", u"components"_s);
  const bool dark = qEnvironmentVariable("VN_RD_MENU_SCENE_THEME") == u"dark"_s;
  // "1": the system is older than Windows 10, so the caption draws the star picture.
  if (qEnvironmentVariable("VN_RD_MENU_SCENE_OLD_WINDOWS") == u"1"_s) PlatformUtils::overrideWindowsBelowWin10(true);
  LocalizationScope texts(vn::l10n::Locale::fromString(u"en"_s));
  PexaIconFonts::ensureLoaded();
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);

  QWidget window;
  window.setWindowTitle(u"vn-rd-menu-scene"_s);
  window.setFixedSize(560, 360);
  window.setObjectName(u"sceneRoot"_s);
  window.setAttribute(Qt::WA_StyledBackground);
  window.setStyleSheet(dark ? u"#sceneRoot { background: #141414; }"_s : u"#sceneRoot { background: #E9EBEF; }"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);

  QJsonObject report{{u"state"_s, state}};
  QWidget* first = nullptr;
  QWidget* second = nullptr;
  // The toolbar's shortcut commands that ask first: shutdown and restart of a PC or a phone, log-off.
  std::optional<RdMenuConfirmation> shortcut;
  if (state == u"shortcut-shutdown"_s) {
    shortcut = RemoteDesktopVM::shortcutConfirmation(BubbleShortcutKeysType::shortcutShutdownRemote, false);
  } else if (state == u"shortcut-restart-phone"_s) {
    shortcut = RemoteDesktopVM::shortcutConfirmation(BubbleShortcutKeysType::shortcutRestartRemote, true);
  } else if (state == u"shortcut-logoff"_s) {
    shortcut = RemoteDesktopVM::shortcutConfirmation(BubbleShortcutKeysType::shortcutLogoffRemote, false);
  }
  if (state.startsWith(u"quit"_s)) {
    RemoteDesktopQuitDialog::Options options;
    options.title = ::l10n().rdQuitTitle();
    options.content = state == u"quit-extended"_s
                          ? ::l10n().extendedScreenEndText1() + u" Studio PC"_s + ::l10n().extendedScreenEndText2()
                          : ::l10n().rdQuitContent();
    auto* dialog = new RemoteDesktopQuitDialog(std::move(options), &window);
    dialog->adjustSize();
    dialog->move((window.width() - dialog->width()) / 2, (window.height() - dialog->height()) / 2);
    first = dialog;
    second = dialog->neverAskFooter()->footer()->checkbox();
    if (state == u"quit-ticked"_s) {
      // A click as the user gives it, once the dialog is on screen.
      QTimer::singleShot(50, &window, [dialog, &second] {
        QWidget* box = dialog->neverAskFooter()->footer()->checkbox();
        const QPointF at = QRectF(box->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
        // The footer is rebuilt with the new state: report the new box.
        QTimer::singleShot(20, dialog, [dialog, &second] { second = dialog->neverAskFooter()->footer()->checkbox(); });
      });
    }
  } else if (state == u"immersive-toast"_s) {
    // The toast the immersive mode's shortcut shows, through the session's own toast call.
    window.show();
    RemoteDesktopVMServices::instance().showToast(&window, ::l10n().openImmerseModeTips());
    first = &window;
  } else if (state == u"power"_s || shortcut) {
    const RdMenuConfirmation asked =
        shortcut ? *shortcut : RemoteDesktopVM::powerConfirmation(MobileKeyBoard::powerOff, true);
    PexaAlertDialog::Options options;
    options.context = &window;
    options.title = asked.title;
    options.content = asked.content;
    options.cancelText = asked.cancelText;
    options.sureText = asked.sureText;
    auto* dialog = new PexaAlertDialog(std::move(options), &window);
    dialog->setObjectName(asked.name);
    dialog->adjustSize();
    dialog->move((window.width() - dialog->width()) / 2, (window.height() - dialog->height()) / 2);
    first = dialog;
  } else {
    QWidget* captionCard = card(&window, dark);
    captionCard->setGeometry(40, 40, 288, 44);
    auto* caption = new RdMenuPerformanceModeTitleLabel(::l10n(), RemoteDesktopVM::getEmojiFont(), captionCard);
    caption->setGeometry(16, 12, 256, 22);
    QWidget* tipCard = card(&window, dark);
    tipCard->setGeometry(40, 120, 232, 132);
    auto* panel = new RdMenuBubbleTipsExampleLogoPanel(::l10n(), tipCard);
    panel->move(16, 16);
    first = caption;
    second = panel;
  }
  window.show();
  QTimer::singleShot(200, &window, [&] {
    report.insert(u"first"_s, rectOf(first, &window));
    if (second != nullptr) report.insert(u"second"_s, rectOf(second, &window));
    if (auto* quit = qobject_cast<RemoteDesktopQuitDialog*>(first)) report.insert(u"neverAsk"_s, quit->neverAsk());
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return application.exec();
}
