// host-open-dialogs-scene: the dialogs that stop opening a host, over a 1280 x 800 main window in
// the light theme with English texts, as the screen test photographs them.
// VN_HOST_OPEN_DIALOG_STATE picks "connectSelf" (this device's own ID) or "grant" (an ungranted
// phone, an account that may grant 3). Prints the window-relative geometry of the card and its
// buttons, the title, the texts and the button labels as one JSON line.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cstdio>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "connect_self_alert.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "localization_scope.h"
#include "mobile_grant_alerts.h"
#include "pexa_theme.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const bool grant = qEnvironmentVariable("VN_HOST_OPEN_DIALOG_STATE") == u"grant"_s;
  QWidget window;
  window.setWindowTitle(u"vn-host-open-dialogs-scene"_s);
  window.setFixedSize(1280, 800);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
  const AppLocalizations& texts = l10n();
  PexaAlertDialog::Options options = grant ? MobileGrantAlerts::grantOptions(texts, 3, [] {}, [] {})
                                           : ConnectSelfAlert::options(texts, [] {});
  options.context = &window;
  auto* dialog = new PexaAlertDialog(std::move(options), &window);
  dialog->adjustSize();
  dialog->move((window.width() - dialog->width()) / 2, (window.height() - dialog->height()) / 2);
  window.show();

  QTimer::singleShot(500, &window, [&window, dialog] {
    QJsonObject result{{u"card"_s, rectOf(dialog, &window)}, {u"inner"_s, [&] {
                          const QRect card = dialog->cardRect();
                          return QJsonObject{{u"x"_s, dialog->x() + card.x()}, {u"y"_s, dialog->y() + card.y()},
                                             {u"w"_s, card.width()}, {u"h"_s, card.height()}};
                        }()}};
    QJsonArray texts;
    for (const auto* text : dialog->findChildren<vn::kit::KitText*>()) {
      if (text->isVisibleTo(&window)) texts.append(text->options().text);
    }
    for (const auto* label : dialog->findChildren<QLabel*>()) {
      if (label->isVisibleTo(&window)) texts.append(label->text());
    }
    result.insert(u"texts"_s, texts);
    QJsonArray buttons;
    for (const auto* button : dialog->findChildren<PexaButton*>()) {
      if (!button->isVisibleTo(&window)) continue;
      buttons.append(QJsonObject{{u"text"_s, button->options().text}, {u"rect"_s, rectOf(button, &window)}});
    }
    result.insert(u"buttons"_s, buttons);
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return QApplication::exec();
}
