#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <memory>

#include "extend_screen_model.h"
#include "host_test_support.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "vn_host.h"
#include "vn_logger.h"

namespace plugin_panel_test {

using namespace Qt::Literals::StringLiterals;

// The features a host offers, as its online state reports them.
struct Features {
  bool desktop = false;
  bool camera = false;
  bool file = false;
  bool cmd = false;
  bool ssh = false;
  bool forward = false;
};

inline Features every() { return {true, true, true, true, true, true}; }

// An account host of user "42" ("statuscode" with the extended-screen bit when `extendScreen`).
inline std::shared_ptr<VNHost> host(const QString& id, const QString& name, const QString& os, Features f,
                                    bool online = true, bool extendScreen = false, const QString& owner = u"42"_s) {
  const QCborMap osname{{u"platform"_s, os},     {u"desktop"_s, f.desktop}, {u"camera"_s, f.camera},
                        {u"file"_s, f.file},     {u"cmd"_s, f.cmd},         {u"ssh"_s, f.ssh},
                        {u"forward"_s, f.forward}};
  QCborMap info;
  info.insert(u"name"_s, name);
  info.insert(u"os"_s, os);
  info.insert(u"description"_s, QString(u"desk of "_s + name));
  QCborMap state;
  state.insert(u"state"_s, online);
  state.insert(u"osname"_s, osname);
  QCborMap json;
  json.insert(u"remote_id"_s, id);
  json.insert(u"owner_id"_s, owner);
  json.insert(u"client_id"_s, QString(u"c"_s + id));
  json.insert(u"info"_s, info);
  json.insert(u"state"_s, state);
  if (extendScreen) json.insert(u"statuscode"_s, VNHost::kExtendScreenBit);
  return VNHost::fromRemotesJson(json);
}

// Every log line of the test.
class LogLines final : public ILogger {
 public:
  LogLines() : _previous(&VnLogger::impl()) { VnLogger::setImpl(this); }
  ~LogLines() override { VnLogger::setImpl(_previous); }
  void logInfo(const QString& t) override { lines << t; }
  void logDebug(const QString& t) override { lines << t; }
  void logWarning(const QString& t) override { lines << t; }
  void logError(const QString& t, const std::optional<QString>&) override { lines << t; }
  void logRaw(const QString& t) override { lines << t; }
  bool has(const QString& line) const { return lines.contains(line); }

  QStringList lines;

 private:
  ILogger* _previous;
};

// Signed in as user 42; the local service says this PC can serve an extended screen (or not).
class PanelTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    account.source->userId = u"42"_s;
    setLocalSupport(true);
  }
  void TearDown() override {
    ExtendScreenModel::share().unInit();
    ExtendScreenModel::share().setServices({});
    KitTest::TearDown();
  }
  void setLocalSupport(bool supported) {
    ExtendScreenModel& model = ExtendScreenModel::share();
    model.unInit();
    ExtendScreenModelServices services;
    services.linkConnected = [] { return true; };
    services.isSupportExtendscreen = [supported] { return supported ? 1 : 0; };
    model.setServices(std::move(services));
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  host_test::AccountScope account;
  LogLines logs;
};

}  // namespace plugin_panel_test
