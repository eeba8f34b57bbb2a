// A double click on a host of the device page, through the real opener, against the window hub
// with its test seam: an online account host starts its desktop session window, a child engine
// under its key code; an offline one starts nothing.

#include "app_main_window_manager.h"
#include "device_widget_open.h"
#include "group_view_model.h"
#define VN_HOSTLIST_TEST_NO_QSTRING_PRINT
#include "host_list_fixture.h"
#include "window_e2e_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The least a page must offer the opener: the view model by reference, which has to outlive the
// page, with no widget context and a feature panel reload that does nothing.
class Page final : public IDeviceOpenPage {
 public:
  explicit Page(HostManagerVm& vm) : vm(vm) {}
  QWidget* pageContext() override { return nullptr; }
  HostManagerVm& hostManagerVm() override { return vm; }
  void reloadFeaturePanelAfterFrame(std::shared_ptr<VNHost>) override {}
  HostManagerVm& vm;
};

// The tap's own defaults, but for this device's ID: none is signed in here.
class OpenServices final : public DeviceOpenServices {
 public:
  QString ownFastcode() override { return u"111222333"_s; }
};

class DeviceOpenWindowTest : public WindowE2eTest {
 protected:
  void SetUp() override {
    WindowE2eTest::SetUp();
    DeviceOpenServices::install(std::make_shared<OpenServices>());
  }
  void TearDown() override {
    // The services and the window registry are shared by the whole process, so both are emptied
    // before the base fixture goes down; a key left behind would still be registered in the next
    // test.
    DeviceOpenServices::install(nullptr);
    AppMainWindowManager::share().clear();
    WindowE2eTest::TearDown();
  }
  bool logged(const QString& start) const {
    return std::any_of(_mainLog.cbegin(), _mainLog.cend(), [&](const QString& line) { return line.startsWith(start); });
  }

  // The order of declaration matters: each member takes references to earlier ones, and members
  // are destroyed in reverse, so the dispatcher goes first and the manager last.
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
  Page page{vm};
  DeviceWidgetOpen dispatcher{page};
};

TEST_F(DeviceOpenWindowTest, DoubleClickingAnOnlineAccountHostStartsItsDesktopSessionWindow) {
  auto sleeping = hostlist_test::host({u"78"_s, u"sleeping"_s, false});
  mgr.addRemoteHost(sleeping);
  dispatcher._handDoubleTap(sleeping);
  // The predicate can never hold, so this waits out the full 300 ms and gives a wrongly started
  // window time to appear.
  waitUntil([] { return false; }, 300);
  EXPECT_TRUE(childCommandLines().isEmpty()) << "an offline account host opens nothing";

  auto desk = hostlist_test::host({u"77"_s, u"desk"_s});
  mgr.addRemoteHost(desk);
  dispatcher._handDoubleTap(desk);
  ASSERT_TRUE(waitUntil([] { return !childCommandLines().isEmpty(); }, 20000)) << "no session window started";
  const QList<QStringList> commandLines = childCommandLines();
  ASSERT_EQ(commandLines.size(), 1);
  // QList::value gives an empty string past the end, so a command line that is too short fails
  // these checks without reading out of range.
  EXPECT_EQ(commandLines.first().value(1), u"multi_window"_s);
  EXPECT_EQ(commandLines.first().value(3), u"-"_s) << "the start data stays off the command line";
  const QString windowId = commandLines.first().value(2);

  // The key is made of the host's id and the plugin type, and must match the registry's text
  // character for character.
  const QString keyCode = u"remoteScreen?remoteId=77&pluginType=0"_s;
  EXPECT_TRUE(AppMainWindowManager::share().entry(keyCode)) << "the main registry holds the session";
  const CtlResult map = ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s});
  EXPECT_EQ(map.exitCode, 0) << map.err.toStdString();
  // The quotes are part of the search, so a longer key that merely begins or ends with this one
  // does not count.
  EXPECT_TRUE(map.out.contains(u"\""_s + keyCode + u"\""_s)) << map.out.toStdString();
  EXPECT_TRUE(map.out.contains(u"\"windowId\":\""_s + windowId + u"\""_s)) << map.out.toStdString();
  EXPECT_FALSE(map.out.contains(u"remoteId=78"_s));
  const CtlResult list = ctl({u"list"_s});
  EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
  EXPECT_TRUE(list.out.contains(windowId)) << list.out.toStdString();
  EXPECT_TRUE(logged(u"[device_widget] [_handleTapEvent] handleType: DeviceHandleType.control"_s))
      << _mainLog.join(u'\n').toStdString();
}

}  // namespace
