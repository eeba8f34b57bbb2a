#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantList>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "call_log.h"
#include "message_builder.h"
#include "native_port.h"
#include "standin_core.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::core_standin;

extern "C" intptr_t vn_core_link_init(void*, int64_t, int64_t, int64_t, int64_t);
extern "C" void vn_core_link_uninit(int64_t);
extern "C" void vn_core_link_set_iniconfig(bool, const char*);
extern "C" void vn_core_link_runtime_set_env(const char*, uint32_t, const void*, uint32_t);
extern "C" void vn_core_link_release_propertyparam(void*);
extern "C" void vn_core_link_warmup(const char*, const char*);

namespace {

QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

QByteArray answer(const char* line) {
  bool quit = false;
  return StandinCore::instance().handleCommand(QByteArray(line), &quit).trimmed();
}

TEST(StandinHeaderTest, FieldsAndArgumentForms) {
  const QByteArray header = buildHeader(json(
      R"({"header":{"scope":5,"type":6,"id":7,"reserved":1,
                    "args":[{"h":-1,"l":4294967295},5000000000,{"hex":"0102"}]}})"));
  EXPECT_EQ(header.toHex(), QByteArray("05000000060000000700000001000000"
                                       "ffffffffffffffff" "00f2052a01000000" "0102000000000000"
                                       "0000000000000000"));
  EXPECT_EQ(buildHeader(json(R"({"header_hex":"00 01 02"})")), QByteArray::fromHex("000102"));
}

TEST(StandinHeaderTest, MalformedHeadersAreCommandErrors) {
  const char* cases[] = {R"({})",
                         R"({"header_hex":"abc"})",
                         R"({"header_hex":"zz"})",
                         R"({"header_hex":5})",
                         R"({"header":{"scope":"x"}})",
                         R"({"header":{"args":[1,2,3,4,5]}})",
                         R"({"header":{"args":[{"hex":"000000000000000000"}]}})",
                         R"({"header":{"args":["x"]}})"};
  for (const char* c : cases) {
    EXPECT_THROW(buildHeader(json(c)), CommandError) << c;
  }
}

TEST(StandinLogTest, SecretsAreWrittenAsDigests) {
  EXPECT_EQ(CallLog::secret("abc"),
            u"sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s);
  EXPECT_TRUE(CallLog::pointer(nullptr).isNull());
  EXPECT_TRUE(CallLog::text(nullptr).isNull());
}

TEST(StandinControlTest, AnswersCommandsAndScriptsResults) {
  EXPECT_TRUE(answer("nope").contains("\"error\""));
  EXPECT_TRUE(answer(R"({"cmd":7})").contains("\"error\""));
  EXPECT_TRUE(answer(R"({"cmd":"answer","fn":"vn_core_link_init","results":"x"})").contains("\"error\""));
  EXPECT_EQ(answer(R"({"cmd":"answer","fn":"vn_core_link_init","results":[3,4]})"), "{\"ok\":true}");
  EXPECT_EQ(vn_core_link_init(nullptr, 1, 0, -1, 0), 3);
  EXPECT_EQ(vn_core_link_init(nullptr, 1, 0, -1, 0), 4);
  EXPECT_EQ(vn_core_link_init(nullptr, 1, 0, -1, 0), 0);
  // Without the program's table there is nothing to post through.
  EXPECT_EQ(answer(R"({"cmd":"post","header":{"scope":2}})"), "{\"error\":\"core not initialised\"}");
  bool quit = false;
  StandinCore::instance().handleCommand(R"({"cmd":"quit"})", &quit);
  EXPECT_TRUE(quit);
}

TEST(StandinControlTest, PropertyAnswersAreKeptPerFunctionAndNumber) {
  EXPECT_TRUE(answer(R"({"cmd":"property","number":19})").contains("\"error\""));
  EXPECT_TRUE(answer(R"({"cmd":"property","fn":"control_desktop_get_property","number":"19"})").contains("\"error\""));
  EXPECT_EQ(answer(R"({"cmd":"property","fn":"control_desktop_get_property","number":19,
                       "value":{"tag":0,"value":2}})"),
            "{\"ok\":true}");
  StandinCore& core = StandinCore::instance();
  const QJsonValue expected = QJsonObject{{u"tag"_s, 0}, {u"value"_s, 2}};
  // Every read of the number gets it, not only the next one.
  EXPECT_EQ(core.propertyAnswer(u"control_desktop_get_property"_s, 19), expected);
  EXPECT_EQ(core.propertyAnswer(u"control_desktop_get_property"_s, 19), expected);
  EXPECT_TRUE(core.propertyAnswer(u"control_desktop_get_property"_s, 9).isUndefined());
  EXPECT_TRUE(core.propertyAnswer(u"control_desktop_get_channel_property"_s, 19).isUndefined());
  EXPECT_EQ(answer(R"({"cmd":"property","fn":"control_desktop_get_property","number":19,"value":null})"),
            "{\"ok\":true}");
  EXPECT_TRUE(core.propertyAnswer(u"control_desktop_get_property"_s, 19).isUndefined());
}

