// The networking dialog driven through its switch and icons against a scripted networking model.
#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <optional>
#include <vector>

#include "localization_scope.h"
#include "pexa_product_parts.h"
#include "qfl_network_dialog.h"
#include "qfl_network_view_model.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<VNHost> qflHost(const QString& remoteId, const QString& name) {
  return VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, remoteId}, {u"info"_s, QCborMap{{u"name"_s, name}}}});
}

class QflNetworkDialogTest : public ::testing::Test {
 protected:
  QflNetworkViewModelServices modelServices() {
    QflNetworkViewModelServices s;
    s.query = [this](bool isSelf, QString remoteId) -> QCoro::Task<QflNetworkRpcResult> {
      queries.push_back({remoteId, isSelf});
      const QflNetworkRpcResult answer = state;
      co_return answer;
    };
    s.set = [this](bool enable, bool, QString remoteId) -> QCoro::Task<QflNetworkRpcResult> {
      sets.push_back({remoteId, enable});
      if (hold) {
        QTimer* timer = hold.get();
        co_await qCoro(timer, &QTimer::timeout);
      }
      const QflNetworkRpcResult answer = setAnswer;
      co_return answer;
    };
    s.persistHasEverEnabled = []() -> QCoro::Task<bool> { co_return true; };
    s.commonConfig = [] { return std::optional<CommonModuleConfig>(); };
    s.hostOf = [](const QString&) { return std::shared_ptr<VNHost>(); };
    s.localHostOf = [](const QString&) { return std::shared_ptr<VNHost>(); };
    return s;
  }
  QflNetworkDialogServices services() {
    QflNetworkDialogServices s;
    s.viewModel = &model;
    s.track = [this](const QString& value) { tracked << value; };
    s.confirmClose = [this](const QWidget*) -> QCoro::Task<bool> {
      asked << u"close"_s;
      const bool answer = confirm;
      co_return answer;
    };
    s.confirmEnableLocal = [this](const QWidget*, QString name, QString ip) -> QCoro::Task<bool> {
      asked << u"enableLocal " + name + u" "_s + ip;
      const bool answer = confirm;
      co_return answer;
    };
    s.selfClientHost = [this] { return self; };
    s.openHostPluginsDetail = [this](QWidget* where, std::shared_ptr<VNHost> host) -> QCoro::Task<bool> {
      events << u"panel "_s + host->remoteId() + (where == &root ? u" on root"_s : QString());
      co_return true;
    };
    s.openDialog = [this](QWidget*, std::shared_ptr<VNHost> host) -> QCoro::Task<> {
      events << u"dialog "_s + host->remoteId();
      co_return;
    };
    s.rootContext = [this] { return &root; };
    s.close = [this](QWidget*) { events << u"closed"_s; };
    s.toast = [this](QWidget*, const QString& text) { toasts << text; };
    return s;
  }
  void open(std::shared_ptr<VNHost> host) {
    dialog = std::make_unique<QflNetworkDialog>(std::move(host), services());
    dialog->QWidget::show();
    settle();
  }
  static void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }
  void tapSwitch() {
    QWidget* track = dialog->enableSwitch()->switchWidget();
    QTest::mouseClick(track, Qt::LeftButton, {}, track->rect().center());
    QTest::qWait(20);
    settle();
  }
  void release() {
    hold->setSingleShot(true);
    hold->start(0);
    QTest::qWait(30);
    settle();
    hold.reset();
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  QflNetworkViewModel model{modelServices()};
  QflNetworkRpcResult state = QflNetworkRpcResult::ok(false);
  QflNetworkRpcResult setAnswer = QflNetworkRpcResult::ok(true, u"10.77.0.9"_s);
  std::unique_ptr<QTimer> hold;
  std::vector<std::pair<QString, bool>> queries;
  std::vector<std::pair<QString, bool>> sets;
  QStringList tracked;
  QStringList asked;
  QStringList events;
  QStringList toasts;
  bool confirm = true;
  std::shared_ptr<VNHost> self = qflHost(u"-1"_s, u"This PC"_s);
  QWidget root;
  std::unique_ptr<QflNetworkDialog> dialog;
};

TEST_F(QflNetworkDialogTest, OpeningQueriesTheStateAndShowsTheIpWithItsCopyIcon) {
  state = QflNetworkRpcResult::ok(true, u"10.77.0.4"_s);
  open(qflHost(u"7001"_s, u"Office PC"_s));
  ASSERT_EQ(queries.size(), 1U);
  EXPECT_EQ(queries[0], std::make_pair(u"7001"_s, false));
  EXPECT_EQ(dialog->titleText(), u"Thornlet（Office PC）"_s);
  EXPECT_TRUE(dialog->ipRow()->isVisible());
  EXPECT_EQ(dialog->displayIp(), u"10.77.0.4"_s);
  EXPECT_FALSE(dialog->warningRow()->isVisible());
  QTest::mouseClick(dialog->copyButton(), Qt::LeftButton, {}, dialog->copyButton()->rect().center());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"10.77.0.4"_s);
  EXPECT_EQ(toasts, QStringList{u"Copied"_s});
  EXPECT_EQ(tracked, QStringList{u"复制ip"_s});
}

