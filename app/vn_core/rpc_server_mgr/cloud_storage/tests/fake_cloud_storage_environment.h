#pragma once

#include <QtCore/QMap>
#include <QtCore/QStringList>

#include "cloud_storage_environment.h"

namespace vn::test {

// The rest of the app as the cloud storage process sees it, every call kept.
class FakeCloudStorageEnvironment final : public ICloudStorageEnvironment {
 public:
  bool isConnect() override { return connected; }
  QString getConfig(const QString& key, const QString& section, const QString& def) override {
    return config.value(section + u'/' + key, def);
  }
  void setConfig(const QString& key, const QString& section, const QString& value) override {
    config.insert(section + u'/' + key, value);
    configWrites << section + u'/' + key + u'=' + value;
  }
  void downloadBinaryFile(const QString& file, const QString& version, const QString& folder, bool flag) override {
    calls << QStringLiteral("download %1 %2 %3 %4").arg(file, version, folder).arg(flag);
  }
  bool sendOpenClientCloudDiskResponse(int index, int result) override {
    calls << QStringLiteral("response %1 %2").arg(index).arg(result);
    return true;
  }
  int mainClientIndex() override { return 2; }
  QString loginRemoteId() override { return QStringLiteral("77"); }
  QString loginName() override { return QStringLiteral("pc-1"); }
  QString clientId() override { return QStringLiteral("cid-9"); }
  QCoro::Task<QString> windowClientId() override { co_return QStringLiteral("cid-9"); }
  QString userAgent() override { return QStringLiteral("VornicTest/1.0"); }
  QString cloudfilesLoginUrl() override { return QStringLiteral("https://dav.example/"); }
  QCoro::Task<bool> singleStatusConnectCheck() override { co_return singlePointAllowed; }
  QCoro::Task<bool> moveCloudCache(const QString& oldPath, const QString& newPath, const QString&) override {
    calls << QStringLiteral("move %1 %2").arg(oldPath, newPath);
    if (moveAction) moveAction(oldPath, newPath);
    co_return moveResult;
  }
  void openNoticeWindow(const QString& name, const QString& rootType, const QVariantMap& data) override {
    // By the names the notice creator reads.
    calls << QStringLiteral("notice %1 %2 clientIdx=%3 index=%4 cloudDiskDriveName=%5")
                 .arg(name, rootType, data.value(QStringLiteral("clientIdx")).toString(),
                      data.value(QStringLiteral("index")).toString(),
                      data.value(QStringLiteral("cloudDiskDriveName")).toString());
  }
  void openSubWindow(const QString& name, const QString& rootType, bool show) override {
    calls << QStringLiteral("window %1 %2 %3").arg(name, rootType).arg(show);
  }
  void showGuideDialog(const QString& url, int width, int height) override {
    calls << QStringLiteral("dialog '%1' %2x%3").arg(url).arg(width).arg(height);
  }
  void closeGuideDialog() override { calls << QStringLiteral("close dialog"); }
  QString localAppDataFolder() override { return localAppData; }
  QString helperProgram() override { return helper; }
  QString helperWorkingDir() override { return helperDir; }
  QString driverFilePath() override { return driverFile; }

  bool connected = true;
  bool singlePointAllowed = true;
  bool moveResult = true;
  std::function<void(const QString&, const QString&)> moveAction;
  QMap<QString, QString> config;
  QStringList configWrites;
  QStringList calls;
  QString localAppData, helper, helperDir, driverFile;
};

}  // namespace vn::test
