#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "device_search_connect_widget.h"
#include "input/pexa_input.h"
#include "input_check_code_store.h"
#include "search_pages_fixture.h"
#include "search_tab_widget.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace search_pages_test;
using search_test::setRemotes;

class SearchConnectTest : public SearchPagesTest {
 protected:
  DeviceSearchConnectWidget* showId(const QString& id) {
    if (!panel) openPanel();
    panel->field()->lineEdit()->clear();
    typeInField(id);
    settle();
    auto* tabs = qobject_cast<SearchTabWidget*>(panel->bodyWidget());
    return tabs ? qobject_cast<DeviceSearchConnectWidget*>(tabs->page()->contentWidget()) : nullptr;
  }
  QString storedCode() {
    return vn::test::awaitTask(SharedPreferencesUtils::getData(InputCheckCodeStore::kPreferenceKey)).toString();
  }
};

TEST_F(SearchConnectTest, ThePanelShowsTheIdAndEnterOpensTheDesktopWithTheTypedCode) {
  auto* connect = showId(u"123456789"_s);
  ASSERT_NE(connect, nullptr);
  EXPECT_EQ(connect->idLabel()->text(), u"123 456 789"_s);
  EXPECT_EQ(connect->idLabel()->font().pixelSize(), 32);
  EXPECT_EQ(connect->codeField()->width(), 194);
  EXPECT_EQ(connect->codeField()->options().maxLength.value_or(0), 8);
  EXPECT_EQ(connect->desktopButton()->size(), QSize(194, 40));
  ASSERT_NE(connect->fileButton(), nullptr);
  EXPECT_FALSE(connect->fileButton()->isHidden());
  EXPECT_EQ(connect->findChild<QLabel*>(u"searchFastCodeConnectTip"_s)->text(), u"Connect to this device ID"_s);

  // At most eight characters of the password set.
  connect->codeField()->lineEdit()->setFocus();
  QTest::keyClicks(connect->codeField()->lineEdit(), u"ab 12'cdefgh"_s);
  EXPECT_EQ(connect->typedCode(), u"ab12cdef"_s);
  connect->codeField()->lineEdit()->selectAll();
  QTest::keyClick(connect->codeField()->lineEdit(), Qt::Key_Backspace);
  QTest::keyClicks(connect->codeField()->lineEdit(), u"ab12"_s);
  settle();
  EXPECT_EQ(connect->typedCode(), u"ab12"_s);

  // Enter while a control of the panel has the focus does nothing; from the search field it connects.
  release(Qt::Key_Return);
  EXPECT_TRUE(opened.isEmpty());
  panel->field()->editor()->setFocus();
  settle();
  release(Qt::Key_Return);
  settle();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first().fastcode, u"123456789"_s);
  EXPECT_EQ(opened.first().type, PluginType::desktop);
  EXPECT_EQ(opened.first().visitCode.value_or(QString()), u"ab12"_s);
  EXPECT_TRUE(events.contains(u"顶部搜索|识别码搜索结果_远程桌面|有验证码"_s));
  EXPECT_EQ(provider->historyList().value(0).inputString, u"123456789"_s);

  // The code is kept protected, and nowhere in the store in the clear.
  EXPECT_TRUE(storedCode().startsWith(u"vnsec1:"_s));
  EXPECT_FALSE(storeBytes().contains("ab12"));
  EXPECT_EQ(vn::test::awaitTask(InputCheckCodeStore::read()).value_or(QString()), u"ab12"_s);
}

TEST_F(SearchConnectTest, APlainStoredCodeStillReadsAndAnEmptyCodeSendsNoCode) {
  vn::test::awaitTask(SharedPreferencesUtils::setData(InputCheckCodeStore::kPreferenceKey, u"ab12"_s));
  EXPECT_EQ(vn::test::awaitTask(InputCheckCodeStore::read()).value_or(QString()), u"ab12"_s);
  vn::test::awaitTask(SharedPreferencesUtils::setData(InputCheckCodeStore::kPreferenceKey, u"vnsec1:broken"_s));
  EXPECT_FALSE(vn::test::awaitTask(InputCheckCodeStore::read()).has_value());

  auto* connect = showId(u"123456789"_s);
  ASSERT_NE(connect, nullptr);
  connect->desktopButton()->click();
  settle();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first().visitCode.value_or(u"x"_s), QString());
  EXPECT_TRUE(events.contains(u"顶部搜索|识别码搜索结果_远程桌面|无验证码"_s));
}

TEST_F(SearchConnectTest, OwnIdRefusesBothButtonsAndRemoteFileRunsTheSinglePointCheck) {
  auto* own = showId(u"111222333"_s);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->isSelf());
  own->desktopButton()->click();
  own->fileButton()->click();
  settle();
  EXPECT_EQ(selfAlerts, 2);
  EXPECT_TRUE(opened.isEmpty());

  auto* other = showId(u"123456789"_s);
  ASSERT_NE(other, nullptr);
  singlePointAllows = false;
  other->fileButton()->click();
  settle();
  EXPECT_EQ(singlePointChecks, 1);
  EXPECT_TRUE(opened.isEmpty());
  singlePointAllows = true;
  other->fileButton()->click();
  settle();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first().type, PluginType::file);
  // Remote File keeps no history and stores no code.
  EXPECT_TRUE(provider->historyList().isEmpty());
  EXPECT_TRUE(storedCode().isEmpty());
}

TEST_F(SearchConnectTest, AKnownKvmOrIosHostOffersNoRemoteFile) {
  setRemotes(mgr, {{u"r1"_s, u"kvm"_s, true, u"pexakvm"_s, u"111111999"_s}, {u"r2"_s, u"phone"_s, true, u"ios"_s, u"555666777"_s}});
  for (const QString& id : {u"555666777"_s, u"111111999"_s}) {
    auto* connect = showId(id);
    ASSERT_NE(connect, nullptr);
    EXPECT_TRUE(connect->fileButton()->isHidden()) << id.toStdString();
  }
}

TEST_F(SearchConnectTest, TabGoesIntoTheCodeFieldThenFromRemoteFileBackToTheTabs) {
  auto* connect = showId(u"123456789"_s);
  ASSERT_NE(connect, nullptr);
  ASSERT_TRUE(provider->fastcodeTabFocus());
  provider->setHasInputFocus(false);
  window->setFocus();
  settle();
  release(Qt::Key_Tab);
  EXPECT_TRUE(connect->codeField()->lineEdit()->hasFocus());
  connect->fileButton()->setFocus();
  settle();
  release(Qt::Key_Tab);
  EXPECT_FALSE(provider->fastcodeTabFocus());
  auto* tabs = qobject_cast<SearchTabWidget*>(panel->bodyWidget());
  window->setFocus();
  settle();
  release(Qt::Key_Tab);
  EXPECT_EQ(tabs->selectedIndex(), 2);
}

}  // namespace
