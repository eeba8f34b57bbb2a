// The port-mapping settings dialog driven through its widgets against a scripted plug-in.
#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <qcoro/qcorosignal.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "button/pexa_button.h"
#include "fnc_mapping_setting_dialog.h"
#include "fnc_rpc_result.h"
#include "fnc_view_model.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "pexa_product_parts.h"
#include "recording_logger.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

PluginExecuteResult fncAnswer(const QString& text) {
  const FncRpcResult record = FncRpcResult::fromJson(text);
  return PluginExecuteResult::success(record, text, record.success);
}

const QString kProductOff = u"{\"error\":150904850,\"msg\":\"fnc off\"}"_s;
const QString kOk = u"{\"error\":0,\"msg\":\"\"}"_s;

QString listOf(const QString& items, int realName = 1) {
  return u"{\"error\":0,\"payload\":{\"real_name_status\":%1,\"items\":[%2]}}"_s.arg(realName).arg(items);
}

const QString kListedRule =
    u"{\"id\":\"m1\",\"name\":\"web\",\"protocol\":\"http\",\"local_addr\":\"192.168.1.5:8080\",\"enabled\":true,"
    "\"status\":\"ok\",\"public_addr\":\"web-m1.glimmer.test\"}"_s;
const QString kFailedRule =
    u"{\"id\":\"m2\",\"name\":\"nas\",\"protocol\":\"tcp\",\"local_addr\":\"nas.lan:80\",\"enabled\":true,"
    "\"status\":\"error\",\"public_addr\":\"\"}"_s;

struct DialogCall {
  QString method;
  QString param;
  std::optional<QString> remoteId;
};

class FncMappingDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    scoped = std::make_unique<vn::toolkit::ScopedTimeSource>(clock);
  }
  void TearDown() override {
    dialog.reset();
    scoped.reset();
    VnLogger::setImpl(nullptr);
  }

  FncViewModelServices modelServices() {
    FncViewModelServices s;
    s.persistHasEverEnabled = []() -> QCoro::Task<bool> { co_return true; };
    s.persistHasEverTrulyCreated = [this]() -> QCoro::Task<bool> {
      ++createdWrites;
      co_return true;
    };
    s.commonConfig = [] { return std::optional<CommonModuleConfig>(); };
    return s;
  }

  FncMappingSettingServices services() {
    FncMappingSettingServices s;
    s.executeWithAuth = [this](QString method, QString param,
                               std::optional<QString> remoteId) -> QCoro::Task<PluginExecuteResult> {
      calls.push_back({method, param, remoteId});
      if (hold.count(method) != 0U && hold[method]) {
        QTimer* release = hold[method].get();
        co_await qCoro(release, &QTimer::timeout);
      }
      PluginExecuteResult answer = fncAnswer(kOk);
      std::deque<PluginExecuteResult>& queue = answers[method];
      if (!queue.empty()) {
        answer = queue.front();
        if (queue.size() > 1) queue.pop_front();
      }
      co_return answer;
    };
    s.track = [this](const QString& value) { tracked << value; };
    s.confirmProductClose = [this](const QWidget*) -> QCoro::Task<bool> {
      asked << u"productClose"_s;
      const bool answer = confirm;
      co_return answer;
    };
    s.confirmDelete = [this](const QWidget*) -> QCoro::Task<bool> {
      asked << u"delete"_s;
      const bool answer = confirm;
      co_return answer;
    };
    s.confirmQuit = [this](const QWidget*) -> QCoro::Task<bool> {
      asked << u"quit"_s;
      const bool answer = confirm;
      co_return answer;
    };
    s.realNameDialog = [this](const QWidget*, std::function<void(QWidget*)>) -> QCoro::Task<> {
      asked << u"realName"_s;
      co_return;
    };
    s.openVerifyPage = [](QWidget*) {};
    s.rootContext = [] { return static_cast<QWidget*>(nullptr); };
    s.close = [this](QWidget*, std::optional<bool> result) { closed.push_back(result); };
    s.viewModel = &model;
    return s;
  }

  void answer(const QString& method, const QString& text) { answers[method] = {fncAnswer(text)}; }
  void answerSequence(const QString& method, const QStringList& texts) {
    answers[method].clear();
    for (const QString& text : texts) answers[method].push_back(fncAnswer(text));
  }

  void open(const QString& remoteId = u"88001"_s) {
    dialog = std::make_unique<FncMappingSettingDialog>(u"Office PC"_s, remoteId, services());
    dialog->QWidget::show();
    settle();
  }
  void release(const QString& method) {
    QTimer* timer = hold[method].get();
    timer->setSingleShot(true);
    timer->start(0);
    QTest::qWait(20);
    settle();
    hold.erase(method);
  }
  static void settle() {
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
  }
  static void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
  }
  void clickSwitch(QWidget* holder) {
    auto* pexa = holder->findChild<PexaSwitch*>();
    ASSERT_NE(pexa, nullptr);
    click(pexa->switchWidget());
  }
  void type(int row, const QString& editor, const QString& text) {
    QLineEdit* edit = dialog->editor(row, editor);
    ASSERT_NE(edit, nullptr) << editor.toStdString();
    QTest::keyClicks(edit, text);
    settle();
  }
  QString errorOf(int row, const QString& name) const {
    QWidget* line = dialog->rowWidget(row)->findChild<QWidget*>(name);
    if (line == nullptr || !line->isVisibleTo(dialog.get())) return {};
    return line->findChild<QLabel*>(name + u"Text"_s)->text();
  }
  std::vector<DialogCall> callsOf(const QString& method) const {
    std::vector<DialogCall> found;
    for (const DialogCall& call : calls) {
      if (call.method == method) found.push_back(call);
    }
    return found;
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  vn::test::RecordingLogger log;
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  std::unique_ptr<vn::toolkit::ScopedTimeSource> scoped;
  int createdWrites = 0;
  FncViewModel model{modelServices()};
  std::map<QString, std::deque<PluginExecuteResult>> answers;
  std::map<QString, std::unique_ptr<QTimer>> hold;
  std::vector<DialogCall> calls;
  QStringList tracked;
  QStringList asked;
  bool confirm = true;
  std::vector<std::optional<bool>> closed;
  std::unique_ptr<FncMappingSettingDialog> dialog;
};

