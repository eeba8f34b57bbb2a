// The partner-product sign-in dialog as the screen test photographs it, in English on the light
// look. VN_PEXA_SCENE_STATE picks "password-error" (the password tab after a rejected access
// password), "mobile" (the mobile-authorisation tab), "busy" (an attempt running), "hint" (the
// upload-log hint 5 s after opening) or "uploaded" (after its link was clicked). Prints the
// window-relative geometry and texts as one JSON line.

#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <cstdio>
#include <memory>

#include "integrat_login_dialog.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "plugin_connect_widget_tag.h"
#include "pexa_theme.h"
#include "text/pexa_link.h"
#include "theme_utils.h"
#include "time_source.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

void report(const QWidget& window, const IntegratLoginDialog& dialog) {
  QJsonObject result{{u"window"_s, rectOf(&window, &window)}};
  QJsonArray texts;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->isVisibleTo(&window) && !label->text().isEmpty()) texts.append(label->text());
  }
  for (const PexaLink* link : window.findChildren<PexaLink*>()) {
    if (link->isVisibleTo(&window)) texts.append(link->options().title);
  }
  for (const QString& label : dialog.tabs()->labels()) texts.append(label);
  result.insert(u"texts"_s, texts);
  result.insert(u"tab"_s, dialog.selectedTab());
  result.insert(u"busy"_s, dialog.busyLayer()->isVisibleTo(&window));
  result.insert(u"busyLayer"_s, rectOf(dialog.busyLayer(), &window));
  result.insert(u"tabs"_s, rectOf(dialog.tabs(), &window));
  result.insert(u"hint"_s, dialog.uploadHint()->isVisibleTo(&window));
  result.insert(u"hintRow"_s, rectOf(dialog.uploadHint(), &window));
  std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_PEXA_SCENE_STATE");
  LocalizationScope english(vn::l10n::Locale(u"en"));
  QWidget root;
  new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  const bool manualClock = state == u"hint"_s || state == u"uploaded"_s;
  std::unique_ptr<vn::toolkit::ScopedTimeSource> scoped;
  if (manualClock) scoped = std::make_unique<vn::toolkit::ScopedTimeSource>(clock);

  IntegratLoginDialogRequest request;
  request.host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"88001"_s}, {u"name"_s, u"Office PC"_s}});
  request.loginType = state == u"mobile"_s ? HostLoginType::creditPwd : HostLoginType::visitPwd;
  request.status = PersonalCreditControlStatus::personalCreditControlBefore;
  if (state == u"password-error"_s) request.errorText = u"Incorrect access password"_s;
  // An attempt that never answers keeps the busy layer up.
  request.onRequest = [](IntegratLoginResult) -> QCoro::Task<PluginExecuteResult> {
    QTimer never;
    QTimer* timer = &never;
    co_await qCoro(timer, &QTimer::timeout);
    co_return PluginExecuteResult::failure(true, u"canceled"_s, u"cancel"_s);
  };
  request.onCancel = [] {};
  request.onSaveAuth = [](IntegratLoginResult) -> QCoro::Task<> { co_return; };
  IntegratLoginDialogServices services;
  services.logUploadApi = []() -> QCoro::Task<QString> { co_return u"https://logs.invalid/upload"_s; };
  services.uploadLogs = [] {};
  services.isInternational = [] { return false; };
  services.clearRemainSeconds = [](const QString&) {};
  services.close = [](QWidget*, bool) {};

  auto window = std::make_unique<QWidget>();
  window->setObjectName(u"sceneWindow"_s);
  window->setStyleSheet(u"#sceneWindow { background: white; }"_s);
  window->resize(600, 560);
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(20, 20, 20, 20);
  auto* title = new QLabel(u"Office PC"_s, window.get());
  title->setStyleSheet(u"font-size: 16px; font-weight: 600;"_s);
  layout->addWidget(title);
  auto* dialog = new IntegratLoginDialog(std::move(request), std::move(services), window.get());
  layout->addWidget(dialog, 1);
  window->setWindowTitle(u"vn-pexa-login-scene"_s);
  window->show();

  if (state == u"busy"_s) dialog->_submitLogin(QString(), u"secret"_s);
  if (manualClock) clock->advance(5'000);
  if (state == u"uploaded"_s) {
    QTimer::singleShot(100, dialog, [dialog] { dialog->_uploadLog(); });
  }
  QTimer::singleShot(600, window.get(), [&window, dialog] { report(*window, *dialog); });
  return application.exec();
}
