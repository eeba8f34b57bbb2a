#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include <memory>

#include "fastcode_shortcut.h"
#include "manual_time_source.h"
#include "native_helper.h"
#include "native_helper_services.h"
#include "recording_logger.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

// Records what the channels ask of the rest of the app, in order, as one line each.
class RecordingNativeServices final : public NativeHelperServices {
 public:
  QStringList calls;
  QStringList windowIds;
  QStringList desktopIds;
  QStringList watchIds;
  bool ready = false;
  QString name;
  QString userId;

  QCoro::Task<> handleWebLoginCallback(QString text) override {
    calls << u"webLogin "_s + text;
    co_return;
  }
  void setServiceWanted(bool wanted) override { calls << u"setService "_s + (wanted ? u"true"_s : u"false"_s); }
  QCoro::Task<> exitApp(bool keepService) override {
    calls << u"exitApp keepService="_s + (keepService ? u"true"_s : u"false"_s);
    co_return;
  }
  QCoro::Task<> openBrowser(QUrl url) override {
    calls << u"browser "_s + url.toString(QUrl::FullyEncoded);
    co_return;
  }
  void openLogPath() override { calls << u"openLogPath"_s; }
  void publishHomePermission() override { calls << u"homePermission 0"_s; }
  QString webSiteUrl() override { return u"https://site.test/"_s; }
  QString usingHelpUrl() override { return u"not an address"_s; }
  QString feedbackBaseUrl() override { return u"https://feedback.test/form"_s; }
  QString appVersion() override { return u"1.2.3.4"_s; }
  QString accountName() override { return name; }
  QString accountUserId() override { return userId; }
  QCoro::Task<QStringList> sessionWindowIds() override {
    const QStringList ids = windowIds;  // co_return of a member would move it away
    co_return ids;
  }
  QCoro::Task<QStringList> featureWindowIds(PluginType type) override {
    const QStringList ids = type == PluginType::desktop ? desktopIds : watchIds;
    co_return ids;
  }
  QCoro::Task<> showMainWindow() override {
    calls << u"show main"_s;
    co_return;
  }
  QCoro::Task<> showSubWindow(qint64 windowId) override {
    calls << u"show "_s + QString::number(windowId);
    co_return;
  }
  QCoro::Task<> sendToSubWindow(QString windowId, QString method, QCborMap) override {
    calls << u"send "_s + windowId + u" "_s + method;
    co_return;
  }
  QCoro::Task<> showAlreadyWindows() override {
    calls << u"showAlreadyWindows"_s;
    co_return;
  }
  void setMainWindowAlwaysOnTop(bool on) override { calls << u"onTop "_s + (on ? u"true"_s : u"false"_s); }
  void initSeamless() override { calls << u"initSeamless"_s; }
  void clearCurrentSeamlessmark() override { calls << u"clearSeamlessmark"_s; }
  QCoro::Task<> startQuickRemoteSeamless(QString remoteId, QString key, QString account) override {
    calls << u"seamless "_s + remoteId + u" "_s + key + u" "_s + account;
    co_return;
  }
  void trackEvent(const QString& page, const QString& action) override { calls << u"track "_s + page + u" "_s + action; }
  QCoro::Task<> reportRemoteScreenSize() override {
    calls << u"reportScreen"_s;
    co_return;
  }
  QCoro::Task<> showUpgradeRemindDialog() override {
    calls << u"upgradeRemind"_s;
    co_return;
  }
  bool serviceConnected() override { return true; }
  QString serviceConfig(const QString& key, const QString& section) override {
    return key == u"showupdatetip"_s && section == u"base"_s ? u"1"_s : QString();
  }
  void sendRemoteupdateResponse(qint64 index) override { calls << u"updateResponse "_s + QString::number(index); }
  bool shortcutLinkReady() override { return ready; }
};

class RecordingShortcutServices final : public FastcodeShortcutServices {
 public:
  QStringList calls;
  QString account;
  std::optional<bool> shortcutAnswer;  // none: the real shell helper

  QCoro::Task<bool> createShortcut(QString path, QString target, QString dir, QString arguments,
                                   QString icon) override {
    calls << u"shortcut "_s + path;
    if (shortcutAnswer) co_return *shortcutAnswer;
    auto creating = FastcodeShortcutServices::createShortcut(path, target, dir, arguments, icon);
    co_return co_await std::move(creating);
  }
  QString currentAccountName() override { return account; }
  QCoro::Task<> openPluginConnectPage(QString fastcode, PluginType type, QString visitCode) override {
    calls << u"open "_s + fastcode + u" "_s + toString(type) + u" code="_s + visitCode;
    co_return;
  }
  QString savedVerifyCode(const QString& name, const QString& fastcode) override {
    return name == u"acc"_s && fastcode == u"123456789"_s ? u"v1"_s : QString();
  }
  void showLoginGuideDialog() override { calls << u"loginGuide"_s; }
  void showMainWindow() override { calls << u"show main"_s; }
};

class NativeChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    NativeHelper::resetForTest();
    NativeHelperServices::install(services);
    FastcodeShortcutServices::install(shortcuts);
  }
  void TearDown() override {
    NativeHelperServices::install(nullptr);
    FastcodeShortcutServices::install(nullptr);
    NativeHelper::resetForTest();
    VnLogger::setImpl(nullptr);
  }

  vn::test::RecordingLogger log;
  std::shared_ptr<RecordingNativeServices> services = std::make_shared<RecordingNativeServices>();
  std::shared_ptr<RecordingShortcutServices> shortcuts = std::make_shared<RecordingShortcutServices>();
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scopedClock{clock};
};