TEST_F(FncMappingDialogTest, AProductThatIsOffShowsTheHeaderOnlyAndNoTip) {
  answer(u"fnc.mapping.list"_s, kProductOff);
  open();
  ASSERT_EQ(callsOf(u"fnc.mapping.list"_s).size(), 1U);
  EXPECT_EQ(callsOf(u"fnc.mapping.list"_s)[0].remoteId, std::optional<QString>(u"88001"_s));
  EXPECT_FALSE(dialog->productEnabled());
  EXPECT_FALSE(dialog->productSwitch()->pexaSwitch()->options().enabled);
  EXPECT_FALSE(dialog->tipsVisible());
  EXPECT_FALSE(dialog->tipBox()->isVisible());
  EXPECT_FALSE(dialog->ruleArea()->isVisible());
  EXPECT_FALSE(dialog->busyLine()->isVisible());
  EXPECT_EQ(dialog->titleText(), u"Glimmerbox Mapping Setting（Office PC）"_s);
}

TEST_F(FncMappingDialogTest, SwitchingOnShowsTheBusyLineThenTheRules) {
  answerSequence(u"fnc.mapping.list"_s, {kProductOff, listOf(kListedRule)});
  answer(u"fnc.start"_s, u"{\"error\":0,\"payload\":{\"mapping_total\":5,\"mapping_used\":1}}"_s);
  hold[u"fnc.start"_s] = std::make_unique<QTimer>();
  open();
  clickSwitch(dialog->productSwitch());
  EXPECT_TRUE(dialog->switchBusy());
  EXPECT_TRUE(dialog->busyLine()->isVisible());
  EXPECT_FALSE(dialog->ruleArea()->isVisible());
  EXPECT_EQ(tracked, QStringList{u"开启"_s});
  // A second tap while the start runs is dropped.
  clickSwitch(dialog->productSwitch());
  EXPECT_EQ(callsOf(u"fnc.start"_s).size(), 1U);
  release(u"fnc.start"_s);
  EXPECT_FALSE(dialog->switchBusy());
  EXPECT_TRUE(dialog->productEnabled());
  EXPECT_TRUE(dialog->ruleArea()->isVisible());
  EXPECT_EQ(callsOf(u"fnc.mapping.list"_s).size(), 2U);
  ASSERT_EQ(dialog->rows().size(), 1);
  EXPECT_EQ(dialog->rows()[0].protocol, u"HTTP"_s);
  EXPECT_TRUE(model.hasEverEnabled());
}

