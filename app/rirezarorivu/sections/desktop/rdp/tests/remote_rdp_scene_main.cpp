// An RDP session window's page on a display of its own after the native client failed.
// VN_RDP_PAGE_STATE is "failed-<light|dark>". Prints {"page", "error"} once settled.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "remote_rdp_page.h"
#include "remote_rdp_services.h"
#include "remote_rdp_vm.h"
#include "theme_config.h"
#include "theme_utils.h"
#include "vn_rdp.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// No window, connector or native client here: each step does nothing.
class QuietServices final : public RemoteRDPServices {
 public:
  QCoro::Task<> hideWindow() override { co_return; }
  QCoro::Task<> showWindow() override { co_return; }
  QCoro::Task<> bringWindowForward() override { co_return; }
  QCoro::Task<> closeSessionWindow() override { co_return; }
  PluginState featureState(const QString&) override { return PluginState::success; }
  void addStateListener(const std::shared_ptr<IPluginMgrStateListener>&, const QString&) override {}
  bool setRDPEventListener(const QString&, const std::shared_ptr<ControlRdpListener>&) override { return true; }
  QString hostName(const QString&) override { return u"build-host"_s; }
  void disconnectFeature(const QString&) override {}
  void sendChannelControlClose(const QString&) override {}
  void track(const QString&, const QString&) override {}
  void setShowRDPWindowHandler(std::function<void()>) override {}
};

class QuietClient final : public VnRdpPlatform {
 public:
  QCoro::Task<int> connect(QString, int, int, int, QString) override { co_return 0; }
  QCoro::Task<int> showRDPWindow(int) override { co_return 0; }
  QCoro::Task<int> disConnect(int) override { co_return 0; }
};

QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisible()) return {};
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const QString scenario = qEnvironmentVariable("VN_RDP_PAGE_STATE", u"failed-light"_s);
  const bool dark = scenario.section(u'-', 1, 1) == u"dark"_s;
  PexaThemeConfig::setCurrentThemeMode(dark ? PexaThemeMode::dark : PexaThemeMode::light);
  RemoteRDPServices::install(std::make_shared<QuietServices>());
  VnRdpPlatform::setInstance(std::make_shared<QuietClient>());

  QWidget window;
  window.setWindowTitle(u"vn-rdp-page-scene"_s);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  window.resize(800, 500);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* page = new RemoteRDPPage(u"77"_s, &window);
  layout->addWidget(page);
  window.show();
  QTimer::singleShot(300, &window, [page] {
    page->viewModel()->ConnectRdp(uR"({"address":"127.0.0.1","screen_w":1920,"screen_h":1080})"_s);
    page->onRdpEvent(u"connect_error"_s, u"ERRCONNECT_DNS_NAME_NOT_FOUND"_s);
  });
  QTimer::singleShot(1000, &window, [&window, page] {
    const QJsonObject report{{u"page"_s, areaOf(page, &window)}, {u"error"_s, areaOf(page->errorLabel(), &window)},
                             {u"text"_s, page->errorText().value_or(QString())}};
    std::printf("%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return application.exec();
}
