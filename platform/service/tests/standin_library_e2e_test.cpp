// The stand-in RPC library driven through its C functions against a running stand-in service:
// answers, configuration writes, texts and records handed out and given back, posted messages
// and the logs' treatment of secrets.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "native_message.h"
#include "wait_until.h"
#include "native_port.h"
#include "runtime_folder.h"
#include "stranger_peer.h"
#include "unix_socket.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool standinWaitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  return vn::test::waitUntil(done, timeoutMs);
}

QList<QJsonObject> jsonLines(const QString& path) {
  QList<QJsonObject> lines;
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (!line.isEmpty()) lines.append(QJsonDocument::fromJson(line).object());
    }
  }
  return lines;
}

struct PropertyRecord {
  int32_t type;
  union {
    int64_t asInt64;
    const char* asText;
  } data;
};

// The library's functions this test calls.
struct Library {
  void* handle = nullptr;
  template <typename Fn>
  Fn fn(const char* name) const {
    return reinterpret_cast<Fn>(::dlsym(handle, name));
  }
};

class StandinLibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library.handle = ::dlopen(VN_RPC_CLIENT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  }

  void SetUp() override {
    ASSERT_NE(library.handle, nullptr) << ::dlerror();
    configPath = configDir.path() + u"/config.ini"_s;
    QFile config(configPath);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[Base]\nMacAddress=00-11-22\n");
    config.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VN_PROGRAMDATA_DIR"_s, programData.path());
    service.setProcessEnvironment(environment);
    service.start(QString::fromUtf8(VN_TARVEL_PATH),
                  {u"--config"_s, configPath, u"--usbip-devices"_s, QString::fromUtf8(VN_USBIP_SEED)});
    ASSERT_TRUE(service.waitForStarted(5000));
    const QString ctl = vn::service_standin::runtimePath(u"service-ctl.sock"_s);
    ASSERT_TRUE(standinWaitUntil([&] { return (control = vn::service_standin::connectUnix(ctl)) >= 0; }));
    port.setHandler([this](const QVariantList& message) { received.append(QVariant(message)); });
    library.fn<intptr_t (*)(void*, int64_t)>("vn_rpc_client_init")(vn::toolkit::nativeApiData(),
                                                                   port.id());
    client = library.fn<uint32_t (*)()>("create_rpc_client")();
    ASSERT_TRUE(library.fn<bool (*)(uint32_t, const char*)>("start")(client, "16308"));
    ASSERT_TRUE(library.fn<bool (*)(uint32_t, uint32_t)>("wait_connect")(client, 2000));
  }
  void TearDown() override {
    library.fn<void (*)()>("vn_rpc_client_uninit")();
    port.close();
    if (control >= 0) ::close(control);
    service.terminate();
    service.waitForFinished(3000);
  }

  QJsonObject command(const QJsonObject& command) {
    vn::service_standin::writeAll(control, QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    QByteArray answer;
    char byte = 0;
    while (::read(control, &byte, 1) == 1 && byte != '\n') answer.append(byte);
    return QJsonDocument::fromJson(answer).object();
  }
  QString getConfig(const char* section, const char* key, const char* fallback) {
    char* text = library.fn<char* (*)(uint32_t, const char*, const char*, const char*)>(
        "get_config")(client, section, key, fallback);
    const QString value = text == nullptr ? u"<null>"_s : QString::fromUtf8(text);
    release(text);
    return value;
  }
  void release(char* text) { library.fn<void (*)(char*)>("vn_rpc_client_release_string")(text); }
  QList<QJsonObject> libraryLog() const {
    return jsonLines(vn::service_standin::runtimePath(u"rpc-client-"_s +
                                                      QString::number(::getpid()) + u".log"_s));
  }

  static inline Library library;
  QTemporaryDir configDir;
  QTemporaryDir programData;
  QString configPath;
  QProcess service;
  int control = -1;
  vn::toolkit::NativePort port;
  QVariantList received;
  uint32_t client = 0;
};

