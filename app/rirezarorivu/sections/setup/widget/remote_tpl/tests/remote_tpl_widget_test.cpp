// The remote template's section, dialog and pages through their real widgets, on scripted
// services; photographs of every page in both looks go to the screens folder.
#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "icon/pexa_icon_fonts.h"
#include "input/pexa_input.h"
#include "l10n.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "rd_setting_enums.h"
#include "remote_tpl_dialog.h"
#include "remote_tpl_fakes.h"
#include "remote_tpl_item_widget.h"
#include "remote_tpl_pages.h"
#include "remote_tpl_presets.h"
#include "remote_tpl_widget.h"
#include "routed_kit_test.h"
#include "select/pexa_select_input.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"
#include "text/pexa_link.h"
#include "toast/pexa_toast.h"
#include "tooltip/kit_hover_tooltip.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::RoutedKitTest;
using Nav = RemoteTplNavHandlerType;

namespace {

// Shows the toasts as the app does, and keeps their texts.
class ShowingServices final : public RemoteTplViewModel::Services {
 public:
  // Both sides share this fake: the view model reaches it through the overrides below, and the
  // tests script its answers and read its records through fake().
  std::shared_ptr<FakeRemoteTplServices> fake = std::make_shared<FakeRemoteTplServices>();
  QCoro::Task<std::optional<UserConfigPayload>> load() override { return fake->load(); }
  QCoro::Task<bool> save(ConfigModule module) override { return fake->save(std::move(module)); }
  void track(const QString& value) override { fake->track(value); }
  void toast(QWidget* context, const QString& text) override {
    fake->toasts.append(text);
    // The base class is named outright because a plain toast() call would come back to this
    // override without end.
    RemoteTplViewModel::Services::toast(context, text);
  }
};

class RemoteTplWidgetTest : public RoutedKitTest {
 protected:
  // The base fixture goes first. The services are made anew for each test, so no scripted answer
  // or recorded toast carries over.
  void SetUp() override {
    RoutedKitTest::SetUp();
    PexaIconFonts::ensureLoaded();
    services = std::make_shared<ShowingServices>();
  }
  // Valid only after SetUp(), which creates the services it dereferences.
  FakeRemoteTplServices& fake() const { return *services->fake; }