TEST_F(FncMappingDialogTest, AStartWithoutPayloadDoesNotReloadAndAStopAsksFirst) {
  answer(u"fnc.mapping.list"_s, listOf(QString()));
  open();
  EXPECT_TRUE(dialog->productEnabled());
  const size_t lists = callsOf(u"fnc.mapping.list"_s).size();
  confirm = false;
  clickSwitch(dialog->productSwitch());
  EXPECT_EQ(asked, QStringList{u"productClose"_s});
  EXPECT_TRUE(callsOf(u"fnc.stop"_s).empty());
  EXPECT_TRUE(dialog->productEnabled());
  confirm = true;
  clickSwitch(dialog->productSwitch());
  EXPECT_EQ(callsOf(u"fnc.stop"_s).size(), 1U);
  EXPECT_FALSE(dialog->productEnabled());
  EXPECT_EQ(callsOf(u"fnc.mapping.list"_s).size(), lists);
  EXPECT_EQ(tracked.last(), u"关闭"_s);
}

TEST_F(FncMappingDialogTest, EditorsValidateAsTheUserTypes) {
  answer(u"fnc.mapping.list"_s, listOf(QString()));
  open();
  ASSERT_EQ(dialog->rows().size(), 1);
  EXPECT_TRUE(dialog->rows()[0].newAdd);
  // Choosing a protocol alone changes nothing that needs saving.
  dialog->chooseProtocol(0, u"HTTPS"_s);
  EXPECT_EQ(dialog->editor(0, u"protocolField"_s)->text(), u"HTTPS"_s);
  EXPECT_EQ(dialog->rows()[0].protocol, u"https"_s);
  EXPECT_FALSE(dialog->hasChanges());
  EXPECT_TRUE(dialog->applyButton()->options().disabled);
  type(0, u"portEditor"_s, u"8"_s);
  type(0, u"portEditor"_s, u"0"_s);
  type(0, u"portEditor"_s, u"a"_s);
  EXPECT_EQ(dialog->editor(0, u"portEditor"_s)->text(), u"80"_s);
  EXPECT_TRUE(dialog->hasChanges());
  EXPECT_FALSE(dialog->applyButton()->options().disabled);
  dialog->editor(0, u"portEditor"_s)->clear();
  type(0, u"portEditor"_s, u"12345678"_s);
  EXPECT_EQ(dialog->editor(0, u"portEditor"_s)->text(), u"1234567"_s);
  EXPECT_EQ(errorOf(0, u"portError"_s), u"Invalid IP or port"_s);
  dialog->editor(0, u"portEditor"_s)->clear();
  type(0, u"portEditor"_s, u"0"_s);
  EXPECT_EQ(errorOf(0, u"portError"_s), u"Invalid IP or port"_s);
  type(0, u"nameEditor"_s, u"web"_s);
  click(dialog->applyButton());
  EXPECT_EQ(errorOf(0, u"portError"_s), u"Please enter the correct port number"_s);
  EXPECT_TRUE(callsOf(u"fnc.mapping.create"_s).empty());
  EXPECT_FALSE(dialog->hasChanges());
  EXPECT_TRUE(dialog->applyButton()->options().disabled);
}

