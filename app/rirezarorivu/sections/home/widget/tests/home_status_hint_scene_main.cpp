// home-status-hint-scene: the home page's service-link status hint at the bottom of a 760 x 160
// window in the light theme with English texts, as the screen test photographs it.
// VN_HOME_HINT_STATE picks "failed" (the service down, retry in 12 s), "wsDown" (the service up,
// the push channel down) or "connecting". Prints the window-relative geometry of the hint, its
// text and its buttons as one JSON line.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "button/pexa_button.h"
#include "client_connect_view_model.h"
#include "home_services.h"
#include "home_view_model.h"
#include "kit/kit_text.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "notice/pexa_hint.h"
#include "pexa_theme.h"
#include "rpc_status_hint_widget.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A service link that is never there, and a log upload that is allowed.
class SceneServices final : public HomeServices {
 public:
  int status = 1;
  bool rpcConnected() override { return false; }
  std::optional<VnrcLoginInfo> loginInfo(bool) override { return std::nullopt; }
  int serviceLoginStatus() override { return status; }
  std::optional<QString> serviceProperty(int, const QString&) override { return std::nullopt; }
  void preCreateDesktopSubWindow() override {}
  void handleShortcutConnect() override {}
  bool canUploadLog() override { return true; }
  bool internationalMode() override { return false; }
};

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

QString typeName(PexaHintType type) {
  switch (type) {
    case PexaHintType::success: return u"success"_s;
    case PexaHintType::warning: return u"warning"_s;
    case PexaHintType::error: return u"error"_s;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  auto services = std::make_shared<SceneServices>();
  HomeServices::install(services);
  const QString state = qEnvironmentVariable("VN_HOME_HINT_STATE");

  QWidget window;
  window.setWindowTitle(u"vn-home-status-hint-scene"_s);
  window.setFixedSize(760, 160);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
  ClientConnectViewModel connect;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->addStretch(1);
  auto* hint = new RpcStatusHintWidget(HomeViewModel::share(), connect, &window);
  layout->addWidget(hint, 0, Qt::AlignHCenter);

  if (state == u"failed"_s) {
    connect.retryCountDown(u"12"_s);
  } else if (state == u"wsDown"_s) {
    connect.onConnectionStateChanged(WebSocketConnectionState::disconnected);
    [](ClientConnectViewModel& vm) -> QCoro::Task<> { co_await vm.clientConnectStatusChange(); }(connect);
  }
  window.show();

  QTimer::singleShot(500, &window, [&window, hint] {
    QJsonObject result;
    if (PexaHint* box = hint->hint()) {
      result.insert(u"hint"_s, rectOf(box, &window));
      result.insert(u"type"_s, typeName(box->type()));
    }
    result.insert(u"text"_s, hint->text() ? hint->text()->options().text : QString());
    QJsonArray buttons;
    for (const auto* button : hint->findChildren<PexaButton*>()) {
      if (!button->isVisibleTo(&window)) continue;
      buttons.append(QJsonObject{{u"text"_s, button->options().text}, {u"rect"_s, rectOf(button, &window)}});
    }
    result.insert(u"buttons"_s, buttons);
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  const int code = QApplication::exec();
  HomeServices::install(nullptr);
  return code;
}
