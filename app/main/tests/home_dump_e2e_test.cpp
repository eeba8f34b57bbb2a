// The main window's home dump seam, asked from outside with vn-win-ctl.
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "client_connect_view_model.h"
#include "home_view_model.h"
#include "main_engine_e2e_fixture.h"
#include "main_window_test_seam.h"
#include "provider_scope.h"

using namespace Qt::Literals::StringLiterals;

TEST_F(MainEngineE2eTest, HomeDumpAnswersBothViewModelsFields) {
  ProviderScope scope({ProviderEntry::of<HomeViewModel>(u"HomeViewModel"_s),
                       ProviderEntry::of<ClientConnectViewModel>(u"ClientConnectViewModel"_s)});
  vn::app::MainWindowTestSeam::registerHomeDumpIfEnabled();
  ProviderScope::read<ClientConnectViewModel>().retryCountDown(u"12"_s);
  const CtlResult dump = ctl({u"invoke"_s, u"0"_s, u"testSeamHomeDump"_s, u"{}"_s});
  ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
  const QJsonObject answer = QJsonDocument::fromJson(dump.out.toUtf8()).object();
  const QJsonObject home = answer.value(u"home"_s).toObject();
  EXPECT_EQ(home.value(u"pluginType"_s).toString(), u"desktop"_s);
  EXPECT_EQ(home.value(u"viCode"_s).toString(), u"------"_s);
  EXPECT_TRUE(home.value(u"enableAssistance"_s).toBool());
  const QJsonObject connect = answer.value(u"clientConnect"_s).toObject();
  EXPECT_EQ(connect.value(u"rpcStatus"_s).toString(), u"RpcConnectStatus.failed"_s);
  EXPECT_EQ(connect.value(u"retryCountdown"_s).toInt(), 12);
  EXPECT_TRUE(connect.value(u"showRetryCountdown"_s).toBool());
}