TEST_F(StandinLibraryTest, ConfigurationIsReadAndWrittenInTheServiceFile) {
  EXPECT_EQ(getConfig("base", "macaddress", ""), u"00-11-22"_s);
  EXPECT_EQ(getConfig("base", "missing", "fallback"), u"fallback"_s);
  const auto setConfig =
      library.fn<int (*)(uint32_t, const char*, const char*, const char*)>("set_config");
  EXPECT_EQ(setConfig(client, "Common", "language", "en"), 0);
  EXPECT_EQ(setConfig(client, "base", "bad\nkey", "x"), -1);
  EXPECT_EQ(getConfig("COMMON", "Language", ""), u"en"_s);
  QFile file(configPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("[Base]\nMacAddress=00-11-22\n[Common]\nlanguage=en\n"));
  // Every released text was given back.
  const QJsonObject last = libraryLog().last();
  EXPECT_EQ(last.value("fn"_L1).toString(), u"vn_rpc_client_release_string"_s);
  EXPECT_EQ(last.value("outstanding"_L1).toInt(), 0);
  EXPECT_TRUE(last.value("known"_L1).toBool());
}

TEST_F(StandinLibraryTest, RecordsTextsAndUnknownClients) {
  ASSERT_TRUE(command({{u"cmd"_s, u"property"_s}, {u"id"_s, 5}, {u"type"_s, 6},
                       {u"value"_s, u"[]"_s}})
                  .value("ok"_L1)
                  .toBool());
  const auto getProperty = library.fn<PropertyRecord* (*)(uint32_t, int32_t, const char*)>(
      "get_service_property");
  PropertyRecord* record = getProperty(client, 5, nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->type, 6);
  EXPECT_STREQ(record->data.asText, "[]");
  library.fn<void (*)(void*)>("vn_rpc_client_release_vnparam")(record);
  EXPECT_EQ(getProperty(client, 99, nullptr), nullptr);

  const auto clientId = library.fn<char* (*)(uint32_t)>("get_client_id");
  EXPECT_STREQ(clientId(client), "standin-client-id");

  // An index the library never gave answers false or null, whatever the service would say.
  const uint32_t unknown = 4294967295u;
  EXPECT_EQ(library.fn<char* (*)(uint32_t, const char*, const char*, const char*)>("get_config")(
                unknown, "base", "macaddress", ""),
            nullptr);
  EXPECT_FALSE(library.fn<bool (*)(uint32_t, bool)>("service_set")(unknown, false));
  EXPECT_FALSE(library.fn<bool (*)(uint32_t)>("is_connect")(unknown));
  EXPECT_EQ(clientId(unknown), nullptr);
}

TEST_F(StandinLibraryTest, ConnectionAndServiceMessagesArePostedWithAHeaderAddress) {
  ASSERT_TRUE(standinWaitUntil([&] { return !received.isEmpty(); }));
  const QVariantList status = received.at(0).toList();
  // Three items, so the app's status listeners take it for a well-formed message.
  ASSERT_EQ(status.size(), 3);
  const auto* header =
      reinterpret_cast<const vn::service_standin::StandinMsgHeader*>(status.at(0).toLongLong());
  EXPECT_EQ(header->scope, 10u);
  EXPECT_EQ(static_cast<uint32_t>(header->args[0]), 1027u);
  EXPECT_EQ(status.at(1).toString(), u"1"_s);

  EXPECT_EQ(command({{u"cmd"_s, u"post"_s}, {u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1202},
                     {u"items"_s, QJsonArray{u"a"_s, 7}}})
                .value("delivered"_L1)
                .toInt(),
            1);
  ASSERT_TRUE(standinWaitUntil([&] { return received.size() == 2; }));
  const QVariantList message = received.at(1).toList();
  ASSERT_EQ(message.size(), 3);
  header = reinterpret_cast<const vn::service_standin::StandinMsgHeader*>(message.at(0).toLongLong());
  EXPECT_EQ(static_cast<uint32_t>(header->args[0]), 1202u);
  EXPECT_EQ(message.at(1).toString(), u"a"_s);
  EXPECT_EQ(message.at(2).toLongLong(), 7);

  // A lost connection is posted too.
  command({{u"cmd"_s, u"drop"_s}});
  ASSERT_TRUE(standinWaitUntil([&] { return received.size() >= 3; }));
  EXPECT_EQ(received.at(2).toList().at(1).toString(), u"0"_s);
}

