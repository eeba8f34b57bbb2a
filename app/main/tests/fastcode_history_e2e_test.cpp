// The main window's "fastcodeCtrlHistory", sent from a session window with vn-win-ctl, recorded
// in the fast-code history of the signed-in account.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include "account_services.h"
#include "await_task.h"
#include "fastcode_record.h"
#include "home_history_startup.h"
#include "home_view_model.h"
#include "local_mgr.h"
#include "secret_protector.h"
#include "main_engine_e2e_fixture.h"
#include "plugin_store_services.h"
#include "provider_scope.h"

using namespace Qt::Literals::StringLiterals;

TEST_F(MainEngineE2eTest, FastcodeCtrlHistoryRecordsTheControlForTheSignedInAccount) {
  ProviderScope scope({ProviderEntry::of<HomeViewModel>(u"HomeViewModel"_s)});
  vn::app::installHomeHistoryServices();
  QTemporaryDir localDir;
  SecretProtector::setKeyFilePath(localDir.filePath(u"key/secret.key"_s));
  auto local = std::make_shared<LocalMgr>();
  local->setFilePathSource([&localDir]() -> std::optional<QString> { return localDir.filePath(u"fsCodeData/config"_s); });
  LocalMgr::install(local);
  struct ResetLocalList {
    ~ResetLocalList() { LocalMgr::install(nullptr); }
  } resetLocalList;
  QHash<QString, QString> config;
  FastcodeRecord::setSources([&config](const QString& key, const QString& section) { return config.value(section + u'/' + key); },
                             [](const QString& text) { return text; });
  FastcodeRecord::setWriteSources(
      [&config](const QString& key, const QString& section, const QString& value) {
        config.insert(section + u'/' + key, value);
        return true;
      },
      [](const QString& clear) -> QString { return u"enc("_s + clear + u")"_s; }, [] { return u"alice"_s; });

  const QString sub = QString::number(openSubWindow());
  const CtlResult recorded = ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"fastcodeCtrlHistory"_s,
                                  uR"({"fastCode":"123456789","pluginType":0,"visitCode":"ab12"})"_s});
  EXPECT_EQ(recorded.exitCode, 0) << recorded.err.toStdString();
  EXPECT_EQ(recorded.out, u"true"_s);
  const QJsonArray list =
      QJsonDocument::fromJson(QByteArray::fromBase64(config.value(u"history_record_info/alice"_s).toLatin1())).array();
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list.at(0).toObject().value("sFastCode"_L1).toString(), u"123456789"_s);
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromBase64(config.value(u"fastcode_info_record/123456789"_s).toLatin1()))
                .object()
                .value("sVerifyCode"_L1)
                .toString(),
            u"enc(ab12)"_s);
  // The code also lands in the local list, protected on disk.
  vn::test::awaitTask(LocalMgr::share().readFsFromFile());
  EXPECT_EQ(LocalMgr::share().getCheckCode(u"123456789"_s), u"ab12"_s);
  EXPECT_EQ(ProviderScope::read<HomeViewModel>().fcHistoryList.size(), 1);

  const CtlResult empty = ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"fastcodeCtrlHistory"_s,
                               uR"({"fastCode":"","pluginType":0,"visitCode":"ab12"})"_s});
  EXPECT_EQ(empty.out, u"false"_s);

  PluginStoreServices::install(nullptr);
  AccountServices::hooks().loadFastCodeHistory = {};
  FastcodeRecord::setSources({}, {});
  FastcodeRecord::setWriteSources({}, {}, {});
}
