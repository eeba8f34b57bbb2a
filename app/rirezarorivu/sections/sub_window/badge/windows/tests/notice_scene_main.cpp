// notice-scene: the authorisation request, news, sensitive-process and cloud-disk notices as the
// screen test photographs them, in English. VN_NOTICE_SCENE_STATE is a state and a theme joined by
// "-": "credit0" to "credit7" (the request window in that state), "newsSingle", "newsList",
// "sensitiveAsking", "sensitiveInforming", "cloudInstall" or "cloudMapping", then "light" or
// "dark". The window takes the height the notice computes for itself. Prints that height and the
// texts shown as one JSON line.
#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>

#include "app_sub_windows_listener_manager.h"
#include "button/pexa_button.h"
#include "icon/pexa_icon_fonts.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "theme_utils.h"
#include "ubw_badge_cloud_disk_widgets.h"
#include "ubw_badge_credit_apply_widget.h"
#include "ubw_badge_notify_widget.h"
#include "ubw_notice_services.h"
#include "ubw_sensitive_process_alert_widget.h"
#include "ubw_title_bar_badge_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SceneServices final : public UbwNoticeServices {
 public:
  QCoro::Task<std::optional<bool>> isLocalMouse() override { co_return true; }
  void sendDataAnalysisEvent(const QString&, const QString&, const QString&) override {}
  void showToast(QWidget*, const QString&, double) override {}
  void dismissToast() override {}
  QString connectedSessions() override { return uR"([{"index":3,"peername":"Ann's MacBook"}])"_s; }
};

QCborMap creditRequest() {
  return {{u"rootType"_s, u"creditApply"_s},        {u"keyCode"_s, u"creditApply_1"_s},
          {u"creditAuthId"_s, u"auth-1"_s},         {u"controlHostName"_s, u"PC-1"_s},
          {u"controlMark"_s, u"office"_s},          {u"controlPlatform"_s, u"windows"_s},
          {u"clientHostName"_s, u"Desk-7"_s},       {u"creditIpLocation"_s, u"Shenzhen"_s},
          {u"creditApplyType"_s, 1},                {u"creditClientId"_s, u"ctl-client"_s},
          {u"creditRemoteId"_s, 7},
          {u"creditPublicKey"_s, QCborMap{{u"7"_s, u"k7"_s}, {u"9"_s, u"k9"_s}}}};
}