  // The dialog as the section opens it, on a window of 1000 x 760.
  void open() {
    // A test may call open() several times. The window is sized on the first call only, and later
    // dialogs open in the same visible window.
    if (!root()->isVisible()) showSized({1000, 760});
    // The outcome is kept so that close() can wait for this very route to finish.
    outcome = show([this](QWidget* where) { return RemoteTplDialog::buildCard(where, services); });
    passLock();
    // ASSERT in a helper leaves the helper alone, not the test that called it.
    ASSERT_TRUE(vn::test::waitUntil([&] { return router->findChild<RemoteTplDialog*>() != nullptr; }, 3000));
    dialog = router->findChild<RemoteTplDialog*>();
    settle();
  }
  // Shown without waiting for the window system's activation, which a virtual display without a
  // window manager never reports; the select's field opens its menu through focus, so the
  // application still takes the window as its active one.
  void showSized(QSize size) {
    root()->resize(size);
    root()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root()));
    QApplication::setActiveWindow(root());
    router->resize(size);
  }
  // Pops the dialog's route without saving and waits for its outcome. The pointer is cleared
  // because the dialog goes away with its route; the next open() looks up the new one.
  void close() {
    vn::kit::popKitRoute(dialog);
    ASSERT_TRUE(settles(outcome));
    dialog = nullptr;
    QCoreApplication::processEvents();
  }
  // The queued first choices of rebuilt selects, the deferred deletion of the old rows.
  static void settle() {
    // Deferred deletes are sent by hand, since processEvents() outside a running event loop does
    // not deliver them. Handling one round can post more events or deletions, hence the repeats.
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
  }
  // Switches page through a real click on the navigation item of that type. Rows are rebuilt, so a
  // row pointer taken before the call must be fetched again with row() afterwards.
  void go(Nav page) {
    for (RemoteTplNavItem* item : dialog->navItems()) {
      if (item->type() == page) click(item);
    }
    settle();
    ASSERT_EQ(dialog->selectedPage(), page);
  }
  // Looks the row up afresh on the current page at each call, counting from 0. An index past the
  // end gives null, so the tests assert the number of rows where a page's length matters.
  RemoteTplItemWidget* row(int index) const { return dialog->page()->rows().value(index); }
  // Only for rows that carry a select; on() and flip() are for rows that carry a switch.
  static QString shown(const RemoteTplItemWidget* item) { return item->select()->field()->text(); }
  static bool on(const RemoteTplItemWidget* item) { return item->switchWidget()->options().enabled; }
  // Does not check the result, because a refused flip is a valid outcome: the callers test on()
  // and the toast themselves.
  void flip(int index) {
    click(row(index)->switchWidget()->switchWidget());
    settle();
  }
  // Opens the row's menu and taps its option `option`.
  void choose(int index, int option) {
    PexaSelectInput* select = row(index)->select();
    // The desktop page is taller than its viewport can be relied on to show, so the field is
    // scrolled into view before the click is aimed at it.
    dialog->pageScroll()->ensureWidgetVisible(select);
    click(select->field());
    advance(11);
    ASSERT_TRUE(vn::test::waitUntil([&] { return select->menuOpen(); }, 2000));
    // Options count from 0 in the order the panel holds them, so choose(5, 3) taps the fourth
    // entry of the sixth row.
    QList<PexaPopupMenuItem*> items = select->menu()->menuPanel()->findChildren<PexaPopupMenuItem*>();
    ASSERT_GT(items.size(), option);
    click(items[option]);
    settle();
  }
  void photograph(const QString& name) {
    settle();
    // A short real wait, apart from advance(), lets pending painting finish before the grab.
    QTest::qWait(30);
    const QImage image = root()->grab().toImage();
    // The prefix depends on the platform plugin, so a run on xcb and one on another plugin do not
    // overwrite each other's pictures: "desktopLight" becomes RemoteTplScreenTest.desktopLight.png
    // on xcb.
    const QString suite =
        QGuiApplication::platformName() == u"xcb"_s ? u"RemoteTplScreenTest."_s : u"RemoteTplWidgetTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + u".png"_s);
    // The navigation column and the page each show more than a flat fill.
    const QRect card(dialog->mapTo(root(), QPoint(0, 0)), dialog->size());
    // Distinct colours are gathered from every second pixel in both directions, split at
    // kNavWidth. A blank area would give a single colour, so more than six means that something
    // was drawn there.
    std::set<QRgb> nav;
    std::set<QRgb> page;
    for (int y = card.top(); y < card.bottom(); y += 2) {
      for (int x = card.left(); x < card.right(); x += 2) {
        (x - card.left() < RemoteTplDialog::kNavWidth ? nav : page).insert(image.pixel(x, y));
      }
    }
    EXPECT_GT(nav.size(), 6u) << name.toStdString();
    EXPECT_GT(page.size(), 6u) << name.toStdString();
  }

  std::shared_ptr<ShowingServices> services;
  std::shared_ptr<vn::kit::test::Outcome> outcome;
  RemoteTplDialog* dialog = nullptr;
};