TEST(StandinControlTest, PostsEveryElementFormToThePort) {
  vn::toolkit::NativePort port;
  QList<QVariantList> received;
  port.setHandler([&received](const QVariantList& message) { received.append(message); });
  vn_core_link_init(vn::toolkit::nativeApiData(), port.id(), 0, -1, 0);

  EXPECT_EQ(answer(R"({"cmd":"post","header":{"scope":2,"type":1,"id":7},
                      "payload":[{"text":"t"},{"bytes":"00ff"},{"bytes":[1,2]},{"int":5},null]})"),
            "{\"ok\":true}");
  EXPECT_EQ(answer(R"({"cmd":"post","element0":"address","header_hex":"0300"})"), "{\"ok\":true}");
  EXPECT_EQ(answer(R"({"cmd":"post","element0":"none"})"), "{\"ok\":true}");
  EXPECT_TRUE(answer(R"({"cmd":"post","element0":"sideways","header_hex":"00"})").contains("\"error\""));
  EXPECT_TRUE(answer(R"({"cmd":"post","header_hex":"00","payload":[{"float":1}]})").contains("\"error\""));

  QElapsedTimer timer;
  timer.start();
  while (received.size() < 3 && timer.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  ASSERT_EQ(received.size(), 3);
  const QVariantList& first = received[0];
  ASSERT_EQ(first.size(), 6);
  EXPECT_EQ(first[0].toByteArray().size(), 48);
  EXPECT_EQ(first[1], QVariant(u"t"_s));
  EXPECT_EQ(first[2], QVariant(QByteArray("\x00\xff", 2)));
  EXPECT_EQ(first[3], QVariant(QByteArray("\x01\x02", 2)));
  EXPECT_EQ(first[4], QVariant(qint64{5}));
  EXPECT_FALSE(first[5].isValid());

  // The address form points at a zero-padded 48-byte copy that stays valid until uninit.
  ASSERT_EQ(received[1].size(), 1);
  const auto* header = reinterpret_cast<const unsigned char*>(received[1][0].toLongLong());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header[0], 3);
  EXPECT_EQ(header[47], 0);
  EXPECT_TRUE(received[2].isEmpty());
  vn_core_link_uninit(0);
  EXPECT_EQ(answer(R"({"cmd":"post","header":{"scope":2}})"), "{\"error\":\"core not initialised\"}");
}

TEST(StandinLogTest, RuntimeCallsAreLoggedWithExactValuesAndCopied) {
  QTemporaryDir dir;
  ASSERT_TRUE(StandinCore::instance().log().open(dir.filePath(u"core.log"_s)));
  {
    // The caller may free its texts right after each call.
    QByteArray key("vn.env.modules.dir");
    QByteArray value("/opt/x");
    vn_core_link_runtime_set_env(key.data(), 3, value.constData(), 18);
    value.fill('#');
  }
  vn_core_link_set_iniconfig(true, "/opt/config.ini");
  vn_core_link_warmup(nullptr, "/opt/config.ini");
  struct {
    int32_t type;
    int32_t padding;
    int64_t data;
  } record{6, 0, 42};
  vn_core_link_release_propertyparam(&record);
  vn_core_link_release_propertyparam(nullptr);
  EXPECT_EQ(StandinCore::instance().env(u"vn.env.modules.dir"_s), u"/opt/x"_s);

  QFile file(dir.filePath(u"core.log"_s));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QList<QJsonArray> args;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (!line.isEmpty()) {
      args.append(QJsonDocument::fromJson(line).object().value("args"_L1).toArray());
    }
  }
  ASSERT_EQ(args.size(), 5);
  EXPECT_EQ(args[0], (QJsonArray{u"vn.env.modules.dir"_s, 3, u"/opt/x"_s, 18}));
  EXPECT_EQ(args[1], (QJsonArray{true, u"/opt/config.ini"_s}));
  EXPECT_EQ(args[2], (QJsonArray{QJsonValue::Null, u"/opt/config.ini"_s}));
  EXPECT_EQ(args[3], (QJsonArray{QJsonObject{{u"type"_s, 6}, {u"data"_s, 42}}}));
  EXPECT_EQ(args[4], (QJsonArray{QJsonValue::Null}));
}

}  // namespace