QString itemJson(const QString& title, int count) {
  return QString::fromUtf8(
      QJsonDocument(QJsonObject{{u"title"_s, title}, {u"strNum"_s, count}, {u"actionUrl"_s, QString()}})
          .toJson(QJsonDocument::Compact));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  PexaIconFonts::ensureLoaded();
  const QString state = qEnvironmentVariable("VN_NOTICE_SCENE_STATE");
  const bool dark = state.endsWith(u"-dark"_s);
  const QString kind = state.section(u'-', 0, 0);
  LocalizationScope english(vn::l10n::Locale(u"en"));
  UbwNoticeServices::install(std::make_shared<SceneServices>());
  QWidget window;
  window.setWindowTitle(u"vn-notice-scene"_s);
  auto* theme = new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                              dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  Q_UNUSED(theme)
  QWidget* notice = nullptr;
  std::function<int()> height;
  std::function<QJsonObject()> report;
  if (kind.startsWith(u"credit"_s)) {
    const int type = kind.mid(6).toInt();
    auto* credit = new UbwBadgeCreditApplyWidget(creditRequest(), 0, &window);
    UBWBadgeCreditApplyVM& vm = credit->viewModel();
    if (type != 1) {
      if (type == 7) vm.refuseText = u"You refusedPC-1(office)"_s;
      vm.stopRefuseTimer();
      vm.isRefuseCounting = false;
      vm._changeCreditApplyType(PersonalCreditApplyType(type));
    }
    notice = credit;
    height = [credit] { return credit->viewModel().windowHeight(); };
    report = [credit] {
      return QJsonObject{{u"title"_s, credit->titleBar()->titleText()},
                         {u"texts"_s, QJsonArray::fromStringList(credit->bodyTexts())},
                         {u"refuse"_s, credit->refuseButton()->isHidden() ? QString() : credit->refuseButton()->options().text},
                         {u"right"_s, credit->rightButton()->options().text}};
    };
  } else if (kind.startsWith(u"news"_s)) {
    auto* news = new UbwBadgeNotifyWidget(
        QCborMap{{u"rootType"_s, u"badgeMessageNotify"_s}, {u"keyCode"_s, u"NotifyMessage"_s},
                 {u"messageTitle"_s, u"Scheduled maintenance"_s},
                 {u"mesageContent"_s, u"The service pauses on Sunday from 2:00 to 4:00. Sessions reconnect by themselves."_s},
                 {u"strBtn"_s, u"View details"_s}, {u"strUrl"_s, u"https://news.example/m?redirect_id=7"_s}},
        0, &window);
    if (kind == u"newsList"_s) {
      news->_handleUpdate({{u"messageTitle"_s, u"Team"_s}, {u"messageContent"_s, u"x"_s}, {u"multItem"_s, true},
                           {u"notifications"_s, QCborMap{{u"3"_s, itemJson(u"Security notices"_s, 3)},
                                                         {u"15"_s, itemJson(u"Team changes"_s, 1)}}}});
    }
    notice = news;
    height = [news] { return int(news->viewModel().lastHeight()); };
    report = [news] {
      QJsonArray cards;
      for (const auto& [title, count] : news->cards()) cards.append(QString(title + u" "_s + count));
      return QJsonObject{{u"title"_s, news->titleBar()->titleText()}, {u"message"_s, news->messageText()},
                         {u"link"_s, news->linkText()}, {u"cards"_s, cards}};
    };
  } else if (kind.startsWith(u"sensitive"_s)) {
    auto* alert = new UbwSensitiveProcessAlertWidget(
        QCborMap{{u"sensitiveProcess"_s, u"anydesk.exe、teamviewer.exe"_s},
                 {u"shouldInterruptDirectly"_s, kind == u"sensitiveInforming"_s}},
        0, &window);
    notice = alert;
    height = [alert] { return alert->windowHeight(); };
    report = [alert] {
      return QJsonObject{{u"text"_s, alert->displayText()}, {u"warning"_s, alert->warningText()},
                         {u"continue"_s, alert->continueButton()->options().text},
                         {u"interrupt"_s, !alert->interruptButton()->isHidden()}};
    };
  } else if (kind == u"cloudInstall"_s) {
    auto* install = new UbwBadgeCloudDiskWidget(QCborMap{{u"keyCode"_s, u"cloudDisk_install"_s}}, 0, &window);
    notice = install;
    height = [install] { return int(install->viewModel().height()); };
    report = [install] {
      return QJsonObject{{u"title"_s, install->titleBar()->titleText()}, {u"message"_s, install->messageText()}};
    };
  } else {
    auto* mapping = new UbwBadgeCloudDiskControlledWidget(
        QCborMap{{u"keyCode"_s, u"cloudDisk_Controlled"_s}, {u"index"_s, 3}, {u"cloudDiskDriveName"_s, u"/media/cloud"_s},
                 {u"controlModel"_s, QCborMap{{u"os"_s, u"macos"_s}}}},
        0, &window);
    notice = mapping;
    height = [mapping] { return int(mapping->viewModel().height()); };
    report = [mapping] {
      return QJsonObject{{u"title"_s, mapping->titleBar()->titleText()}, {u"name"_s, mapping->nameText()}};
    };
  }
  window.show();
  // The window takes the size the notice asked of its window host.
  QTimer::singleShot(200, &window, [&window, notice, height] {
    const int h = std::max(height(), 40);
    const int w = notice->inherits("UbwBadgeNotifyWidget") ? 340 : 400;
    notice->setGeometry(0, 0, w, h);
    window.setFixedSize(w, h);
  });
  QTimer::singleShot(700, &window, [&window, report] {
    QJsonObject result = report();
    result.insert(u"width"_s, window.width());
    result.insert(u"height"_s, window.height());
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return application.exec();
}