TEST_F(RemoteTplWidgetTest, WithoutAStoredTemplateTheDesktopPageShowsBalanceAndSaveSendsIt) {
  const AppLocalizations& t = l10n();
  open();
  ASSERT_EQ(dialog->selectedPage(), Nav::desktop);
  // The row numbers used from here on are positions on this page: 4 is the performance mode, 5 the
  // clarity, 6 the frame rate and 12 the resolution. Adding or moving a row shifts them in all the
  // tests.
  ASSERT_EQ(dialog->page()->rows().size(), 15);
  EXPECT_EQ(row(0)->titleLabel()->text(), t.rdMenuScreenModeSplit());
  EXPECT_EQ(shown(row(4)), t.rdMenuDeskTopPerformanceModeBalance());
  EXPECT_EQ(shown(row(5)), t.rdMenuClarityHD());
  EXPECT_EQ(shown(row(6)), fpsLabel(FPSType::fps30));
  EXPECT_FALSE(on(row(7)));
  EXPECT_EQ(shown(row(8)), t.gameOptimization());
  EXPECT_TRUE(on(row(10)));
  EXPECT_TRUE(on(row(2))) << "switch screen following the remote mouse";
  EXPECT_EQ(shown(row(12)), t.rdMenuResolutionWithRemote());
  EXPECT_NE(row(13)->helpIcon(), nullptr);
  EXPECT_EQ(row(4)->width(), RemoteTplItemWidget::kWidth);
  // Nothing is cut: every row fits the page's viewport, the footer's button the dialog.
  const QWidget* viewport = dialog->pageScroll()->viewport();
  for (const RemoteTplItemWidget* item : dialog->page()->rows()) {
    // Mapping the point at the row's full width gives the x just past its right edge, which may
    // equal the viewport's width but not exceed it.
    EXPECT_LE(item->mapTo(dialog->page(), QPoint(item->width(), 0)).x(), viewport->width());
  }
  const QRect save(dialog->saveButton()->mapTo(dialog, QPoint(0, 0)), dialog->saveButton()->size());
  EXPECT_TRUE(dialog->rect().contains(save)) << save.x() << "+" << save.width() << " in " << dialog->width();
  ASSERT_FALSE(dialog->saveButton()->options().disabled);

  click(dialog->saveButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return fake().saved.size() == 1; }, 2000));
  // The preset is read from its own JSON and written again, so the expected value has the form
  // that a parsed template takes.
  EXPECT_EQ(fake().saved[0], RemoteTemplateModuleConfig::fromJson(balanceRemoteTemplate().toJson()).toJson());
  EXPECT_EQ(fake().toasts, QStringList{t.remoteTplSaveSuccess()});
  // Tracked values are fixed Chinese texts, whereas toasts are compared with the localised
  // strings.
  EXPECT_EQ(fake().tracked, QStringList{u"保存"_s});
  EXPECT_EQ(router->findChild<RemoteTplDialog*>(), dialog) << "saving keeps the dialog open";
}

