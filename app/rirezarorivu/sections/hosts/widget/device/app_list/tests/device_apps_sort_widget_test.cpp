// The full quick-app list, the pin round trip through the stand-in back end, the right-click menu
// and the icons' fallback, through their real widgets.

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "app_item_widget.h"
#include "app_list_item_widget.h"
#include "device_app_list_widget.h"
#include "device_app_second_tap_widget.h"
#include "device_apps_sort_widget.h"
#include "image/pexa_image.h"
#include "kit/kit_text.h"
#include "loopback_http_server.h"
#include "input/pexa_input.h"
#include "quick_apps_fixture.h"
#include "stack_page/pexa_empty_widget.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace quick_apps_test {
namespace {

QStringList rowNames(const DeviceAppsSortWidget& list) {
  QStringList names;
  for (const AppListItemWidget* row : list.rows()) names << row->app().appName.value_or(QString());
  return names;
}

QString emptyText(const QWidget* empty) {
  const auto* text = empty ? empty->findChild<vn::kit::KitText*>() : nullptr;
  return text ? text->options().text : QString();
}

class DeviceAppsSortWidgetTest : public QuickAppsTest {
 protected:
  void type(DeviceAppsSortWidget& list, const QString& text) {
    QLineEdit* edit = list.searchField()->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  // The second-tap menu's titles after a right press on `target`.
  QStringList menuTitles(QWidget* target) {
    QTest::mousePress(target, Qt::RightButton, {}, target->rect().center());
    const auto& shown = AppSecondTapMenusMgr::share().menus.lastOptions();
    QStringList titles;
    if (shown) {
      for (const PexaSecTapMenuItemModel& item : shown->items) titles << item.title;
    }
    return titles;
  }
  void runMenuItem(int index) {
    const auto shown = AppSecondTapMenusMgr::share().menus.lastOptions();
    ASSERT_TRUE(shown && index < shown->items.size());
    AppSecondTapMenusMgr::share().menus.dismiss();
    shown->items.at(index).callback(index, shown->items.at(index));
  }
};

TEST_F(DeviceAppsSortWidgetTest, AnEmptyListShowsOnlyTheHeaderAndNoData) {
  DeviceAppsSortWidget list({.host = appHost(id(61)), .showBackArrow = true}, root.get());
  EXPECT_EQ(list.findChild<QLabel*>(u"appsTitle"_s)->text(), u"All Apps"_s);
  EXPECT_EQ(emptyText(list.emptyView()), u"No Data"_s);
  EXPECT_EQ(list.searchField(), nullptr);
  EXPECT_TRUE(list.rows().isEmpty());
  QTest::qWait(50);
  EXPECT_EQ(appCalls(id(61)), 0) << "nothing is loaded when made";
}

TEST_F(DeviceAppsSortWidgetTest, TheSearchMatchesTrimmedTextWithCaseAndNoMatchShowsNoDataBelowTheField) {
  showRoot();
  const auto host = appHost(id(62));
  putApps(*host, {u"Figma"_s, u"Gmail"_s, u"Teams"_s});
  auto* list = new DeviceAppsSortWidget({.host = host}, root.get());
  list->resize(360, 600);
  list->show();
  ASSERT_NE(list->searchField(), nullptr);
  EXPECT_EQ(list->searchField()->options().placeholder, u"Search Apps"_s);
  EXPECT_EQ(rowNames(*list), (QStringList{u"Figma"_s, u"Gmail"_s, u"Teams"_s}));

  type(*list, u" Fig "_s);
  EXPECT_EQ(list->searchText(), u"Fig"_s);
  EXPECT_EQ(rowNames(*list), QStringList{u"Figma"_s});
  type(*list, u"FIG"_s);
  EXPECT_TRUE(rowNames(*list).isEmpty());
  ASSERT_NE(list->emptyView(), nullptr);
  EXPECT_EQ(emptyText(list->emptyView()), u"No Data"_s);
  QTest::qWait(20);
  const int fieldBottom = list->searchField()->mapTo(list, QPoint(0, list->searchField()->height())).y();
  const int emptyTop = list->emptyView()->mapTo(list, QPoint(0, 0)).y();
  EXPECT_EQ(emptyTop - fieldBottom, 156);
  type(*list, QString());
  EXPECT_EQ(rowNames(*list).size(), 3);
}

TEST_F(DeviceAppsSortWidgetTest, ThePinToggleShowsOnlyUnderThePointerAndARowTapOpensTheApp) {
  showRoot();
  const auto host = appHost(id(63));
  host->_updateHostQuickApps(QCborArray{QCborMap{{u"app_key"_s, u"k1"_s}, {u"app_name"_s, u"Figma"_s}},
                                        QCborMap{{u"app_key"_s, u"k2"_s}, {u"app_name"_s, u"Mail"_s},
                                                 {u"is_top"_s, true}}});
  auto* list = new DeviceAppsSortWidget({.host = host}, root.get());
  list->resize(360, 600);
  list->show();
  const QList<AppListItemWidget*> rows = list->rows();
  ASSERT_EQ(rows.size(), 2);
  for (AppListItemWidget* row : rows) {
    EXPECT_FALSE(row->pinToggle()->isVisible());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->pinToggle()->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    EXPECT_FALSE(row->pinToggle()->isVisible());
  }
  EXPECT_NE(rows.at(0)->backgroundColor(), rows.at(1)->backgroundColor()) << "a pinned row stands on the card colour";

  QTest::mouseClick(rows.at(0), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(calls, (QStringList{u"init"_s, u"check "_s + id(63), u"connect desktop "_s + id(63) + u" seamlessPath \"k1\""_s}));
  EXPECT_TRUE(list->isVisible()) << "the panel stays open";
}

TEST_F(DeviceAppsSortWidgetTest, APinIsSentThenReloadedAndEveryOpenViewRedrawsOnceEvenWhenTheUpdateFails) {
  showRoot();
  for (const int status : {200, 500}) {
    SCOPED_TRACE(status);
    const QString remoteId = id(status == 200 ? 34 : 35);
    scriptApps(remoteId, {u"Alpha"_s, u"Beta"_s});
    QJsonArray keyed;
    for (const QString& name : {u"Alpha"_s, u"Beta"_s, u"k1"_s}) {
      keyed.append(QJsonObject{{u"app_key"_s, name == u"k1"_s ? u"k1"_s : QString(u"k_"_s + name)},
                               {u"app_name"_s, name == u"k1"_s ? u"Gamma"_s : name}});
    }
    script(remoteId, {{u"apps"_s, keyed}});
    if (status == 500) answer(u"POST"_s, u"/ram/apps"_s, 500, QJsonObject{{u"error"_s, u"boom"_s}});
    const auto host = appHost(remoteId);
    auto* strip = new DeviceAppListWidget({.host = host, .itemCount = 4}, root.get());
    ASSERT_TRUE(vn::test::waitUntil([&] { return host->quickAppList().size() == 3; }))
        << HostPanelsTest::calls().join(u'\n').toStdString();
    auto* list = new DeviceAppsSortWidget({.host = host}, root.get());
    list->resize(360, 600);
    list->show();
    const int stripDraws = strip->redrawCount();
    const int listDraws = list->redrawCount();
    const qsizetype gets = appCalls(remoteId);
    AppListItemWidget* gamma = list->rows().at(2);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(gamma, &enter);
    QTest::mouseClick(gamma->pinToggle(), Qt::LeftButton);
    EXPECT_TRUE(vn::test::waitUntil([&] { return strip->redrawCount() > stripDraws; }));
    QTest::qWait(50);
    EXPECT_EQ(strip->redrawCount(), stripDraws + 1);
    EXPECT_EQ(list->redrawCount(), listDraws + 1);

    const QList<QJsonObject> posts = callsTo(u"/ram/apps"_s);
    ASSERT_FALSE(posts.isEmpty());
    const QString body = posts.last().value(u"body"_s).toString();
    EXPECT_TRUE(body.contains(u"name=\"remote_id\"\r\n\r\n"_s + remoteId)) << body.toStdString();
    EXPECT_TRUE(body.contains(uR"([{"app_key":"k1","is_top":true}])"_s)) << body.toStdString();
    EXPECT_EQ(appCalls(remoteId), gets + 1) << "reloaded after the update";
    const QStringList order = HostPanelsTest::calls().filter(u"/ram/apps"_s);
    EXPECT_TRUE(order.last().startsWith(u"GET /ram/apps/"_s)) << order.join(u'\n').toStdString();
    if (status == 200) {
      EXPECT_EQ(rowNames(*list), (QStringList{u"Gamma"_s, u"Alpha"_s, u"Beta"_s})) << "the server's order";
    } else {
      EXPECT_EQ(rowNames(*list), (QStringList{u"Alpha"_s, u"Beta"_s, u"Gamma"_s}));
      EXPECT_FALSE(host->quickAppList().at(2).isTop.value_or(false)) << "the server's state came back";
    }
    delete strip;
    delete list;
  }
}

TEST_F(DeviceAppsSortWidgetTest, TheMenuOpensPinsAndMakesAShortcutWithItsTracking) {
  showRoot();
  const QString remoteId = id(36);
  scriptApps(remoteId, {u"Figma"_s});
  const auto host = appHost(remoteId);
  host->info = QCborMap{{u"name"_s, u"a/b:c"_s}};
  auto* strip = new DeviceAppListWidget({.host = host, .itemCount = 4}, root.get());
  strip->show();
  ASSERT_TRUE(vn::test::waitUntil([&] { return host->quickAppList().size() == 1; }));
  // The strip first shows dimmed placeholders, which have no menu, and rebuilds once the apps
  // arrive; on a loaded machine that rebuild can come after the list is filled.
  AppItemWidget* cell = nullptr;
  ASSERT_TRUE(vn::test::waitUntil([&] {
    for (AppItemWidget* candidate : strip->findChildren<AppItemWidget*>()) {
      if (candidate->parentWidget() && candidate->parentWidget()->objectName() == u"DeviceAppSecondTapWidget"_s) {
        cell = candidate;
        return true;
      }
    }
    return false;
  }));
  EXPECT_EQ(menuTitles(cell), (QStringList{u"Open"_s, u"Pin to Top"_s, u"Add desktop shortcut"_s}));
  EXPECT_EQ(AppSecondTapMenusMgr::share().menus.lastOptions()->width, 140);
  EXPECT_EQ(AppSecondTapMenusMgr::share().menus.lastOptions()->height, 150);

  runMenuItem(0);
  EXPECT_EQ(calls, (QStringList{u"init"_s, u"check "_s + remoteId,
                                u"connect desktop "_s + remoteId + u" seamlessPath \"k_Figma\""_s,
                                u"track 设备_超级桌面 右键_打开应用"_s}));
  calls.clear();
  allowStart = false;
  menuTitles(cell);
  runMenuItem(0);
  EXPECT_EQ(calls, (QStringList{u"init"_s, u"check "_s + remoteId})) << "a refused start tracks nothing";

  calls.clear();
  menuTitles(cell);
  runMenuItem(2);
  EXPECT_EQ(calls, (QStringList{u"init"_s, u"shortcut a-b-c-Figma  "_s + remoteId + u" k_Figma"_s,
                                u"track 设备_超级桌面 右键_添加快捷方式"_s}));

  calls.clear();
  const int draws = strip->redrawCount();
  menuTitles(cell);
  runMenuItem(1);
  EXPECT_TRUE(vn::test::waitUntil([&] { return !calls.isEmpty(); }));
  EXPECT_EQ(calls, QStringList{u"track 设备_超级桌面 右键_置顶应用"_s});
  EXPECT_EQ(strip->redrawCount(), draws + 1);
  cell = strip->findChildren<AppItemWidget*>().first();
  EXPECT_EQ(menuTitles(cell).value(1), u"Unpin"_s) << "the reload brought the pin back";
  calls.clear();
  runMenuItem(1);
  EXPECT_TRUE(vn::test::waitUntil([&] { return !calls.isEmpty(); }));
  EXPECT_EQ(calls, QStringList{u"track 设备_超级桌面 右键_取消置顶应用"_s});
}

TEST_F(DeviceAppsSortWidgetTest, AnIconThatDoesNotLoadShowsTheDefaultIcon) {
  showRoot();
  const QString remoteId = id(37);
  // The picture cache fetches on its own network, over plain HTTP here; "missing" answers 404.
  vn::test::LoopbackHttpServer pictures;
  QImage blue(8, 8, QImage::Format_ARGB32);
  blue.fill(Qt::blue);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  blue.save(&buffer, "PNG");
  pictures.serve("/icons/good.png", 200, png);
  scriptApps(remoteId, {u"good"_s, u"missing"_s}, QString::fromUtf8(pictures.url("/icons/")));
  const auto host = appHost(remoteId);
  auto* strip = new DeviceAppListWidget({.host = host, .itemCount = 4}, root.get());
  strip->show();
  EXPECT_TRUE(vn::test::waitUntil([&] { return strip->findChildren<AppItemWidget*>().size() == 2; }));
  const auto image = [&](int index) {
    return qobject_cast<PexaImage*>(strip->findChildren<AppItemWidget*>().at(index)->icon());
  };
  ASSERT_NE(image(1), nullptr);
  EXPECT_TRUE(vn::test::waitUntil([&] { return image(1)->phase() == PexaImage::Phase::failed; }, 10000));
  ASSERT_NE(image(1)->standIn(), nullptr);
  EXPECT_EQ(image(1)->standIn()->objectName(), u"defaultAppIcon"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return image(0)->phase() == PexaImage::Phase::shown; }, 10000));
}

}  // namespace
}  // namespace quick_apps_test
