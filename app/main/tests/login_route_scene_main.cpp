// login-route-scene: the main window's route table opening "/loginRoute" on a root router, as the
// screen test photographs it, with the sign-in window's real web page. VN_LOGIN_SCENE_STATE gives
// "<width>x<height>". Prints the window-relative geometry of the sign-in window's parts, the web
// page's address, whether "/loginRoute" is the current page and the texts shown, as one JSON line
// once the web page reported itself loaded. VN_LOGIN_SCENE_CA names the certificate authority of
// the account web host.

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "inapp_web_login.h"
#include "localization_scope.h"
#include "login_services.h"
#include "login_utils.h"
#include "login_widget.h"
#include "pexa_material_page.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme.h"
#include "rire_dedodir_webview.h"
#include "router_register.h"
#include "theme_utils.h"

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
    co_return LoginUtils::addQueryParameters(url, {u"theme="_s + theme, u"lang=en"_s});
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
  const QString state = qEnvironmentVariable("VN_LOGIN_SCENE_STATE", u"1200x800"_s);
  const int width = state.section(u'x', 0, 0).toInt();
  const int height = state.section(u'x', 1, 1).toInt();

  RouterRegister::init();
  QWidget window;
  window.setWindowTitle(u"vn-login-route-scene"_s);
  window.setFixedSize(width, height);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto root = std::make_shared<PexaMaterialPage>([](QWidget* parent) { return new QWidget(parent); }, u"/root"_s);
  PexaRouterDelegate delegate({root}, u"rootDelegate"_s);
  layout->addWidget(delegate.build(&window));
  window.show();
  QCoro::Task<QVariant> pushed = delegate.pushNamed(u"/loginRoute"_s);
  Q_UNUSED(pushed);

  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, &window, [&window, poll] {
    const QList<LoginWidget*> found = window.findChildren<LoginWidget*>();
    if (found.isEmpty()) return;
    LoginWidget* login = found.first();
    const auto* page = qobject_cast<const InappWebLogin*>(login->webPage());
    if (page == nullptr || login->webPageUrl().isEmpty() || !page->isPageReported()) return;
    poll->stop();
    QJsonArray texts;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
      if (label->isVisibleTo(&window) && !label->text().isEmpty()) texts.append(label->text());
    }
    const QJsonObject result{{u"url"_s, login->webPageUrl()},
                             {u"current"_s, PexaRouter::isCurrentPage(login, u"/loginRoute"_s)},
                             {u"widgets"_s, int(found.size())},
                             {u"window"_s, rectOf(login, &window)},
                             {u"illustration"_s, rectOf(login->illustration(), &window)},
                             {u"web"_s, rectOf(login->webPage(), &window)},
                             {u"title"_s, rectOf(login->titleBar(), &window)},
                             {u"contact"_s, rectOf(login->contactLink(), &window)},
                             {u"contactPoints"_s, login->contactLink()->font().pixelSize()},
                             {u"texts"_s, texts}};
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  poll->start(100);
  return QApplication::exec();
}