TEST_F(RemoteTplWidgetTest, ChoicesShowTheirSideEffectsAndSurvivePageSwitches) {
  const AppLocalizations& t = l10n();
  open();
  choose(5, 3);  // 8K
  choose(6, 3);  // 144 FPS while 8K: 4K, custom
  EXPECT_EQ(shown(row(5)), clarityLabel(Clarity::hf));
  EXPECT_EQ(shown(row(6)), fpsLabel(FPSType::fps144));
  EXPECT_EQ(shown(row(4)), t.rdMenuDeskTopPerformanceModeCustom());
  // The whole list is compared, so this also proves that choosing 8K alone raised no toast.
  EXPECT_EQ(fake().toasts, QStringList{t.fps144HightClarityTips()});
  // A preset overwrites the custom values: clarity and frame rate both change although neither row
  // was touched.
  choose(4, 2);  // high quality preset
  EXPECT_EQ(shown(row(5)), clarityLabel(Clarity::uhd));
  EXPECT_EQ(shown(row(6)), fpsLabel(FPSType::fps30));
  EXPECT_EQ(shown(row(8)), t.trueColor());
  flip(7);  // lock on: game
  EXPECT_TRUE(on(row(7)));
  EXPECT_EQ(shown(row(8)), t.gameOptimization());

  // Made before the safe page is visited, where the privacy screen is then expected on and its
  // mode select closed to input.
  choose(12, 0);  // follow the local resolution
  go(Nav::safe);
  EXPECT_TRUE(on(row(0)));
  EXPECT_EQ(shown(row(1)), t.rdMenuPrivacyScreenBlack());
  // The select keeps its enabled look, so only the click below can show that it is disabled.
  EXPECT_TRUE(row(1)->select()->options().enabledStyle);
  // The steps of choose() are repeated by hand, since choose() would fail waiting for a menu that
  // must stay shut.
  click(row(1)->select()->field());
  advance(11);
  settle();
  EXPECT_FALSE(row(1)->select()->menuOpen()) << "the disabled mode select does not open";
  hover(row(1)->select());
  auto* tip = row(1)->select()->findChild<vn::kit::KitHoverTooltip*>();
  ASSERT_NE(tip, nullptr);
  // The two steps bracket the tooltip's delay: hidden at 499 ms, shown by 501 ms.
  advance(499);
  EXPECT_FALSE(tip->isShown());
  advance(2);
  ASSERT_TRUE(vn::test::waitUntil([&] { return tip->isShown(); }, 1000));
  EXPECT_EQ(tip->options().message, t.privacyScreenDisabledTips());
  unhover(row(1)->select());

  go(Nav::mouse);
  flip(0);  // remote mouse while the privacy screen is on: refused
  EXPECT_FALSE(on(row(0)));
  EXPECT_EQ(fake().toasts.last(), t.remoteMousePrivacyScreenConflict());
  flip(1);  // game mouse
  EXPECT_TRUE(on(row(1)));
  flip(2);  // immersive while game mouse: refused
  EXPECT_FALSE(on(row(2)));
  EXPECT_EQ(fake().toasts.last(), t.gameMouseControlledConflict());

  go(Nav::desktop);
  EXPECT_EQ(shown(row(5)), clarityLabel(Clarity::uhd)) << "unsaved values survive page switches";
  EXPECT_TRUE(on(row(7)));
  EXPECT_EQ(shown(row(12)), t.rdMenuResolutionWithControl());
  go(Nav::remoteFile);
  ASSERT_EQ(dialog->page()->rows().size(), 2);
  flip(0);
  EXPECT_TRUE(on(row(0)));
  go(Nav::more);
  ASSERT_EQ(dialog->page()->rows().size(), 3);
  EXPECT_TRUE(on(row(1)));
  flip(1);
  EXPECT_FALSE(on(row(1)));
  // None of the edits on the five pages was sent, as the save button was never clicked.
  EXPECT_TRUE(fake().saved.isEmpty());

  // Closing without saving; opening again shows the stored template (still none here).
  close();
  open();
  EXPECT_EQ(shown(row(5)), t.rdMenuClarityHD());
  EXPECT_FALSE(on(row(7)));
  // Both edits leave the balance preset, so the checks after restoring cannot pass by merely
  // seeing untouched values.
  choose(5, 3);  // 8K, custom
  flip(10);       // hardware decoding off
  click(dialog->restoreLink());
  settle();
  EXPECT_EQ(shown(row(4)), t.rdMenuDeskTopPerformanceModeBalance());
  EXPECT_EQ(shown(row(5)), t.rdMenuClarityHD());
  EXPECT_TRUE(on(row(10)));
  EXPECT_EQ(fake().tracked.last(), u"恢复默认设置"_s);
  EXPECT_TRUE(fake().saved.isEmpty()) << "restoring sends nothing";
}

TEST_F(RemoteTplWidgetTest, AStoredTemplateReadsLenientlyAndAFailedLoadKeepsSaveOff) {
  const AppLocalizations& t = l10n();
  // Just three keys are stored, one with an unknown value. The checks below cover a known value,
  // an unknown one and missing ones.
  fake().loadAnswer = FakeRemoteTplServices::storing(RemoteTemplateModuleConfig::fromJson(
      QCborMap{{u"clarity"_s, u"UHD"_s}, {u"fps"_s, u"fps99"_s}, {u"performanceMode"_s, u"custom"_s}}));
  open();
  EXPECT_EQ(shown(row(5)), u"2K"_s);
  EXPECT_TRUE(shown(row(6)).isEmpty());
  EXPECT_TRUE(row(6)->select()->selectedValue().isEmpty()) << "fps99 selects nothing";
  // No key was stored for this switch, yet it reads as on, unlike row 7, which shows off when
  // unset.
  EXPECT_TRUE(on(row(2)));
  EXPECT_TRUE(shown(row(13)).isEmpty());
  EXPECT_TRUE(shown(row(14)).isEmpty());
  EXPECT_FALSE(on(row(7))) << "an unset switch shows off";
  close();

  // An empty optional stands for a failed load. The UserConfigPayload{} used further down is a
  // load that succeeded with no template in it, and there saving works.
  fake().loadAnswer.reset();
  open();
  EXPECT_TRUE(dialog->saveButton()->options().disabled);
  // Speed here, against balance in the first test, tells a failed load from a template that was
  // never stored.
  EXPECT_EQ(shown(row(4)), t.rdMenuDeskTopPerformanceModeSpeed()) << "the record's defaults";
  click(dialog->saveButton());
  settle();
  EXPECT_TRUE(fake().saved.isEmpty());
  close();

  // A failed save keeps the edits; a second one goes through.
  fake().loadAnswer = UserConfigPayload{};
  // The fake records the payload even when it answers false, so the first attempt counts in saved
  // and the retry makes it two.
  fake().saveAnswer = false;
  open();
  choose(9, 2);  // software rendering
  click(dialog->saveButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return fake().saved.size() == 1; }, 2000));
  EXPECT_EQ(fake().toasts.last(), t.remoteTplSaveFail());
  EXPECT_EQ(shown(row(9)), renderModeLabel(RenderMode::software));
  fake().saveAnswer = true;
  click(dialog->saveButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return fake().saved.size() == 2; }, 2000));
  // The second payload still carries the edit made before the failed attempt.
  EXPECT_EQ(fake().saved[1].value(u"renderMode"_s).toString(), u"software"_s);
  EXPECT_EQ(fake().toasts.last(), t.remoteTplSaveSuccess());
}

