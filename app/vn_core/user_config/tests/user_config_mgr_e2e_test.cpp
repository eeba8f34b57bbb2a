#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include "app_main_windows_listener_manager.h"
#include "common_module_config.h"
#include "config_module.h"
#include "manual_time_source.h"
#include "standin_call_log.h"
#include "time_source.h"
#include "user_config_e2e_fixture.h"
#include "user_config_window_handlers.h"
#include "vn_config_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a common module with at most two items set. An item left as nullopt is absent from the
// JSON rather than written as null, so commonWith(true) yields just hideDesktopWallpaper.
std::shared_ptr<CommonModuleConfig> commonWith(std::optional<bool> hideWallpaper,
                                               std::optional<bool> showLocalHidden = std::nullopt) {
  auto config = std::make_shared<CommonModuleConfig>();
  config->hideDesktopWallpaper = hideWallpaper;
  config->isShowLocalHiddenFile = showLocalHidden;
  return config;
}

}  // namespace

TEST_F(UserConfigE2eTest, AWriteIsTheHashedJsonByteForByteAndTheStandinAcceptsItsSignature) {
  ASSERT_TRUE(await(VNConfigMgr::share().setConfig({ConfigModule(commonWith(true, false))})));

  // The hash covers these exact bytes, so key order and the lack of spaces matter.
  // isShowLocalHiddenFile comes first because the module writes it first, not because of the order
  // in which commonWith assigns the items.
  const QByteArray expected =
      R"({"configurations":[{"type":"user","module":"common","config_data":{"isShowLocalHiddenFile":false,"hideDesktopWallpaper":true}}]})";
  const auto checks = writeChecks();
  ASSERT_EQ(checks.size(), 1);
  EXPECT_EQ(checks[0].value(u"contentHash"_s).toString(), md5Hex(expected));
  EXPECT_EQ(checks[0].value(u"signature"_s).toString(), u"valid"_s);
  const auto posts = configCalls(u"POST"_s);
  ASSERT_EQ(posts.size(), 1);
  const QJsonObject headers = posts[0].value(u"headers"_s).toObject();
  EXPECT_EQ(headers.value(u"content-type"_s).toString(), u"application/json"_s);
  EXPECT_TRUE(QRegularExpression(u"^[0-9]+$"_s).match(headers.value(u"x-ca-timestamp"_s).toString()).hasMatch());
  EXPECT_TRUE(QRegularExpression(u"^[a-z0-9]{16}$"_s).match(headers.value(u"x-ca-nonce"_s).toString()).hasMatch());
  EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{64}$"_s).match(headers.value(u"x-ca-signature"_s).toString()).hasMatch());

  // What was written reads back.
  const auto payload = await(VNConfigMgr::share().loadConfig({ModuleName::common}));
  ASSERT_TRUE(payload.has_value());
  ASSERT_EQ(payload->configurations.size(), 1);
  const auto* common = payload->configurations[0].configAs<CommonModuleConfig>();
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(common->hideDesktopWallpaper, true);
  EXPECT_EQ(common->isShowLocalHiddenFile, false);
  const auto gets = configCalls(u"GET"_s);
  ASSERT_EQ(gets.size(), 1);
  EXPECT_EQ(gets[0].value(u"query"_s).toString(), u"type=user&modules=common"_s);
  // Reads go out unsigned. A missing key gives an undefined QJsonValue, so this proves that the
  // header is absent and not merely empty.
  EXPECT_TRUE(gets[0].value(u"headers"_s).toObject().value(u"x-ca-signature"_s).isUndefined());
}

TEST_F(UserConfigE2eTest, TwoWritesInOneSecondDifferInNonceAndSignature) {
  // Holding the clock still gives both writes the timestamp 1734400000, which is 1734400000000 ms
  // in seconds. Without it the two writes could fall into different seconds, and the signatures
  // would differ for that reason alone.
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>(1'734'400'000'000);
  vn::toolkit::ScopedTimeSource fixed(clock);
  const QList<ConfigModule> modules{ConfigModule(commonWith(false))};
  ASSERT_TRUE(await(VNConfigMgr::share().setConfig(modules)));
  ASSERT_TRUE(await(VNConfigMgr::share().setConfig(modules)));
  const auto posts = configCalls(u"POST"_s);
  ASSERT_EQ(posts.size(), 2);
  const QJsonObject a = posts[0].value(u"headers"_s).toObject();
  const QJsonObject b = posts[1].value(u"headers"_s).toObject();
  EXPECT_EQ(a.value(u"x-ca-timestamp"_s), QJsonValue(u"1734400000"_s));
  EXPECT_EQ(a.value(u"x-ca-timestamp"_s), b.value(u"x-ca-timestamp"_s));
  // Equal bodies and equal timestamps leave the nonce as the one signed input that can make the
  // signatures differ.
  EXPECT_EQ(posts[0].value(u"body"_s), posts[1].value(u"body"_s));
  EXPECT_NE(a.value(u"x-ca-nonce"_s), b.value(u"x-ca-nonce"_s));
  EXPECT_NE(a.value(u"x-ca-signature"_s), b.value(u"x-ca-signature"_s));
  for (const QJsonObject& check : writeChecks()) EXPECT_EQ(check.value(u"signature"_s), QJsonValue(u"valid"_s));
}

