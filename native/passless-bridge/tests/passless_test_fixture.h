#pragma once

#include "test_signer.h"

#include "await_task.h"
#include "channel_exceptions.h"
#include "event_channel.h"
#include "method_channel.h"
#include "plugin_runner.h"
#include "standin_control_client.h"
#include "standin_control_server.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace passless_bridge::test {

using namespace Qt::Literals::StringLiterals;

inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

inline void settle(int ms = 50) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

// The machine-wide data folder and the trust anchors live in a fresh folder per test; the
// stand-in library is put in place as the local service would download it.
class PasslessBridgeTest : public ::testing::Test {
 protected:
  enum class Sdk { Full, WithoutFreeString };

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("VN_PROGRAMDATA_DIR", QFile::encodeName(dir.path()));
    qputenv("VN_TRUST_ANCHORS", QFile::encodeName(dir.filePath(u"anchors.pem"_s)));
    ASSERT_TRUE(signer.writeAnchors(dir.filePath(u"anchors.pem"_s)));
    QFile::remove(sdkLogPath());
  }

  void TearDown() override {
    subscription.reset();
    runner.reset();
  }

  static QString sdkBuild(Sdk sdk) {
    return QString::fromUtf8(sdk == Sdk::Full ? VN_SDK_FULL_PATH : VN_SDK_NOFREE_PATH);
  }
  QString installedPath() const { return dir.filePath(u"Pexa/Tarvel/authlocal/libAuthLocalServerSDK.so"_s); }

  // Copies a build of the stand-in library into place, signed unless told otherwise.
  void install(Sdk sdk = Sdk::Full, bool sign = true) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(installedPath()).absolutePath()));
    QFile::remove(installedPath());
    QFile::remove(installedPath() + u".p7s"_s);
    ASSERT_TRUE(QFile::copy(sdkBuild(sdk), installedPath()));
    if (sign) {
      ASSERT_TRUE(signer.sign(installedPath()));
    }
  }

  void start() {
    runner = std::make_unique<vn::toolkit::plugins::PluginRunner>(nullptr);
    ASSERT_TRUE(runner->load(QString::fromUtf8(VN_PASSLESS_BRIDGE_PATH), u"PasslessBridgeCApiRegisterWithRegistrar"_s));
  }

  static QVariant call(const QString& method, const QVariant& arguments = {}) {
    return vn::test::awaitTask(vn::toolkit::MethodChannel(u"no_password_login"_s).invokeMethod(method, arguments));
  }

  // The error answer of a call as "code/message".
  static QString errorOf(const QString& method, const QVariant& arguments = {}) {
    try {
      call(method, arguments);
    } catch (const vn::toolkit::PlatformException& e) {
      return e.code() + u'/' + e.message();
    }
    return u"no error"_s;
  }

  void listen() {
    subscription = vn::toolkit::EventChannel(u"no_password_login/events"_s).listen();
    QObject::connect(subscription.get(), &vn::toolkit::EventSubscription::eventReceived,
                     [this](const QVariant& event) { events.append(event.toMap()); });
  }

  static QString sdkLogPath() { return vn::standin::runtimeDir() + u"/vn-passless-sdk-standin.jsonl"_s; }
  static QByteArray sdkLog() {
    QFile file(sdkLogPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static QByteArray sdkControl(const QByteArray& line) {
    return vn::standin::sendControlCommand(u"vn-passless-sdk-standin.sock"_s, line);
  }

  QTemporaryDir dir;
  TestSigner signer;
  std::unique_ptr<vn::toolkit::plugins::PluginRunner> runner;
  std::unique_ptr<vn::toolkit::EventSubscription> subscription;
  QList<QVariantMap> events;
};

}  // namespace passless_bridge::test