TEST_F(StandinLibraryTest, LogsShowSecretsOnlyAsDigests) {
  const auto setConfig =
      library.fn<int (*)(uint32_t, const char*, const char*, const char*)>("set_config");
  EXPECT_EQ(setConfig(client, "encry_localpwd", "someone", "clear-secret"), 0);
  library.fn<void (*)(uint32_t, const char*, const char*, const char*)>("add_cred_for_system")(
      client, "target", "user", "clear-credential");
  char* credential =
      library.fn<char* (*)(uint32_t, const char*, const char*)>("read_cred_for_system")(
          client, "target", "user");
  ASSERT_NE(credential, nullptr);
  EXPECT_STREQ(credential, "clear-credential");
  release(credential);
  QFile serviceLog(vn::service_standin::runtimePath(u"service.log"_s));
  QFile clientLog(vn::service_standin::runtimePath(u"rpc-client-"_s + QString::number(::getpid()) +
                                                   u".log"_s));
  // The service's request to open a client's cloud disk carries the disk's account in its JSON
  // text, which the post log keeps, cut short or not.
  const int before = received.size();
  EXPECT_EQ(command({{u"cmd"_s, u"post"_s}, {u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1202},
                     {u"items"_s, QJsonArray{u"3"_s, uR"({"open":1,"username":"u","password":"cloud-pw"})"_s,
                                              uR"({"open":1, "password" : "cloud-pw", "url":)"_s}}})
                .value("delivered"_L1)
                .toInt(),
            1);
  ASSERT_TRUE(standinWaitUntil([&] { return received.size() > before; }));
  ASSERT_TRUE(serviceLog.open(QIODevice::ReadOnly));
  ASSERT_TRUE(clientLog.open(QIODevice::ReadOnly));
  for (const QByteArray& text : {serviceLog.readAll(), clientLog.readAll()}) {
    EXPECT_FALSE(text.contains("clear-secret"));
    EXPECT_FALSE(text.contains("clear-credential"));
    EXPECT_FALSE(text.contains("cloud-pw")) << text.toStdString();
    EXPECT_TRUE(text.contains("sha256:"));
  }
}

}  // namespace

namespace {

// The 1099 messages received so far, without their header: [name, code, kind].
QList<QVariantList> downloadResults(const QVariantList& received) {
  QList<QVariantList> results;
  for (const QVariant& entry : received) {
    const QVariantList message = entry.toList();
    if (message.size() != 4) continue;
    const auto* header =
        reinterpret_cast<const vn::service_standin::StandinMsgHeader*>(message.at(0).toLongLong());
    if (static_cast<uint32_t>(header->args[0]) == 1099u) results.append(message.mid(1));
  }
  return results;
}

}  // namespace