TEST_F(FncMappingDialogTest, PortsAndHostsOnApply) {
  struct Case {
    QString host;
    QString port;
    QString portError;
    QString addrError;
  };
  const std::vector<Case> cases = {
      {QString(), u"65536"_s, u"Please enter the correct port number"_s, QString()},
      {QString(), QString(), u"Please enter the correct port number"_s, QString()},
      {QString(), u"1"_s, QString(), QString()},
      {QString(), u"65535"_s, QString(), QString()},
      {u"256.1.1.1"_s, u"80"_s, QString(), QString()},
      {u"bad host!"_s, u"80"_s, QString(), u"Invalid IP or port"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString(c.host + u" "_s + c.port).toStdString());
    answer(u"fnc.mapping.list"_s, listOf(QString()));
    open();
    type(0, u"nameEditor"_s, u"n"_s);
    dialog->chooseProtocol(0, u"TCP"_s);
    if (!c.host.isEmpty()) type(0, u"domainEditor"_s, c.host);
    if (!c.port.isEmpty()) type(0, u"portEditor"_s, c.port);
    click(dialog->applyButton());
    EXPECT_EQ(errorOf(0, u"portError"_s), c.portError);
    EXPECT_EQ(errorOf(0, u"intranetAddrError"_s), c.addrError);
    const bool valid = c.portError.isEmpty() && c.addrError.isEmpty();
    EXPECT_EQ(callsOf(u"fnc.mapping.create"_s).size(), valid ? 1U : 0U);
    calls.clear();
  }
}

TEST_F(FncMappingDialogTest, SaveCreatesOnlyValidRowsUpdatesChangedRulesAndReloads) {
  answer(u"fnc.mapping.list"_s, listOf(kListedRule + u","_s + kFailedRule));
  open();
  ASSERT_EQ(dialog->rows().size(), 2);
  // The failed rule shows off, with its failure line and the protocol menu not offered.
  EXPECT_FALSE(dialog->rows()[1].enabled);
  EXPECT_NE(dialog->rowWidget(1)->findChild<QWidget*>(u"portMappingFailed"_s), nullptr);
  EXPECT_EQ(dialog->rowWidget(1)->findChild<QWidget*>(u"protocolArrow"_s), nullptr);
  // The listed, working rule: grey read-only fields and its public address line.
  EXPECT_TRUE(dialog->editor(0, u"nameEditor"_s)->isReadOnly());
  ASSERT_NE(dialog->editor(0, u"publicAddrField"_s), nullptr);
  EXPECT_EQ(dialog->editor(0, u"publicAddrField"_s)->text(), u"Website：web-m1.glimmer.test"_s);
  click(dialog->rowWidget(0)->findChild<pexa_parts::Glyph*>(u"publicAddrCopy"_s));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"web-m1.glimmer.test"_s);

  // Switch the first rule off and rename it; add one invalid and one valid row.
  clickSwitch(dialog->rowWidget(0)->findChild<QWidget*>(u"rowSwitch"_s));
  EXPECT_FALSE(dialog->rows()[0].enabled);
  EXPECT_FALSE(dialog->editor(0, u"nameEditor"_s)->isReadOnly());
  type(0, u"nameEditor"_s, u"2"_s);
  click(dialog->addButton());
  click(dialog->addButton());
  ASSERT_EQ(dialog->rows().size(), 4);
  EXPECT_EQ(tracked.count(u"添加映射"_s), 2);
  type(2, u"nameEditor"_s, u"bad"_s);
  type(3, u"nameEditor"_s, u"ssh"_s);
  dialog->chooseProtocol(3, u"TCP"_s);
  type(3, u"portEditor"_s, u"8080"_s);
  click(dialog->applyButton());
  settle();

  const std::vector<DialogCall> updates = callsOf(u"fnc.mapping.update"_s);
  ASSERT_EQ(updates.size(), 1U) << "the unchanged failed rule is not sent";
  EXPECT_EQ(updates[0].param,
            u"{\"id\":\"m1\",\"name\":\"web2\",\"protocol\":\"HTTP\",\"local_addr\":\"192.168.1.5:8080\",\"enabled\":false}"_s);
  const std::vector<DialogCall> creates = callsOf(u"fnc.mapping.create"_s);
  ASSERT_EQ(creates.size(), 1U);
  EXPECT_EQ(creates[0].param, u"{\"name\":\"ssh\",\"protocol\":\"tcp\",\"local_addr\":\"127.0.0.1:8080\"}"_s);
  EXPECT_EQ(createdWrites, 1);
  EXPECT_EQ(tracked.count(u"映射设置_保存"_s), 1);
  EXPECT_EQ(callsOf(u"fnc.mapping.list"_s).size(), 2U) << "the rules are listed again after the save";
}