TEST_F(RemoteTplWidgetTest, TheSectionsLinkSendsEdit) {
  showSized({800, 400});
  // The bottom page is the parent and deletes the section, so the test does not.
  auto* section = new RemoteTplWidget(services, router->bottomPage());
  section->show();
  EXPECT_EQ(section->editLink()->options().title, l10n().modify());
  click(section->editLink());
  settle();
  EXPECT_EQ(fake().tracked, QStringList{u"修改"_s});
}

// The empty subclass gives the photographs a suite name of their own, by which a gtest filter can
// pick or skip them.
class RemoteTplPhotoTest : public RemoteTplWidgetTest {};

TEST_F(RemoteTplPhotoTest, EveryPageAConflictTheDisabledModeAndTheLastMenuInBothLooks) {
  for (const PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    const QString look = mode == PexaThemeMode::light ? u"Light"_s : u"Dark"_s;
    // The look is set before open(), so each round photographs a dialog built in it; close() at
    // the end of the round makes way for the next.
    setMode(mode);
    open();
    photograph(u"desktop"_s + look);
    // The last row's menu opens above its field.
    PexaSelectInput* last = row(14)->select();
    dialog->pageScroll()->ensureWidgetVisible(last);
    settle();
    // Opens the menu as choose() does but taps nothing, so that it is still open for the picture.
    click(last->field());
    advance(11);
    ASSERT_TRUE(vn::test::waitUntil([&] { return last->menuOpen(); }, 2000))
        << last->field()->mapTo(root(), QPoint(0, 0)).y() << " " << dialog->pageScroll()->viewport()->height();
    settle();
    const QRect menu(last->menu()->menuPanel()->mapTo(root(), QPoint(0, 0)), last->menu()->menuPanel()->size());
    const QPoint field = last->field()->mapTo(root(), QPoint(0, 0));
    EXPECT_LE(menu.bottom(), field.y()) << "menu above the field";
    photograph(u"lastMenu"_s + look);
    // The open menu must go before choose() clicks a field on the page beneath it.
    PexaPopupMenu::dismissAllOverlays();
    settle();
    choose(12, 0);
    go(Nav::mouse);
    // With the game mouse on, the second flip asks for the remote mouse and brings up the conflict
    // that is photographed.
    flip(1);
    flip(0);
    photograph(u"conflict"_s + look);
    advance(4000);
    go(Nav::remoteFile);
    photograph(u"remoteFile"_s + look);
    go(Nav::safe);
    hover(row(1)->select());
    // One millisecond past the tooltip's 500 ms delay, so the tip is in the picture.
    advance(501);
    settle();
    photograph(u"safeDisabled"_s + look);
    unhover(row(1)->select());
    go(Nav::more);
    photograph(u"more"_s + look);
    close();
  }
}

}  // namespace
