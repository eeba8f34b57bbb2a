// An app URL followed in a sub-window engine (a real process) reaches the main window, which
// comes forward and shows the destination; the window host's call log shows the two messages.

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QVBoxLayout>

#include "app_main_windows_listener_manager.h"
#include "build_land_space.h"
#include "index_page.h"
#include "main_engine_e2e_fixture.h"
#include "navigator_notifier.h"
#include "pexa_router_delegate.h"
#include "provider_scope.h"
#include "vn_event_bus.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The methods the window host carried from `from` to the main window, in order.
QStringList callsToMain(qint64 from) {
  // The host's log holds one JSON object per line. If it cannot be opened, the result is an empty
  // list, the same as when no call was made.
  QFile log(qEnvironmentVariable("VN_RUNTIME_DIR") + u"/window-calls.jsonl"_s);
  QStringList methods;
  if (!log.open(QIODevice::ReadOnly)) return methods;
  for (const QByteArray& line : log.readAll().split('\n')) {
    const QJsonObject call = QJsonDocument::fromJson(line).object();
    // A blank or unreadable line parses to an empty object whose from and to both read as 0. It is
    // therefore skipped as long as the caller passes the non-zero id of a sub-window.
    if (call.value(u"from"_s).toInteger() == from && call.value(u"to"_s).toInteger() == 0) {
      methods << call.value(u"method"_s).toString();
    }
  }
  return methods;
}

}  // namespace

TEST_F(MainEngineE2eTest, ASubWindowsAppUrlBringsTheMainWindowForwardAndShowsTheDevicePage) {
  VNEventBus::resetForTest();
  // Declared before the window so that it is destroyed after it, and the notifier stays readable
  // for the whole life of the page.
  ProviderScope scope({ProviderEntry::of<NavigatorNotifier>(u"NavigatorNotifier"_s, true)});
  BuildLandSpace::install();
  QWidget frameWindow;
  frameWindow.resize(1000, 640);
  auto* layout = new QVBoxLayout(&frameWindow);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* page = new IndexPage(&frameWindow);
  layout->addWidget(page);
  frameWindow.show();
  ASSERT_TRUE(waitUntil([&] { return qobject_cast<BuildLandSpace*>(page->frame()) != nullptr; }));
  int shown = 0;
  // Counts the requests to come forward and answers each with null, so the sub-window's call gets
  // a reply.
  AppMainWindowsListenerManager::share().addMethodListener(u"mainWindowShow"_s,
                                                           [&shown](QCborMap) -> QCoro::Task<QCborValue> {
                                                             ++shown;
                                                             co_return QCborValue(QCborValue::Null);
                                                           });
  auto& notifier = ProviderScope::read<NavigatorNotifier>();
  // Waiting for home first makes the later change to device attributable to the jump and not to
  // the page's own start.
  ASSERT_TRUE(waitUntil([&] { return notifier.handlerType() == DestinationHandlerType::home; }));

  const qint64 id = openSubWindow();
  const CtlResult jumped =
      ctl({u"invoke"_s, QString::number(id), u"testSeamRouteJump"_s,
           uR"({"url":"vncc://goto_message_center?remoteid=5&action=goto_device_list","targetSelf":1})"_s});
  ASSERT_EQ(jumped.exitCode, 0) << jumped.err.toStdString();
  ASSERT_TRUE(waitUntil([&] { return notifier.handlerType() == DestinationHandlerType::device; }));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(notifier.pageIndex(), 1);
  EXPECT_TRUE(page->childDelegate()->isCurrentPage(u"/device"_s));
  // The anchored pattern drops other messages the sub-window sent to the main window, and
  // comparing lists also checks the order: the window is shown before the route is handled.
  EXPECT_EQ(callsToMain(id).filter(QRegularExpression(u"^(mainWindowShow|handleUrlRoute)$"_s)),
            (QStringList{u"mainWindowShow"_s, u"handleUrlRoute"_s}));

  // A sub-window's address of another kind reaches nobody.
  const CtlResult other =
      ctl({u"invoke"_s, QString::number(id), u"testSeamRouteJump"_s, uR"({"url":"https://x/y"})"_s});
  EXPECT_EQ(other.exitCode, 0);
  // The count is still 1 from the first jump, so the https address was not passed on even though
  // its call ended with exit code 0.
  EXPECT_EQ(callsToMain(id).count(u"handleUrlRoute"_s), 1);

  // Deleted by hand so that the page is gone before its builders and the bus are reset. Deleting a
  // child widget also takes it off its parent, so frameWindow does not delete it again.
  delete page;
  IndexPage::clearBuildersForTest();
  VNEventBus::resetForTest();
}
