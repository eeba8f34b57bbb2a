#include "passless_test_fixture.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <dlfcn.h>

#include <atomic>
#include <thread>

namespace passless_bridge::test {

namespace {

const QString kNotLoaded = u"INVALID_STATE/SDK not loaded"_s;
const QString kPostNotLoaded = u"INVALID_STATE/SDK not loaded or invalid arguments"_s;

QByteArray digest(const QByteArray& text) {
  return "sha256:" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

// The stand-in's log lines of one function.
QList<QJsonObject> sdkCalls(const QString& fn) {
  QFile file(vn::standin::runtimeDir() + u"/vn-passless-sdk-standin.jsonl"_s);
  QList<QJsonObject> calls;
  if (file.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"fn"_s).toString() == fn) {
        calls.append(call);
      }
    }
  }
  return calls;
}

}  // namespace

TEST_F(PasslessBridgeTest, InitializeChecksItsArgumentAndLoadsTheLibraryOnceItIsThere) {
  start();
  EXPECT_EQ(errorOf(u"initialize"_s, QVariantMap{{u"a"_s, 1}}), u"INVALID_ARGS/Invalid config"_s);
  EXPECT_EQ(errorOf(u"initialize"_s), u"INVALID_ARGS/Invalid config"_s);
  EXPECT_EQ(errorOf(u"initialize"_s, 5), u"INVALID_ARGS/Invalid config"_s);
  EXPECT_EQ(errorOf(u"initialize"_s, u"{}"_s), kNotLoaded);

  install();
  EXPECT_EQ(call(u"initialize"_s, u"{\"app\":1}"_s), QVariant(qint64(0)));
  ASSERT_EQ(sdkControl(R"({"cmd":"script","initialize":42})"), QByteArray(R"({"ok":true})"));
  EXPECT_EQ(call(u"initialize"_s, u"{\"app\":2}"_s), QVariant(qint64(42)));

  const QJsonObject last = sdkCalls(u"LocalAuthSDK_Initialize"_s).last();
  EXPECT_EQ(last.value(u"args"_s).toArray(), QJsonArray{QString::fromLatin1(digest("{\"app\":2}"))});
  EXPECT_EQ(last.value(u"ret"_s).toInt(), 42);
  EXPECT_EQ(sdkCalls(u"LocalAuthSDK_RegisterCallback"_s).size(), 2);
  EXPECT_FALSE(sdkLog().contains("app")) << "configuration written in the clear";
  EXPECT_THROW(call(u"Initialize"_s, u"{}"_s), vn::toolkit::MissingPluginException);
}

TEST_F(PasslessBridgeTest, PostEventNeverLoadsAndChecksItsMap) {
  start();
  EXPECT_EQ(errorOf(u"postEvent"_s, QVariantMap{{u"eventId"_s, 1}, {u"payload"_s, u"{}"_s}}), kPostNotLoaded);
  install();
  EXPECT_EQ(errorOf(u"postEvent"_s, QVariantMap{{u"eventId"_s, 1}, {u"payload"_s, u"{}"_s}}), kPostNotLoaded);
  EXPECT_FALSE(sdkLog().contains("\"load\"")) << "postEvent loaded the library";

  call(u"initialize"_s, u"{}"_s);
  struct Case {
    QVariant arguments;
    QString error;
  };
  const Case cases[] = {
      {QVariantMap{{u"eventId"_s, 1}}, u"INVALID_ARGS/Missing eventId or payload"_s},
      {QVariantMap{{u"payload"_s, u"{}"_s}}, u"INVALID_ARGS/Missing eventId or payload"_s},
      {QVariantMap{{u"eventId"_s, u"1"_s}, {u"payload"_s, u"{}"_s}}, u"INVALID_ARGS/Invalid eventId or payload"_s},
      {QVariantMap{{u"eventId"_s, 1.5}, {u"payload"_s, u"{}"_s}}, u"INVALID_ARGS/Invalid eventId or payload"_s},
      {QVariantMap{{u"eventId"_s, qint64(1) << 40}, {u"payload"_s, u"{}"_s}}, u"INVALID_ARGS/Invalid eventId or payload"_s},
      {QVariantMap{{u"eventId"_s, 1}, {u"payload"_s, 7}}, u"INVALID_ARGS/Invalid eventId or payload"_s},
      {QVariantList{1, u"{}"_s}, kPostNotLoaded},
      {u"text"_s, kPostNotLoaded},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf(u"postEvent"_s, c.arguments), c.error) << c.arguments.toString().toStdString();
  }
  EXPECT_EQ(call(u"postEvent"_s, QVariantMap{{u"eventId"_s, 3}, {u"payload"_s, u"{\"k\":1}"_s}}), QVariant(qint64(1)));
  EXPECT_EQ(call(u"postEvent"_s, QVariantMap{{u"eventId"_s, -4}, {u"payload"_s, u""_s}}), QVariant(qint64(2)));
  EXPECT_EQ(sdkLog().count("LocalAuthSDK_PostEventAsync"), 2);
  EXPECT_TRUE(sdkLog().contains(digest("{\"k\":1}")));
}