TEST_F(UserConfigE2eTest, AWriteSignedWithAnotherKeyIsRefusedAndStoresNothing) {
  // A first write with the agreed key stores true. The refused write below carries false, so the
  // final load can tell which of the two was kept.
  ASSERT_TRUE(await(VNConfigMgr::share().setConfig({ConfigModule(commonWith(true))})));
  QTemporaryDir dir;
  const QString settings = dir.filePath(u"install-settings.ini"_s);
  {
    // The inner block destroys the QFile, which flushes and closes it, before the settings path is
    // handed to the code that reads it.
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[user_config]\nsigning_key=notTheAgreedKy\n");
  }
  // The variable covers just this one write and is removed before the expectations, because a
  // failing ASSERT returns early and would leave the wrong key in place for later tests. The key
  // must be looked up at write time for this to work, since the same process has already signed
  // one write with the other key.
  qputenv("VN_INSTALL_SETTINGS", QFile::encodeName(settings));
  const bool stored = await(VNConfigMgr::share().setConfig({ConfigModule(commonWith(false))}));
  qunsetenv("VN_INSTALL_SETTINGS");
  EXPECT_FALSE(stored);
  const auto checks = writeChecks();
  ASSERT_EQ(checks.size(), 2);
  EXPECT_EQ(checks[1].value(u"signature"_s).toString(), u"signature/invalid"_s);

  const auto payload = await(VNConfigMgr::share().loadConfig({ModuleName::common}));
  ASSERT_TRUE(payload && payload->configurations.size() == 1);
  EXPECT_EQ(payload->configurations[0].configAs<CommonModuleConfig>()->hideDesktopWallpaper, true);
}