// A scripted call can leave a changed state behind before its posts: a bind's sign-in that
// records the account and tells the client its new status; cleared, the call is plain again.
TEST_F(StandinLibraryTest, AScriptedCallChangesTheStateBeforeItsPosts) {
  ASSERT_TRUE(standinWaitUntil([&] { return !received.isEmpty(); }));
  const auto loginWithConfig = library.fn<bool (*)(uint32_t)>("login_with_config");
  const auto loginInfo = [&] {
    char* text = library.fn<char* (*)(uint32_t, uint32_t)>("get_login_info")(client, 2000);
    const QJsonObject info = QJsonDocument::fromJson(text == nullptr ? QByteArray() : QByteArray(text)).object();
    release(text);
    return info;
  };
  const QJsonObject signedIn{{u"account"_s, u"erin"_s}, {u"remoteid"_s, u"5005"_s}, {u"userid"_s, u"u5"_s}};
  const QJsonArray posts{QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1027},
                                     {u"items"_s, QJsonArray{u"1"_s, u"1"_s}}}};
  ASSERT_TRUE(command({{u"cmd"_s, u"set"_s}, {u"login_info"_s, QJsonObject{{u"account"_s, u""_s}}}})
                  .value("ok"_L1)
                  .toBool());
  ASSERT_TRUE(command({{u"cmd"_s, u"on_call"_s},
                       {u"fn"_s, u"login_with_config"_s},
                       {u"set"_s, QJsonObject{{u"login_info"_s, signedIn}}},
                       {u"posts"_s, posts}})
                  .value("ok"_L1)
                  .toBool());
  EXPECT_EQ(loginInfo().value("account"_L1).toString(), u""_s);
  const qsizetype before = received.size();
  EXPECT_TRUE(loginWithConfig(client));
  ASSERT_TRUE(standinWaitUntil([&] { return received.size() == before + 1; }));
  const QVariantList status = received.at(before).toList();
  ASSERT_EQ(status.size(), 3);
  EXPECT_EQ(static_cast<uint32_t>(
                reinterpret_cast<const vn::service_standin::StandinMsgHeader*>(status.at(0).toLongLong())->args[0]),
            1027u);
  EXPECT_EQ(status.at(2).toString(), u"1"_s);
  EXPECT_EQ(loginInfo(), signedIn);

  // Neither posts nor a change: the call answers as it always did, and changes nothing.
  ASSERT_TRUE(command({{u"cmd"_s, u"on_call"_s}, {u"fn"_s, u"login_with_config"_s}}).value("ok"_L1).toBool());
  ASSERT_TRUE(command({{u"cmd"_s, u"set"_s}, {u"login_info"_s, QJsonObject{{u"account"_s, u"frank"_s}}}})
                  .value("ok"_L1)
                  .toBool());
  EXPECT_TRUE(loginWithConfig(client));
  EXPECT_EQ(loginInfo().value("account"_L1).toString(), u"frank"_s);
  EXPECT_EQ(received.size(), before + 1);
}

TEST_F(StandinLibraryTest, ADownloadCopiesTheStoredFileAndPostsItsOutcome) {
  QTemporaryDir store;
  QTemporaryDir target;
  const QString folder = target.path() + u"/Pexa/Tarvel/authlocal"_s;
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  write(store.path() + u"/libAuthLocalServerSDK.so"_s, "library");
  write(store.path() + u"/libAuthLocalServerSDK.so.p7s"_s, "signature");
  const auto download = library.fn<void (*)(uint32_t, const char*, const char*, const char*, bool)>(
      "download_binary_file");

  struct Case {
    const char* what;
    QJsonObject control;
    qint64 code;
    bool library;
    bool signature;
  };
  const Case cases[] = {
      {"copied with its signature", {{u"source"_s, store.path()}}, 0, true, true},
      {"copied without signature", {{u"signature"_s, false}}, 0, true, false},
      {"scripted failure", {{u"signature"_s, true}, {u"code"_s, 1}}, 1, false, false},
      {"nothing stored", {{u"code"_s, QJsonValue::Null}, {u"source"_s, target.path()}}, 1, false, false},
  };
  int posted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(folder).removeRecursively();
    QJsonObject control = c.control;
    control.insert(u"cmd"_s, u"binary"_s);
    ASSERT_TRUE(command(control).value("ok"_L1).toBool());
    download(client, "AuthLocalServerSDK.dll", "1.0.0", folder.toUtf8().constData(), false);
    ASSERT_TRUE(standinWaitUntil([&] { return downloadResults(received).size() == posted + 1; }));
    EXPECT_EQ(downloadResults(received).at(posted),
              (QVariantList{u"AuthLocalServerSDK.dll"_s, c.code, 8}));
    ++posted;
    EXPECT_EQ(QFileInfo::exists(folder + u"/libAuthLocalServerSDK.so"_s), c.library);
    EXPECT_EQ(QFileInfo::exists(folder + u"/libAuthLocalServerSDK.so.p7s"_s), c.signature);
  }
}