TEST_F(FncMappingDialogTest, InvalidRowKeepsItsErrorsAfterTheSave) {
  answer(u"fnc.mapping.list"_s, listOf(QString()));
  open();
  click(dialog->addButton());
  type(1, u"nameEditor"_s, u"ssh"_s);
  dialog->chooseProtocol(1, u"TCP"_s);
  type(1, u"portEditor"_s, u"22"_s);
  // The reload is held so that the rows seen are those of the save.
  hold[u"fnc.mapping.list"_s] = std::make_unique<QTimer>();
  click(dialog->applyButton());
  EXPECT_EQ(callsOf(u"fnc.mapping.create"_s).size(), 1U);
  EXPECT_EQ(errorOf(0, u"nameError"_s), u"Mapping name cannot be empty"_s);
  EXPECT_EQ(errorOf(0, u"protocolError"_s), u"Mapping protocol cannot be empty"_s);
  EXPECT_TRUE(dialog->applyButton()->options().disabled);
}

TEST_F(FncMappingDialogTest, SwitchingOnARowWithoutNameKeepsItOff) {
  answer(u"fnc.mapping.list"_s, listOf(kFailedRule));
  open();
  QLineEdit* name = dialog->editor(0, u"nameEditor"_s);
  ASSERT_FALSE(name->isReadOnly()) << "a rule that is off can be edited";
  name->selectAll();
  QTest::keyClick(name, Qt::Key_Backspace);
  settle();
  EXPECT_EQ(dialog->rows()[0].name, QString());
  const bool before = dialog->hasChanges();
  clickSwitch(dialog->rowWidget(0)->findChild<QWidget*>(u"rowSwitch"_s));
  EXPECT_FALSE(dialog->rows()[0].enabled);
  EXPECT_EQ(errorOf(0, u"nameError"_s), u"Mapping name cannot be empty"_s);
  EXPECT_EQ(dialog->hasChanges(), before);
  EXPECT_TRUE(tracked.contains(u"启用映射"_s));
}

TEST_F(FncMappingDialogTest, RealNameBadgesAndThePromptOpenOnce) {
  answer(u"fnc.mapping.list"_s, listOf(QString(), 2));
  open();
  EXPECT_EQ(dialog->badgeText(), u"Unv."_s);
  EXPECT_TRUE(dialog->findChild<QLabel*>(u"fncRealNameBadge"_s)->isVisible());
  dialog.reset();
  answer(u"fnc.mapping.list"_s, listOf(QString(), 3));
  open();
  EXPECT_EQ(dialog->badgeText(), u"Locked"_s);
  dialog.reset();

  // A nested real-name error prompts once and shows no tip.
  answer(u"fnc.mapping.list"_s, listOf(QString()));
  answer(u"fnc.mapping.create"_s,
         u"{\"error\":5,\"payload\":{\"code\":67182596,\"message\":\"real name required\"}}"_s);
  open();
  type(0, u"nameEditor"_s, u"a"_s);
  dialog->chooseProtocol(0, u"TCP"_s);
  type(0, u"portEditor"_s, u"81"_s);
  click(dialog->applyButton());
  EXPECT_EQ(asked.count(u"realName"_s), 1);
  EXPECT_FALSE(dialog->tipsVisible());
}

TEST_F(FncMappingDialogTest, ASecondErrorReplacesTheFirstTipForAFullThreeSeconds) {
  answer(u"fnc.mapping.list"_s, listOf(kListedRule));
  answer(u"fnc.mapping.delete"_s, u"{\"error\":7}"_s);
  answer(u"fnc.stop"_s, u"{\"error\":8}"_s);
  open();
  click(dialog->rowWidget(0)->findChild<PexaButton*>(u"deleteButton"_s));
  EXPECT_TRUE(dialog->tipsVisible());
  EXPECT_EQ(dialog->tipBox()->findChild<QLabel*>(u"fncTipText"_s)->text(), u"Operation failed, please retry"_s);
  clock->advance(2000);
  clickSwitch(dialog->productSwitch());
  clock->advance(2000);
  EXPECT_TRUE(dialog->tipsVisible()) << "the second tip lasts 3 s from its arrival";
  clock->advance(1001);
  EXPECT_FALSE(dialog->tipsVisible());
  EXPECT_FALSE(dialog->tipBox()->isVisible());
}

