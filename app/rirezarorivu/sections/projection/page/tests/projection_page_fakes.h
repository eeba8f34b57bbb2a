/*
 * Answers both service interfaces from plain public fields: a test sets the fields first, acts on
 * the page, then reads the recorded lines. The coroutines finish without suspending, except for a
 * stalled code request, so awaiting code normally carries straight on. Simple queries, such as
 * whether the service is connected, leave no line.
 */
#pragma once

// Stand-ins for what the casting page and its view model ask of other subsystems, each call kept
// as a line, for the widget tests and the screen scene.

#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <functional>
#include <stdexcept>

#include "projection_page_services.h"
#include "projection_services.h"
#include "time_source.h"

class FakeCastServices final : public ProjectionServices {
 public:
  bool isServiceConnected() override { return serviceConnected; }
  std::pair<QString, QString> localFastcodeAndRemoteId() override { return {QStringLiteral("700800"), QStringLiteral("123")}; }
  QString localFastcode() override { return QStringLiteral("700800"); }
  QString localHostName() override { return QStringLiteral("Desk"); }
  QString accountName() override { return QStringLiteral("acct"); }
  QCoro::Task<bool> refreshProCodeRemoteAddr() override { co_return true; }
  QCoro::Task<std::optional<MirrorCastCode>> getProjectionCode(QString, QString) override {
    // Holds the request open so that a test can look at the page while the code is still being
    // fetched. castCode is read after the wait, so a value changed meanwhile is the one returned.
    if (stall) co_await vn::toolkit::sleepFor(3'600'000);
    MirrorCastCode code;
    code.castCode = castCode;
    co_return code;
  }
  QCoro::Task<std::optional<MirrorCastCode>> triggerProjectionCode(QString, QString castCodeSent, QString,
                                                                   std::optional<QString> pwd, QString) override {
    triggers << castCodeSent + u'/' + pwd.value_or(QStringLiteral("<none>"));
    // An empty record still counts as an answer, unlike nullopt.
    co_return MirrorCastCode();
  }
  bool setClipboardText(const QString& text) override {
    clipboard = text;
    return true;
  }
  QString qrCodeFilePath() override { return qrPath; }

  QString castCode = QStringLiteral("482913");
  bool serviceConnected = true;
  bool stall = false;
  QStringList triggers;
  QString clipboard;
  QString qrPath;
};

class FakePageServices final : public ProjectionPageServices {
 public:
  void track(const QString& page, const QString& action) override { calls << QStringLiteral("track ") + page + u' ' + action; }
  QCoro::Task<QList<QVariantMap>> getMonitorInfo() override {
    calls << QStringLiteral("getMonitorInfo");
    // Thrown inside a coroutine, so the error surfaces where the task is awaited; the call has
    // already been logged.
    if (monitorsFail) throw std::runtime_error("no shell helper");
    co_return monitors;
  }
  bool setConfigToService(const QString& key, const QString& section, const QString& value) override {
    // Logged before the answer is given, so a refused value can be told from one never sent, for
    // example "config projection_screen_index base 0".
    calls << QStringLiteral("config ") + key + u' ' + section + u' ' + value;
    return configAccepted;
  }
  bool configAccepted = true;
  bool isServiceConnected() override { return serviceConnected; }
  QString verificationCode() override { return QStringLiteral("k7p3q9"); }
  bool stopPlugin(int index) override {
    calls << QStringLiteral("stopPlugin ") + QString::number(index);
    return true;
  }
  QCoro::Task<> createProjectionIndexBadgeWindow() override {
    calls << QStringLiteral("createIndexBadge");
    co_return;
  }
  QCoro::Task<> closeProjectionIndexWindow(QString key) override {
    calls << QStringLiteral("close ") + key;
    co_return;
  }
  bool supportLocalEScreen() override { return localExtendScreen; }
  QCoro::Task<> generateExtendScreenQrCode() override {
    calls << QStringLiteral("generateExtendScreenQrCode");
    if (generateFails) throw std::runtime_error("no local extended screen");
    co_return;
  }

  // False by default, so the extended-screen tab gets the panel of a PC that cannot serve.
  bool localExtendScreen = false;

  // Displays with these indexes, in this order.
  static QList<QVariantMap> displays(const QList<int>& indexes) {
    QList<QVariantMap> list;
    for (int index : indexes) {
      // Position follows the index and not the place in the list: index 1 spans 1920 to 3840 even
      // when listed first, and index 0 stays the primary.
      list << QVariantMap{{QStringLiteral("index"), index}, {QStringLiteral("left"), index * 1920}, {QStringLiteral("top"), 0},
                          {QStringLiteral("right"), (index + 1) * 1920}, {QStringLiteral("bottom"), 1080}, {QStringLiteral("primary"), index == 0}};
    }
    return list;
  }
  bool has(const QString& call) const { return calls.contains(call); }

  QStringList calls;
  QList<QVariantMap> monitors = displays({0});
  bool monitorsFail = false;
  bool generateFails = false;
  bool serviceConnected = true;
};