// A new cast code's picture appears in the service's data folder after the set delay, whole.
TEST_F(StandinLibraryTest, ARefreshedCastCodeWritesItsPictureAfterTheDelay) {
  // The PC's own cast fast code, set from outside, is what the client reads.
  const QJsonObject fastcode =
      command({{u"cmd"_s, u"config"_s}, {u"section"_s, u"base"_s}, {u"key"_s, u"fastcode"_s}, {u"value"_s, u"k55667788"_s}});
  EXPECT_EQ(fastcode.value("value"_L1).toString(), u"k55667788"_s);
  EXPECT_EQ(getConfig("base", "fastcode", ""), u"k55667788"_s);
  const QString path = programData.path() + u"/Pexa/Tarvel/image/ScreenQRCode.bmp"_s;
  const QJsonObject set = command({{u"cmd"_s, u"qrcode"_s}, {u"delay_ms"_s, 600}});
  ASSERT_TRUE(set.value("ok"_L1).toBool());
  EXPECT_EQ(set.value("path"_L1).toString(), path);
  const auto refresh =
      library.fn<bool (*)(uint32_t, const char*, const char*, const char*, const char*)>("refresh_projection_code");
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(refresh(client, "relay.example:443", "10.0.0.1", "", "1"));
  if (clock.elapsed() < 400) {
    EXPECT_FALSE(QFileInfo::exists(path)) << "written before the delay";
  }
  ASSERT_TRUE(standinWaitUntil([&] { return QFileInfo::exists(path); }));
  EXPECT_GE(clock.elapsed(), 550);
  QFile picture(path);
  ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
  const QByteArray bytes = picture.readAll();
  EXPECT_TRUE(bytes.startsWith("BM"));
  EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 2), quint32(bytes.size()));
  EXPECT_FALSE(QFileInfo::exists(path + u".part"_s));

  // Switched off, a call leaves the picture alone. The service serves one line at a time, so a
  // control answer that comes after the call's answer is later than any write the call made.
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(command({{u"cmd"_s, u"qrcode"_s}, {u"delay_ms"_s, 0}, {u"off"_s, true}}).value("ok"_L1).toBool());
  ASSERT_TRUE(refresh(client, "relay.example:443", "10.0.0.1", "", "1"));
  ASSERT_TRUE(command({{u"cmd"_s, u"status"_s}}).value("ok"_L1).toBool());
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(StandinLibraryTest, TheUsbEndpointKeepsTheDeviceTableAndAnnouncesItsChanges) {
  const uint32_t usb = library.fn<uint32_t (*)()>("create_rpc_client")();
  ASSERT_TRUE(library.fn<bool (*)(uint32_t, const char*)>("start")(usb, "16309"));
  ASSERT_TRUE(library.fn<bool (*)(uint32_t, uint32_t)>("wait_connect")(usb, 2000));
  const auto table = [&] {
    char* text = library.fn<char* (*)(uint32_t)>("get_device_status")(usb);
    const QJsonArray devices = QJsonDocument::fromJson(QByteArray(text ? text : "")).array();
    library.fn<void (*)(char*)>("vn_rpc_client_release_string")(text);
    return devices;
  };
  const auto device = [&](const QString& busId) {
    for (const QJsonValue& d : table()) {
      if (d.toObject().value(u"Detail"_s).toObject().value(u"busid"_s).toString() == busId) return d.toObject();
    }
    return QJsonObject();
  };
  ASSERT_EQ(table().size(), 3);  // the seed's demo devices
  const auto heard = [&](uint32_t id) {
    int n = 0;
    for (const QVariant& message : received) {
      const QVariantList items = message.toList();
      if (items.isEmpty()) continue;
      const auto* header = reinterpret_cast<const vn::service_standin::StandinMsgHeader*>(items.at(0).toLongLong());
      if (static_cast<uint32_t>(header->args[0]) == id) ++n;
    }
    return n;
  };
  const auto changes = [&] { return heard(1259u); };
  // As it connected, the client heard that the service's USB side is up.
  ASSERT_TRUE(standinWaitUntil([&] { return heard(1261u) == 1; }));
  library.fn<void (*)(uint32_t, const char*, const char*)>("map_device")(usb, "9-1", "R1");
  EXPECT_EQ(device(u"9-1"_s).value(u"Status"_s).toInt(), 1);
  EXPECT_EQ(device(u"9-1"_s).value(u"RemoteId"_s).toString(), u"R1"_s);
  ASSERT_TRUE(standinWaitUntil([&] { return changes() == 1; }));
  library.fn<void (*)(uint32_t, const char*, int)>("update_dev_status")(usb, "9-1", 3);
  library.fn<void (*)(uint32_t, const char*, int)>("update_dev_owner_process_id")(usb, "9-1", 4242);
  const QJsonObject mapped = device(u"9-1"_s);
  EXPECT_EQ(mapped.value(u"Status"_s).toInt(), 3);
  EXPECT_TRUE(mapped.value(u"Connected"_s).toBool());
  EXPECT_EQ(mapped.value(u"OwerProcessId"_s).toInt(), 4242);
  ASSERT_TRUE(standinWaitUntil([&] { return changes() == 3; }));
  // Reading the table announces nothing.
  table();
  EXPECT_FALSE(standinWaitUntil([&] { return changes() > 3; }, 300));
  // A test adds a device and tells the USB side lost: the client hears both.
  const QJsonObject added = command(
      {{u"cmd"_s, u"usbip"_s},
       {u"add"_s, QJsonObject{{u"Detail"_s, QJsonObject{{u"busid"_s, u"6-1"_s}, {u"name"_s, u"Pen"_s}}}, {u"Status"_s, 0}}},
       {u"state"_s, 0}});
  EXPECT_EQ(added.value("delivered"_L1).toInt(), 1) << QJsonDocument(added).toJson().toStdString();
  ASSERT_TRUE(standinWaitUntil([&] { return changes() == 4 && heard(1261u) == 2; }));
  EXPECT_EQ(device(u"6-1"_s).value(u"Detail"_s).toObject().value(u"name"_s).toString(), u"Pen"_s);
  EXPECT_TRUE(command({{u"cmd"_s, u"usbip"_s}, {u"remove"_s, u"7-7"_s}}).contains("error"_L1));
}