TEST_F(FncMappingDialogTest, OsNotSupportedTextsAndACancelledSignIn) {
  answer(u"fnc.mapping.list"_s, u"{\"error\":150904852}"_s);
  open(QString());
  ASSERT_FALSE(callsOf(u"fnc.mapping.list"_s).empty());
  EXPECT_EQ(callsOf(u"fnc.mapping.list"_s)[0].remoteId, std::nullopt);
  EXPECT_EQ(dialog->tipsText(), std::optional<QString>(u"This device's system is not supported"_s));
  dialog.reset();
  calls.clear();
  open();
  EXPECT_EQ(dialog->tipsText(), std::optional<QString>(u"The remote system's OS is not supported"_s));
  dialog.reset();
  answers[u"fnc.mapping.list"_s] = {PluginExecuteResult::failure(true, u"canceled"_s, u"cancel"_s)};
  open();
  EXPECT_FALSE(dialog->tipsVisible());
}

TEST_F(FncMappingDialogTest, DeletingAsksOnlyForListedRulesAndAlwaysRemovesThem) {
  answer(u"fnc.mapping.list"_s, listOf(kListedRule));
  answer(u"fnc.mapping.delete"_s, u"{\"error\":9}"_s);
  open();
  click(dialog->addButton());
  ASSERT_EQ(dialog->rows().size(), 2);
  click(dialog->rowWidget(1)->findChild<PexaButton*>(u"deleteButton"_s));
  EXPECT_TRUE(asked.isEmpty());
  ASSERT_EQ(dialog->rows().size(), 1);
  confirm = false;
  click(dialog->rowWidget(0)->findChild<PexaButton*>(u"deleteButton"_s));
  EXPECT_EQ(asked, QStringList{u"delete"_s});
  EXPECT_EQ(dialog->rows().size(), 1);
  EXPECT_EQ(dialog->rows()[0].id, u"m1"_s);
  confirm = true;
  click(dialog->rowWidget(0)->findChild<PexaButton*>(u"deleteButton"_s));
  ASSERT_EQ(callsOf(u"fnc.mapping.delete"_s).size(), 1U);
  EXPECT_EQ(callsOf(u"fnc.mapping.delete"_s)[0].param, u"{\"id\":\"m1\"}"_s);
  ASSERT_EQ(dialog->rows().size(), 1) << "the only row leaves one blank row";
  EXPECT_TRUE(dialog->rows()[0].newAdd);
  EXPECT_TRUE(dialog->rows()[0].id.isEmpty());
}

TEST_F(FncMappingDialogTest, ClosingAsksOnlyWithUnsavedChanges) {
  answer(u"fnc.mapping.list"_s, listOf(kListedRule));
  open();
  click(dialog->addButton());
  confirm = false;
  click(dialog->closeButton());
  EXPECT_EQ(asked, QStringList{u"quit"_s});
  EXPECT_TRUE(closed.empty());
  click(dialog->applyButton());
  click(dialog->closeButton());
  EXPECT_EQ(asked.count(u"quit"_s), 1) << "right after Apply the close does not ask";
  ASSERT_EQ(closed.size(), 1U);
  EXPECT_EQ(closed[0], std::optional<bool>(true));
}

TEST_F(FncMappingDialogTest, TheViewModelStoresTheDialogResultUnderTheHostsOwnId) {
  std::vector<QString> opened;
  FncViewModelServices s = modelServices();
  s.openMappingDialog = [&opened](QWidget*, QString, QString remoteId) -> QCoro::Task<std::optional<bool>> {
    opened.push_back(remoteId);
    co_return std::optional<bool>(true);
  };
  FncViewModel own(s);
  auto host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"77001"_s}, {u"name"_s, u"Lab"_s}});
  QWidget context;
  [[maybe_unused]] QCoro::Task<> tap = own.onEntryTap(&context, host);
  settle();
  ASSERT_EQ(opened.size(), 1U);
  EXPECT_EQ(opened[0], u"77001"_s);
  EXPECT_TRUE(own.isEnabled(u"77001"_s));
}

}  // namespace

namespace {

TEST(FncRealNamePageTest, TheVerifyPageIsTheInstallationsSetting) {
  // The demo's value: a page of the stand-in back end, which logs its visit.
  EXPECT_EQ(FncRealNameDialog::verifyPageAddress(), u"https://127.0.0.1:18443/s/fnc-real-name"_s);
}

}  // namespace