TEST_F(UserConfigE2eTest, ALoadGivesNoneForEveryAnswerButA200MapOfKnownModules) {
  // Each row is one answer from the back end, and payload says whether loadConfig returns a value.
  // Status and shape both count: 200 with an empty map is a payload, but 201 with a well-formed
  // one is not. In the "unsupported module" row the valid "common" item does not save the answer,
  // because "Common" fails the exact match.
  const struct {
    const char* name;
    int status;
    QJsonValue body;
    bool payload;
  } cases[] = {
      {"200 map", 200,
       QJsonObject{{u"configurations"_s,
                    QJsonArray{QJsonObject{{u"module"_s, u"remote-template"_s}}}}},
       true},
      {"200 without configurations", 200, QJsonObject{}, true},
      {"201 map", 201, QJsonObject{{u"configurations"_s, QJsonArray{}}}, false},
      {"500", 500, QJsonObject{{u"error"_s, u"server"_s}}, false},
      {"200 list", 200, QJsonArray{}, false},
      {"200 text", 200, u"not json"_s, false},
      {"unsupported module", 200,
       QJsonObject{{u"configurations"_s, QJsonArray{QJsonObject{{u"module"_s, u"common"_s}},
                                                    QJsonObject{{u"module"_s, u"Common"_s}}}}},
       false},
      {"item not a map", 200, QJsonObject{{u"configurations"_s, QJsonArray{1}}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The script holds for one call, so each load uses up its own row's answer and leaves nothing
    // behind for the next.
    scriptOnce(u"GET"_s, c.status, c.body);
    const auto payload =
        await(VNConfigMgr::share().loadConfig({ModuleName::remoteTemplate}, ConfigModuleType::remote));
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the trace above
    // names the row that failed.
    EXPECT_EQ(payload.has_value(), c.payload);
  }
  const auto gets = configCalls(u"GET"_s);
  ASSERT_FALSE(gets.isEmpty());
  EXPECT_EQ(gets[0].value(u"query"_s).toString(), u"type=remote&modules=remote-template"_s);

  // A template answered without "type" or "config_data" is the user's, with only its one default.
  scriptOnce(u"GET"_s, 200,
             QJsonObject{{u"configurations"_s, QJsonArray{QJsonObject{{u"module"_s, u"remote-template"_s}}}}});
  const auto payload = await(VNConfigMgr::share().loadConfig({ModuleName::remoteTemplate}));
  ASSERT_TRUE(payload && payload->configurations.size() == 1);
  EXPECT_EQ(payload->configurations[0].type(), ConfigModuleType::user);
  // An item that was never answered shows up here because the template class supplies
  // enableScreenFlowRemotedMouse = true itself; its other items stay absent.
  EXPECT_EQ(payload->configurations[0].configData().toJson(),
            QCborMap({{u"enableScreenFlowRemotedMouse"_s, true}}));
}

TEST_F(UserConfigE2eTest, ItemWritesKeepTheCommonModuleOnlyWhenTheBackEndTookThem) {
  ASSERT_TRUE(await(VNConfigMgr::share().setConfig({ConfigModule(commonWith(true))})));
  VNUserConfigMgr& manager = VNUserConfigMgr::share();
  auto listener = std::make_shared<RecordingUserConfigListener>();
  manager.addListener(listener);
  // The same listener is added twice on purpose. The load below leaves a single "common" entry in
  // changes, so a duplicate registration must not be told twice.
  manager.addListener(listener);
  const auto loaded = await(manager.loadCommonModuleConfig());
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->hideDesktopWallpaper, true);
  EXPECT_EQ(listener->changes, QStringList{u"common"_s});
  EXPECT_EQ(manager.userId(), std::optional<QString>(u"u-1"_s));

  // The refused item write must leave the kept copy as it was. Comparing the whole JSON also
  // catches showClientApplicationList being left behind as an extra key.
  scriptOnce(u"POST"_s, 500, QJsonObject{{u"error"_s, u"server"_s}});
  EXPECT_FALSE(await(manager.setShowClientApplicationList(true)));
  ASSERT_TRUE(manager.commonConfig().has_value());
  EXPECT_EQ(manager.commonConfig()->toJson(), QCborMap({{u"hideDesktopWallpaper"_s, true}}));

  // The script is used up, so the same call now succeeds and the item enters the kept copy. The
  // second setter builds on that copy, which is why all three items are present afterwards.
  EXPECT_TRUE(await(manager.setShowClientApplicationList(true)));
  EXPECT_TRUE(await(manager.setHasEverEnabledFncMapping()));
  EXPECT_EQ(manager.commonConfig()->showClientApplicationList, true);
  EXPECT_EQ(manager.commonConfig()->hasEverEnabledFncMapping, true);
  EXPECT_EQ(manager.commonConfig()->hideDesktopWallpaper, true);
  EXPECT_EQ(listener->changes, QStringList{u"common"_s}) << "item writes tell nobody";
  const auto checks = writeChecks();
  ASSERT_FALSE(checks.isEmpty());
  // An item write sends the complete common module, not just the changed item. The last body
  // therefore carries the loaded hideDesktopWallpaper along with both new items, in the module's
  // own key order.
  const QByteArray lastBody =
      R"({"configurations":[{"type":"user","module":"common","config_data":{"hideDesktopWallpaper":true,"showClientApplicationList":true,"hasEverEnabledFncMapping":true}}]})";
  EXPECT_EQ(checks.last().value(u"contentHash"_s).toString(), md5Hex(lastBody));

  // A failed load clears the kept module and still tells the listeners.
  scriptOnce(u"GET"_s, 500, QJsonObject{});
  // A direct load that fails drops the kept copy, whereas a failed reload after a push keeps it.
  // Listeners are told here as well, which gives the second "common" entry.
  EXPECT_FALSE(await(manager.loadCommonModuleConfig()).has_value());
  EXPECT_FALSE(manager.commonConfig().has_value());
  EXPECT_EQ(listener->changes, (QStringList{u"common"_s, u"common"_s}));
}

TEST_F(UserConfigE2eTest, SubWindowsReadAndWriteThroughTheMainWindowsHandlers) {
  AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
  // The handler table is shared by the process. It is emptied before registering and again at the
  // end, so that handlers do not carry over between tests.
  table.clear();
  registerUserConfigHandlers();
  const auto send = [&](const QString& method, const QCborMap& request) {
    return await(table.dispatchMessage(method, request, u"notConfig"_s));
  };
  // Modules cross the window boundary as JSON text inside a CBOR map, and the replies are text
  // too: "true", "false" or "null" as strings, not CBOR booleans or null.
  const QString modules =
      uR"([{"type":"user","module":"common","config_data":{"autoeprivacyscreen":true}}])"_s;
  EXPECT_EQ(send(u"saveUserConfig"_s, {{u"modules"_s, modules}}), QCborValue(u"true"_s));
  EXPECT_EQ(send(u"getUserConfig"_s, {{u"type"_s, u"user"_s}, {u"modules"_s, u"common"_s}}),
            QCborValue(uR"({"configurations":[{"type":"user","module":"common","config_data":{"autoeprivacyscreen":true}}]})"_s));

  // Modules are named by member name in any letter case; an empty or unknown one is common.
  for (const QString& named : {u"Common"_s, QString(), u"nope"_s}) {
    EXPECT_EQ(send(u"getUserConfig"_s, {{u"type"_s, u"user"_s}, {u"modules"_s, named}}),
              QCborValue(uR"({"configurations":[{"type":"user","module":"common","config_data":{"autoeprivacyscreen":true}}]})"_s));
  }

  // Clearing the log here makes the emptiness check below cover the bad requests alone; the saves
  // and reads above have already filled it.
  standin().clearLog();
  // Bad requests answer the neutral texts and reach no back end.
  for (const QCborMap& bad : {QCborMap{{u"modules"_s, u"{"_s}}, QCborMap{{u"modules"_s, u"[1]"_s}},
                              QCborMap{{u"modules"_s, uR"([{"module":"nope"}])"_s}}, QCborMap{}}) {
    // The four requests fail at different depths: text that does not parse, a list item that is
    // not a map, an unknown module name and no "modules" key. Saving is strict about the name,
    // while the reads above fall back to common.
    EXPECT_EQ(send(u"saveUserConfig"_s, bad), QCborValue(u"false"_s));
  }
  EXPECT_TRUE(standin().calls().isEmpty());

  scriptOnce(u"GET"_s, 500, QJsonObject{});
  EXPECT_EQ(send(u"getUserConfig"_s, {{u"modules"_s, u"common"_s}}), QCborValue(u"null"_s));
  table.clear();
}

TEST_F(UserConfigE2eTest, VerificationCallsEndInTheirNeutralResults) {
  VNConfigMgr& manager = VNConfigMgr::share();
  // Each script is bound to a path and to one use, so the answers must be set up immediately
  // before the call they are meant for.
  standin().script({{u"path"_s, u"/users/verify/send-code"_s}, {u"times"_s, 1},
                    {u"body"_s, QJsonObject{{u"sent"_s, true}}}});
  const auto sent = await(manager.verifyContactSendCode(u"sum"_s, u"mobile"_s, u"138"_s, u"17"_s));
  // The result is either the answered map or a VerifyError. The ASSERT comes first because
  // std::get throws when the variant holds the other type.
  ASSERT_TRUE(std::holds_alternative<QCborMap>(sent));
  EXPECT_EQ(std::get<QCborMap>(sent).value(u"sent"_s), QCborValue(true));

  standin().script({{u"path"_s, u"/users/verify/send-code"_s}, {u"times"_s, 1}, {u"status"_s, 400},
                    {u"body"_s, QJsonObject{{u"error"_s, u"verify/code_error"_s}}}});
  const auto refused = await(manager.verifyContactSendCode(u"sum"_s, u"mobile"_s, u"138"_s, u"17"_s));
  ASSERT_TRUE(std::holds_alternative<VerifyError>(refused));
  // The description is taken from the "error" text in the body of the 400 answer.
  EXPECT_EQ(std::get<VerifyError>(refused).desc(), u"verify/code_error"_s);

  standin().script({{u"path"_s, u"/users/verify/check-code"_s}, {u"times"_s, 1}, {u"status"_s, 204},
                    {u"body"_s, u""_s}});
  // An empty optional means the code was accepted; a value is the error. Reading has_value() as
  // success would turn the meaning round.
  EXPECT_FALSE(await(manager.verifyContactCheckCode(u"1234"_s, u"email"_s, u"a@b"_s)).has_value());
  // A 200 is not the acceptance.
  standin().script({{u"path"_s, u"/users/verify/check-code"_s}, {u"times"_s, 1}, {u"status"_s, 200},
                    {u"body"_s, QJsonObject{}}});
  const auto notAccepted = await(manager.verifyContactCheckCode(u"1234"_s, u"email"_s, u"a@b"_s));
  ASSERT_TRUE(notAccepted.has_value());
  EXPECT_EQ(notAccepted->response->statusCode, 200);

  standin().script({{u"path"_s, u"/password/verification"_s}, {u"times"_s, 1}, {u"status"_s, 200},
                    {u"body"_s, QJsonObject{{u"verified"_s, true}}}});
  EXPECT_TRUE(await(manager.verifyLoginPassword(u"acc"_s, u"s3cret"_s)));
  standin().script({{u"path"_s, u"/password/verification"_s}, {u"times"_s, 1}, {u"status"_s, 401}});
  EXPECT_FALSE(await(manager.verifyLoginPassword(u"acc"_s, u"s3cret"_s)));
  // Only the digest of the password travels.
  const QString md5 = md5Hex("s3cret");
  // Without this flag the loop would pass even if no call to the path had been logged.
  bool seen = false;
  for (const QJsonObject& call : standin().calls()) {
    if (call.value(u"path"_s).toString() != u"/password/verification"_s) continue;
    seen = true;
    const QString body = call.value(u"body"_s).toString();
    EXPECT_FALSE(body.contains(u"s3cret"_s));
    EXPECT_TRUE(body.contains(vn::backend::StandinCallLog::secretDigest(md5)));
  }
  EXPECT_TRUE(seen);
}
