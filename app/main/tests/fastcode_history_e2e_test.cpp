// The main window's "fastcodeCtrlHistory", sent from a session window with vn-win-ctl, recorded
// in the fast-code history of the signed-in account.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "account_services.h"
#include "fastcode_record.h"
#include "home_history_startup.h"
#include "home_view_model.h"
#include "local_mgr.h"
#include "main_engine_e2e_fixture.h"
#include "plugin_store_services.h"
#include "provider_scope.h"

using namespace Qt::Literals::StringLiterals;

TEST_F(MainEngineE2eTest, FastcodeCtrlHistoryRecordsTheControlForTheSignedInAccount) {
  ProviderScope scope({ProviderEntry::of<HomeViewModel>(u"HomeViewModel"_s)});
  vn::app::installHomeHistoryServices();
  LocalMgr::install(nullptr);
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
  EXPECT_EQ(LocalMgr::share().calls(), QStringList{u"updateCheckCode 123456789 ab12"_s});
  EXPECT_EQ(ProviderScope::read<HomeViewModel>().fcHistoryList.size(), 1);

  const CtlResult empty = ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"fastcodeCtrlHistory"_s,
                               uR"({"fastCode":"","pluginType":0,"visitCode":"ab12"})"_s});
  EXPECT_EQ(empty.out, u"false"_s);

  PluginStoreServices::install(nullptr);
  AccountServices::hooks().loadFastCodeHistory = {};
  FastcodeRecord::setSources({}, {});
  FastcodeRecord::setWriteSources({}, {}, {});
}
