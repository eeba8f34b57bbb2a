// The switch against the stand-in local service (its RPC library loaded in this process) and the
// shell helper's stand-in native side, which starts the native UI shell's stand-in.

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>

#include <optional>

#include "await_task.h"
#include "main_client_e2e.h"
#include "shell_helper_standin.h"
#include "switch_version_fixture.h"
#include "switch_version_view_model.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

// What the service's log keeps of a secret value.
QString digest(const QString& text) {
  return u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

class SwitchVersionServiceE2eTest : public SwitchVersionFixture {
 protected:
  // One service and link for the suite: the link does not come up twice in one process.
  static void SetUpTestSuite() { service = vn::service_e2e::startServiceWithMainClient(); }
  static void TearDownTestSuite() {
    if (service != nullptr) vn::service_e2e::stopServiceWithMainClient(service);
  }
  void SetUp() override {
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(vn::test::waitUntil([] { return VNRpcclientMgr::share().isConnect(); }));
    logMark = service->requests().size();
    shellMark = shellLines();
    qputenv("VN_UI_SHELL_PROGRAM", QByteArray(VN_UI_SHELL_PATH));
    vn::plugins::shell_helper::install();
    // The real service writes, switch request, download request and shell start.
    const SwitchVersionServices real = [] {
      SwitchVersionServices::reset();
      return SwitchVersionServices::hooks();
    }();
    SwitchVersionFixture::SetUp();
    SwitchVersionServices& hooks = SwitchVersionServices::hooks();
    hooks.writeConfig = real.writeConfig;
    hooks.serviceSwitchVersion = real.serviceSwitchVersion;
    hooks.downloadBinaryFile = real.downloadBinaryFile;
    hooks.startUiShell = real.startUiShell;
    model.emplace();
  }
  void TearDown() override {
    model.reset();
    vn::plugins::shell_helper::uninstall();
    qunsetenv("VN_UI_SHELL_PROGRAM");
    SwitchVersionFixture::TearDown();
  }
  QStringList calls(const QString& fn) const {
    QStringList found;
    const QList<QJsonObject> lines = service->requests();
    for (const QJsonObject& line : lines.mid(logMark)) {
      if (line.value("fn"_L1).toString() != fn) continue;
      QStringList args;
      for (const QJsonValue& arg : line.value("args"_L1).toArray()) args << arg.toVariant().toString();
      found << args.join(u'|');
    }
    return found;
  }
  static int shellLines() {
    return vn::service_e2e::readJsonLines(vn::service_e2e::runtimeDir() + u"/uishell-standin.jsonl"_s).size();
  }
  int shellStarts() const { return shellLines() - shellMark; }

  static inline ServiceRun* service = nullptr;
  qsizetype logMark = 0;
  int shellMark = 0;
  std::optional<SwitchVersionViewModel> model;  // made once the link is up, so it listens on it
};

TEST_F(SwitchVersionServiceE2eTest, ADownloadTheServiceReportsSwitchesWithTheHandOver) {
  const QJsonArray posts{QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1255}, {u"items"_s, QJsonArray{0, 7}}},
                         QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1099}, {u"items"_s, QJsonArray{0, 7}}}};
  ASSERT_TRUE(service->command({{u"cmd"_s, u"on_call"_s}, {u"fn"_s, u"download_binary_file"_s}, {u"posts"_s, posts}})
                  .value("ok"_L1).toBool());
  vn::test::awaitTask(model->switchToOldVersion());
  EXPECT_EQ(calls(u"download_binary_file"_s), QStringList{u"PexaUIShell.exe|16.8.0.34766|pexaui|false"_s});
  ASSERT_TRUE(vn::test::waitUntil([&] { return model->progress() == 100; }));
  EXPECT_TRUE(Global::isExitApp().value());
  clock->advance(500);
  ASSERT_TRUE(vn::test::waitUntil([&] { return steps.contains(u"exit keeping service"_s); }));

  const QStringList base = calls(u"set_config"_s);
  EXPECT_EQ(base, (QStringList{u"base|login_type|1"_s, u"base|access_token|"_s + digest(u"E(at)"_s),
                               u"base|refresh_token|"_s + digest(u"E(rt)"_s),
                               u"base|expire_time|2592000"_s, u"base|last_account|alice"_s,
                               u"base|auto_account|alice"_s, u"base|autologin|1"_s}))
      << "in order, secrets as the service log keeps them";
  EXPECT_EQ(calls(u"switch_version"_s).size(), 1);
  EXPECT_TRUE(vn::test::waitUntil([&] { return shellStarts() == 1; }));
  EXPECT_FALSE(calls(u"stop_service"_s).size() > 0) << "the service keeps running";
}

TEST_F(SwitchVersionServiceE2eTest, ADisconnectedServiceStopsTheSwitchAndKeepsTheApp) {
  service->command({{u"cmd"_s, u"refuse"_s}, {u"on"_s, true}, {u"mode"_s, u"close"_s}});
  service->command({{u"cmd"_s, u"drop"_s}});
  ASSERT_TRUE(vn::test::waitUntil([] { return !VNRpcclientMgr::share().isConnect(); }));
  model->switchVersionAndExitApp();
  clock->advance(500);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !log.matching(u"[switchVersion] switch failed: "_s).isEmpty(); }));
  EXPECT_FALSE(Global::isExitApp().value());
  EXPECT_TRUE(calls(u"set_config"_s).isEmpty());
  EXPECT_TRUE(calls(u"switch_version"_s).isEmpty());
  EXPECT_EQ(shellStarts(), 0);
  EXPECT_FALSE(steps.contains(u"exit keeping service"_s));

  // The link comes back for whatever runs next.
  service->command({{u"cmd"_s, u"refuse"_s}, {u"on"_s, false}});
  EXPECT_TRUE(vn::test::waitUntil([] { return VNRpcclientMgr::share().isConnect(); }));
}

}  // namespace