namespace {

// This PC's plug-ins tell the app of each change they make: message 1263 with the notification's
// JSON text and an extra item behind the header.
TEST_F(StandinLibraryTest, PlugInChangesArePostedAsProductNotifications) {
  ASSERT_TRUE(standinWaitUntil([&] { return !received.isEmpty(); }));
  const int before = received.size();
  const auto start = library.fn<char* (*)(uint32_t, const char*)>("plugin_start_qfl");
  char* reply = start(client, "{}");
  ASSERT_NE(reply, nullptr);
  release(reply);
  ASSERT_TRUE(standinWaitUntil([&] { return received.size() >= before + 2; }));
  QStringList notifications;
  for (int i = before; i < received.size(); ++i) {
    const QVariantList message = received.at(i).toList();
    const auto* header = reinterpret_cast<const vn::service_standin::StandinMsgHeader*>(message.at(0).toLongLong());
    if (static_cast<uint32_t>(header->args[0]) != 1263u) continue;
    // The header, the notification, the extra item: more than two, as the app wants.
    ASSERT_EQ(message.size(), 3);
    notifications << message.at(1).toString();
  }
  ASSERT_EQ(notifications.size(), 2);
  const QJsonObject state = QJsonDocument::fromJson(notifications[0].toUtf8()).object();
  EXPECT_EQ(state.value("method"_L1).toString(), u"on_qfl_state_change"_s);
  EXPECT_TRUE(state.value("switch"_L1).toBool());
  const QJsonObject joined = QJsonDocument::fromJson(notifications[1].toUtf8()).object();
  EXPECT_EQ(joined.value("payload"_L1).toObject().value("method"_L1).toString(), u"login_result"_s);
  EXPECT_FALSE(joined.value("payload"_L1)["session"_L1]["virtual_ip"_L1].toString().isEmpty());

  // A call that changes nothing posts nothing.
  const int after = received.size();
  reply = library.fn<char* (*)(uint32_t, const char*)>("plugin_state_qfl")(client, "{}");
  release(reply);
  reply = library.fn<char* (*)(uint32_t, const char*)>("plugin_stop_fnc")(client, "{}");
  release(reply);
  QElapsedTimer quiet;
  quiet.start();
  while (quiet.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  for (int i = after; i < received.size(); ++i) {
    const QVariantList message = received.at(i).toList();
    const auto* header = reinterpret_cast<const vn::service_standin::StandinMsgHeader*>(message.at(0).toLongLong());
    EXPECT_NE(static_cast<uint32_t>(header->args[0]), 1263u);
  }
}

}  // namespace

// Another local user reaches neither endpoint of the service (the runtime folder and the sockets
// are this user's alone); with both opened to it, the service closes its connection unanswered,
// before the greeting. This user's clients are still greeted and answered.
TEST_F(StandinLibraryTest, AnotherLocalUsersClientIsRefusedOnBothEndpoints) {
  if (::geteuid() != 0) GTEST_SKIP() << "running a client as another local user needs root";
  const uid_t stranger = vn::test::unusedUid();
  ASSERT_NE(stranger, 0u);
  const QByteArray request = R"({"re":7,"fn":"get_config","args":["base","macaddress",""]})" "\n";
  const QString folder = vn::service_standin::runtimeFolder();
  for (const QString& endpoint : {u"16308"_s, u"16309"_s}) {
    SCOPED_TRACE(endpoint.toStdString());
    const QString path = folder + u'/' + endpoint;
    const vn::test::StrangerOutcome shut = vn::test::talkAsStranger({path}, request, 500, stranger);
    ASSERT_TRUE(shut.ran);
    EXPECT_FALSE(shut.connected);
    EXPECT_EQ(shut.connectError, EACCES);
    {
      const vn::test::ScopedMode openFolder(folder, 0711);
      const vn::test::ScopedMode openSocket(path, 0777);
      const vn::test::StrangerOutcome refused = vn::test::talkAsStranger({path}, request, 3000, stranger);
      ASSERT_TRUE(refused.ran);
      EXPECT_TRUE(refused.connected) << "connect failed with errno " << refused.connectError;
      EXPECT_TRUE(refused.closedByServer);
      EXPECT_EQ(refused.received, QByteArray());
    }

    const int own = vn::service_standin::connectUnix(path);
    ASSERT_GE(own, 0);
    ASSERT_TRUE(vn::service_standin::writeAll(own, request));
    QByteArray lines;
    QElapsedTimer waited;
    waited.start();
    while (!lines.contains("\"re\":7") && waited.elapsed() < 5000) {
      pollfd readable{own, POLLIN, 0};
      if (::poll(&readable, 1, 100) <= 0) continue;
      char chunk[4096];
      const ssize_t got = ::read(own, chunk, sizeof chunk);
      if (got <= 0) break;
      lines.append(chunk, got);
    }
    ::close(own);
    const QList<QByteArray> split = lines.split('\n');
    EXPECT_EQ(QJsonDocument::fromJson(split.first()).object().value("hello"_L1).toString(), endpoint);
    EXPECT_TRUE(lines.contains(R"({"re":7,"ret":"00-11-22"})")) << lines.toStdString();
  }
  EXPECT_EQ(getConfig("base", "macaddress", ""), u"00-11-22"_s);
}