TEST_F(PasslessBridgeTest, LibrariesThatFailTheChecksAreNotLoaded) {
  start();
  struct Case {
    const char* name;
    std::function<void()> put;
  };
  TestSigner stranger;
  const Case cases[] = {
      {"unsigned", [&] { install(Sdk::Full, false); }},
      {"altered after signing",
       [&] {
         install();
         QFile file(installedPath());
         ASSERT_TRUE(file.open(QIODevice::Append));
         file.write("x");
       }},
      {"signed by an unknown signer",
       [&] {
         install(Sdk::Full, false);
         ASSERT_TRUE(stranger.sign(installedPath()));
       }},
      {"without LocalAuthSDK_FreeString", [&] { install(Sdk::WithoutFreeString); }},
  };
  for (const Case& c : cases) {
    c.put();
    EXPECT_EQ(errorOf(u"initialize"_s, u"{}"_s), kNotLoaded) << c.name;
  }
  const QByteArray log = sdkLog();
  EXPECT_EQ(log.count("\"fn\":\"load\""), 1) << "only the build without FreeString is mapped, then dropped";
  EXPECT_FALSE(log.contains("LocalAuthSDK_Initialize"));
}

TEST_F(PasslessBridgeTest, CallbacksBecomeEventsForTheCurrentListener) {
  install();
  start();
  listen();
  ASSERT_EQ(call(u"initialize"_s, u"{}"_s), QVariant(qint64(0)));

  ASSERT_EQ(sdkControl(R"({"cmd":"callback","requestId":7,"resultJson":"{\"ok\":true}"})"), QByteArray(R"({"ok":true})"));
  ASSERT_TRUE(waitUntil([&] { return events.size() == 1; }));
  EXPECT_EQ(events[0], (QVariantMap{{u"requestId"_s, qint64(7)}, {u"resultJson"_s, u"{\"ok\":true}"_s}}));

  // 64-bit ids pass unchanged; a null text is dropped.
  sdkControl(R"({"cmd":"callback","requestId":1099511627776,"resultJson":"[]"})");
  sdkControl(R"({"cmd":"callback","requestId":9,"resultJson":null})");
  ASSERT_TRUE(waitUntil([&] { return events.size() == 2; }));
  settle();
  ASSERT_EQ(events.size(), 2);
  EXPECT_EQ(events[1].value(u"requestId"_s), QVariant(qint64(1) << 40));

  // Nobody listens: lost. A new listener gets the next ones.
  subscription->cancel();
  sdkControl(R"({"cmd":"callback","requestId":10,"resultJson":"lost"})");
  settle();
  events.clear();
  listen();
  sdkControl(R"({"cmd":"callback","requestId":11,"resultJson":"new"})");
  ASSERT_TRUE(waitUntil([&] { return events.size() == 1; }));
  settle();
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events[0].value(u"resultJson"_s), QVariant(u"new"_s));
}

TEST_F(PasslessBridgeTest, ShutdownAnswersTheLibrarysIntegerAndUnloads) {
  start();
  EXPECT_EQ(call(u"shutdown"_s), QVariant(qint64(-1)));
  install();
  call(u"initialize"_s, u"{}"_s);
  sdkControl(R"({"cmd":"script","shutdown":3})");
  EXPECT_EQ(call(u"shutdown"_s), QVariant(qint64(3)));
  EXPECT_EQ(errorOf(u"postEvent"_s, QVariantMap{{u"eventId"_s, 1}, {u"payload"_s, u"{}"_s}}), kPostNotLoaded);
  EXPECT_EQ(call(u"shutdown"_s), QVariant(qint64(-1)));
  // A later initialize loads it anew.
  EXPECT_EQ(call(u"initialize"_s, u"{}"_s), QVariant(qint64(0)));
}

TEST_F(PasslessBridgeTest, LateCallbacksAreDroppedAfterShutdownAndAfterTheEngine) {
  install();
  // The test keeps its own reference, so the library outlives the bridge's unload and can still
  // call back, as a library whose thread lags behind would.
  void* keep = ::dlopen(QFile::encodeName(installedPath()).constData(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(keep, nullptr) << ::dlerror();
  start();
  listen();
  call(u"initialize"_s, u"{}"_s);
  call(u"shutdown"_s);
  EXPECT_EQ(sdkControl(R"({"cmd":"callback","requestId":1,"resultJson":"late"})"), QByteArray(R"({"ok":true})"));
  settle();
  EXPECT_TRUE(events.isEmpty());

  // Callbacks keep coming from the library's thread while the engine shuts down.
  call(u"initialize"_s, u"{}"_s);
  std::atomic<bool> stop{false};
  std::thread storm([&] {
    while (!stop) {
      sdkControl(R"({"cmd":"callback","requestId":2,"resultJson":"storm"})");
    }
  });
  settle(30);
  subscription.reset();
  runner.reset();
  settle(30);
  stop = true;
  storm.join();
  EXPECT_EQ(sdkControl(R"({"cmd":"callback","requestId":3,"resultJson":"after"})"), QByteArray(R"({"ok":true})"));
  settle();
  ::dlclose(keep);
}

}  // namespace passless_bridge::test