TEST_F(QflNetworkDialogTest, AnEnabledHostWithoutIpShowsDashesAndItsCopyDoesNothing) {
  state = QflNetworkRpcResult::ok(true, QString(), true);
  open(qflHost(u"7001"_s, u"Office PC"_s));
  EXPECT_EQ(dialog->displayIp(), u"--"_s);
  EXPECT_TRUE(dialog->warningRow()->isVisible()) << "the unreliable warning shows above the box";
  QGuiApplication::clipboard()->setText(u"before"_s);
  dialog->_onCopyIp();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_s);
  EXPECT_TRUE(toasts.isEmpty());
  EXPECT_TRUE(tracked.isEmpty());
}

TEST_F(QflNetworkDialogTest, SwitchingOnShowsTheBusyLayerThenOffersThisPc) {
  open(qflHost(u"7001"_s, u"Office PC"_s));
  hold = std::make_unique<QTimer>();
  tapSwitch();
  EXPECT_TRUE(dialog->busy());
  EXPECT_TRUE(dialog->overlay()->isVisible());
  EXPECT_EQ(dialog->operatingTip()->text(), u"Enabling..."_s);
  EXPECT_FALSE(dialog->closeButton()->isVisible());
  EXPECT_FALSE(dialog->enableSwitch()->options().canToggle);
  EXPECT_EQ(tracked, QStringList{u"开启"_s});
  ASSERT_EQ(sets.size(), 1U);
  // The close icon and the copy icon do nothing while the call runs.
  dialog->closeByIcon();
  EXPECT_TRUE(events.isEmpty());
  release();
  EXPECT_FALSE(dialog->busy());
  EXPECT_EQ(asked, QStringList{u"enableLocal Office PC 10.77.0.9"_s});
  EXPECT_EQ(events, (QStringList{u"closed"_s, u"panel -1 on root"_s, u"dialog -1"_s}));
}

TEST_F(QflNetworkDialogTest, TheOfferIsDeclinedOrNotMadeForThisPc) {
  confirm = false;
  open(qflHost(u"7001"_s, u"Office PC"_s));
  tapSwitch();
  EXPECT_EQ(asked.size(), 1);
  EXPECT_TRUE(events.isEmpty()) << "declining keeps the dialog open";
  EXPECT_TRUE(dialog->enabled());
  dialog.reset();
  asked.clear();
  open(self);
  EXPECT_TRUE(dialog->titleText().contains(u"（"_s));
  tapSwitch();
  EXPECT_TRUE(asked.isEmpty()) << "switching this PC on never offers itself";
}

TEST_F(QflNetworkDialogTest, SwitchingOffAsksAndCancellingMakesNoCall) {
  state = QflNetworkRpcResult::ok(true, u"10.77.0.4"_s);
  open(qflHost(u"7001"_s, u"Office PC"_s));
  confirm = false;
  tapSwitch();
  EXPECT_EQ(asked, QStringList{u"close"_s});
  EXPECT_TRUE(sets.empty());
  EXPECT_TRUE(dialog->enableSwitch()->options().enabled);
  confirm = true;
  setAnswer = QflNetworkRpcResult::ok(false);
  hold = std::make_unique<QTimer>();
  tapSwitch();
  EXPECT_EQ(dialog->operatingTip()->text(), u"Disabling..."_s);
  release();
  ASSERT_EQ(sets.size(), 1U);
  EXPECT_FALSE(sets[0].second);
  EXPECT_FALSE(dialog->enabled());
  EXPECT_FALSE(dialog->ipRow()->isVisible());
  EXPECT_EQ(tracked.last(), u"关闭"_s);
}

TEST_F(QflNetworkDialogTest, FailuresToastTheirMessageAndACancelledSignInShowsNothing) {
  open(qflHost(u"7001"_s, u"Office PC"_s));
  setAnswer = QflNetworkRpcResult::fail(u"Device Offline"_s);
  tapSwitch();
  EXPECT_EQ(toasts, QStringList{u"Device Offline"_s});
  setAnswer = QflNetworkRpcResult::fail(QString());
  tapSwitch();
  EXPECT_EQ(toasts.last(), u"Operation failed, please retry"_s);
  toasts.clear();
  setAnswer = QflNetworkRpcResult::fail(u"canceled"_s, QflNetworkRpcError::unknown, true);
  tapSwitch();
  EXPECT_TRUE(toasts.isEmpty());
  EXPECT_FALSE(dialog->enabled());
}

TEST_F(QflNetworkDialogTest, ASecondDialogIgnoresTheSwitchWhileTheFirstRuns) {
  open(qflHost(u"7001"_s, u"Office PC"_s));
  QflNetworkDialog second(qflHost(u"7001"_s, u"Office PC"_s), services());
  second.QWidget::show();
  settle();
  hold = std::make_unique<QTimer>();
  tapSwitch();
  [[maybe_unused]] QCoro::Task<> ignored = second._onEnabledChanged(true);
  settle();
  EXPECT_EQ(sets.size(), 1U);
  EXPECT_FALSE(second.busy());
  release();
}

}  // namespace
