#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <memory>

#include "extend_screen_model.h"
#include "host_test_support.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "plugin_panel_hosts.h"
#include "localization_scope.h"
#include "vn_host.h"
#include "vn_logger.h"

namespace plugin_panel_test {

using namespace Qt::Literals::StringLiterals;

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
