// login-window-scene: the sign-in window filling a main window, as the screen tests photograph
// it. VN_LOGIN_SCENE_STATE picks the window: "<width>x<height>" signs in, "add:<width>x<height>"
// adds an account under its title, "huawei:<width>x<height>" shows the phone maker's panel with
// the method switcher's menu open, "dark:<width>x<height>" signs in in the dark look,
// "switch:<width>x<height>" asks for the password kind over the event bus once the page loaded and
// reports after the page shows the new address. Prints the
// window-relative geometry of the window's parts, the web page's address and the texts shown as
// one JSON line once the web page reported itself loaded. VN_LOGIN_SCENE_CA names the certificate
// authority of the account web host.

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "app_localizations.h"
#include "checkbox/pexa_checkbox.h"
#include "l10n.h"
#include "inapp_web_login.h"
#include "localization_scope.h"
#include "login_events.h"
#include "login_services.h"
#include "login_type_item.h"
#include "login_type_widget.h"
#include "login_widget.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme.h"
#include "rire_dedodir_webview.h"
#include "theme_utils.h"
#include "vn_event_bus.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisibleTo(window)) return {};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// What the page address asks of the rest of the app, fixed.
void stubServices() {
  LoginServices& services = LoginServices::get();
  services.clientId = []() -> QCoro::Task<QString> { co_return u"cid-scene"_s; };
  services.channelName = []() -> QCoro::Task<QString> { co_return QString(); };
  services.deviceName = []() -> QCoro::Task<QString> { co_return u"pc"_s; };
  services.macAddr = []() -> QCoro::Task<QString> { co_return u"00:11:22:33:44:55"_s; };
  services.commonUrl = [](QString url, QString theme) -> QCoro::Task<QString> {
    co_return url + (url.contains(u'?') ? u"&theme="_s : u"?theme="_s) + theme;
  };
}

}  // namespace

int main(int argc, char** argv) {
  RireDedodir::prepareProcess();
  QApplication application(argc, argv);
  QFile authority(qEnvironmentVariable("VN_LOGIN_SCENE_CA"));
  if (authority.open(QIODevice::ReadOnly)) PexaSslCert::setDeploymentRoots(authority.readAll());
  stubServices();
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  QString state = qEnvironmentVariable("VN_LOGIN_SCENE_STATE", u"1200x800"_s);
  QString mode;
  if (state.contains(u':')) {
    mode = state.section(u':', 0, 0);
    state = state.section(u':', 1);
  }
  const int width = state.section(u'x', 0, 0).toInt();
  const int height = state.section(u'x', 1, 1).toInt();
  const bool dark = mode == u"dark"_s;

  QWidget window;
  window.setWindowTitle(u"vn-login-window-scene"_s);
  window.setFixedSize(width, height);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  LoginWidget::Options options;
  if (mode == u"add"_s) {
    options.isAddAccount = true;
    options.title = l10n().addAccount();
  }
  auto* login = new LoginWidget(options, &window);
  layout->addWidget(login);
  window.show();
  if (mode == u"huawei"_s) VNEventBus::publish(ChangeLoginTypeEvent(LoginType::huawei));

  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, &window, [&window, login, mode, poll] {
    const QString url = login->webPageUrl();
    const auto* page = qobject_cast<const InappWebLogin*>(login->webPage());
    if (mode != u"huawei"_s && (url.isEmpty() || !page->isPageReported())) return;
    if (mode == u"switch"_s) {
      if (login->loginType() != LoginType::password) {
        VNEventBus::publish(ChangeLoginTypeEvent(LoginType::password));
        return;
      }
      if (!QUrl(url).fragment().contains(u"loginType=1"_s)) return;
    }
    if (mode == u"huawei"_s) {
      if (!login->huaweiPanel()->isVisible()) return;
      if (!login->switcher()->isMenuOpen()) {
        login->switcher()->_showOverlay();
        return;
      }
    }
    poll->stop();
    QJsonObject result{{u"url"_s, url},
                       {u"pageUrl"_s, login->pageUrl().value_or(QString())},
                       {u"illustration"_s, rectOf(login->illustration(), &window)},
                       {u"web"_s, rectOf(login->webPage(), &window)},
                       {u"title"_s, rectOf(login->titleBar(), &window)},
                       {u"contact"_s, rectOf(login->contactLink(), &window)},
                       {u"contactPoints"_s, login->contactLink()->font().pixelSize()},
                       {u"panel"_s, rectOf(login->huaweiPanel(), &window)},
                       {u"switcher"_s, rectOf(login->switcher(), &window)},
                       {u"menu"_s, rectOf(login->switcher()->menu(), &window)}};
    QJsonArray texts;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
      if (label->isVisibleTo(&window) && !label->text().isEmpty()) texts.append(label->text());
    }
    for (const PexaCheckbox* box : window.findChildren<PexaCheckbox*>()) {
      if (box->isVisibleTo(&window) && box->options().text) texts.append(*box->options().text);
    }
    for (const LoginTypeItem* chip : login->switcher()->chips()) {
      if (chip->isVisibleTo(&window)) texts.append(chip->options().label);
    }
    if (login->switcher()->moreChip() && login->switcher()->moreChip()->isVisibleTo(&window)) {
      texts.append(login->switcher()->moreChip()->options().label);
    }
    result.insert(u"texts"_s, texts);
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  poll->start(100);
  return QApplication::exec();
}
