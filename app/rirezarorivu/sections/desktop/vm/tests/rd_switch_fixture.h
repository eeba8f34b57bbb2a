/*
 * Gives the switch tests a started view model and lets them read back what a switch did.
 * Operations and dialogs are recorded in SwitchOperations, toasts and configuration writes in
 * vmServices, and core calls in the harness's log. A test calls hostVm, which connects a desktop
 * and sets pid, then queues answers, runs a switch and compares the records. The core calls are
 * read from mark onwards, and clearRecords moves mark forward, so it separates one step of a test
 * from the next.
 */
#pragma once

#include <QtCore/QJsonDocument>

#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "model/desktop/vn_desktop_listener_impl.h"
#include "rd_menu_operations.h"
#include "vm_fixture.h"

namespace vn::test {

// The real session switches, with every operation the view model starts recorded (those of the
// split-screen windows reach their pending placeholder) and the dialogs answered by the test.
class SwitchOperations final : public RdMenuOperations {
 public:
  // Recorded before the real operation runs, so one that never finishes is listed too.
  QCoro::Task<QVariant> run(RemoteDesktopVM& viewModel, QString name, QVariantList arguments) override {
    calls.append({name, arguments});
    QCoro::Task<QVariant> running = RdMenuOperations::run(viewModel, name, arguments);
    const QVariant answer = co_await std::move(running);
    co_return answer;
  }
  // Unless realDialogs is set, no dialog opens and confirmAnswer decides; its default, false,
  // declines.
  QCoro::Task<bool> confirm(QWidget* where, RdMenuConfirmation confirmation) override {
    confirmations.append(confirmation);
    if (realDialogs) {
      QCoro::Task<bool> asking = RdMenuOperations::confirm(where, std::move(confirmation));
      const bool real = co_await std::move(asking);
      co_return real;
    }
    const bool answer = confirmAnswer;
    co_return answer;
  }
  QList<QVariantList> argsOf(const QString& name) const {
    QList<QVariantList> found;
    for (const auto& [called, arguments] : calls) {
      if (called == name) found.append(arguments);
    }
    return found;
  }
  QList<std::pair<QString, QVariantList>> calls;
  QList<RdMenuConfirmation> confirmations;
  bool confirmAnswer = false;
  bool realDialogs = false;
};

class SwitchTest : public VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    english = std::make_unique<LocalizationScope>(vn::l10n::Locale(QStringLiteral("en")));
    operations = std::make_shared<SwitchOperations>();
    RdMenuOperations::install(operations);
  }
  void TearDown() override {
    // The English texts are dropped last, so anything the base still says while shutting down
    // stays in English.
    RdMenuOperations::install(nullptr);
    VmTest::TearDown();
    english.reset();
  }

  // A started view model over a connected host of `platform` with its records cleared.
  std::shared_ptr<RemoteDesktopVM> hostVm(const QString& id, const QString& platform = QStringLiteral("windows"),
                                          std::shared_ptr<VNHost> host = nullptr) {
    connector = connectDesktop(id, std::move(host));
    connector->host()->expressInfo->osInfo = QCborMap{{QStringLiteral("platform"), platform}};
    pid = *connector->_pluginId();
    auto vm = makeVm(id);
    vm->enableControl = true;
    // Runs the timers that fall due in the first ten seconds; clearRecords then drops what they
    // left behind.
    clock->advance(10000);
    clearRecords();
    return vm;
  }
  // propertySaves, refreshCalls and the queued answers are not touched, so a test that counts
  // saves needs its own starting value.
  void clearRecords() {
    vmServices->menuBuilds = 0;
    vmServices->events.clear();
    vmServices->toasts.clear();
    vmServices->toastWidths.clear();
    vmServices->toastDialogs.clear();
    vmServices->configWrites.clear();
    operations->calls.clear();
    operations->confirmations.clear();
    log.clear();
    mark = harness().mark();
  }
  // The remote's reported highest frame rate (the connector adds one).
  void remoteMaxFps(int fps) { connector->_desktopListenerOwner()->reportedMaxFps = fps; }

  static QString text(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
  }
  // Queues the next answers of `fn`; every test reads all it queued.
  static void answer(const QString& fn, const QJsonArray& results) { ASSERT_TRUE(harness().script(fn, results)); }
  static void channelProperty(int number, const QJsonValue& value) {
    ASSERT_TRUE(harness().command(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("property")},
                                              {QStringLiteral("fn"), QStringLiteral("control_desktop_get_channel_property")},
                                              {QStringLiteral("number"), number},
                                              {QStringLiteral("value"), value}}));
  }
  QList<QJsonArray> calls(const QString& fn) const { return harness().argsOf(mark, fn); }
  // The names of the core calls since the mark, in order, among `names`.
  QStringList order(const QStringList& names) const {
    // Repeated calls are kept: two set_maxfps calls give two entries.
    QStringList seen;
    for (const QJsonObject& call : harness().callsSince(mark)) {
      const QString fn = call.value(QStringLiteral("fn")).toString();
      if (names.contains(fn)) seen << fn;
    }
    return seen;
  }

  std::shared_ptr<SwitchOperations> operations;
  std::unique_ptr<LocalizationScope> english;
  std::shared_ptr<VNPluginDesktopConnector> connector;
  // Belongs to the latest hostVm call, like connector and mark, so check one view model before
  // making the next.
  qint64 pid = 0;
  qint64 mark = 0;
};

}  // namespace vn::test
