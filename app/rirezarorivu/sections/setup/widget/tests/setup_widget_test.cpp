// The settings page driven through its real widgets: what the column lists signed out and signed
// in and which page it shows, the lock entry (dialog signed out, the lock signed in, the
// selection kept), anchors from the event bus and the route, and the page's widths. The photo
// cases also run under a virtual display (sections_setup_screen_tests).

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QVBoxLayout>

#include <cstdlib>
#include <set>
#include <utility>

#include "app_localizations.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "dialog/pexa_alert_dialog.h"
#include "display_language_widget.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "theme_change_widget.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "routed_kit_test.h"
#include "setup_navigation_widget.h"
#include "setup_page_wrappers.h"
#include "setup_sections.h"
#include "setup_widget.h"
#include "shell_events.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "vn_event_bus.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using T = SetupNavigationHandlerType;

namespace {

class SetupWidgetTest : public vn::kit::test::RoutedKitTest {
 protected:
  void SetUp() override {
    RoutedKitTest::SetUp();
    PexaIconFonts::ensureLoaded();
    SetupSections::clearForTest();
  }
  void TearDown() override {
    delete page;
    SetupSections::clearForTest();
    RoutedKitTest::TearDown();
  }

  // The page on the router's bottom page, shown at `size`; the default page selected.
  void open(bool startSignedIn, QSize size = {1200, 760}, VNRcConfigRpc* rpc = nullptr) {
    signedIn = startSignedIn;
    SetupWidget::Options options;
    options.rpc = rpc;
    options.services.isSignedIn = [this] { return signedIn; };
    options.services.lockApp = [this](QWidget*) { ++locks; };
    options.services.showLockLoginDialog = SetupContentServices::defaults().showLockLoginDialog;
    options.services.checkAppNewVersion = [this] { ++versionChecks; };
    auto* layout = new QVBoxLayout(router->bottomPage());
    layout->setContentsMargins(0, 0, 0, 0);
    page = new SetupWidget(std::move(options), router->bottomPage());
    layout->addWidget(page);
    if (startSignedIn) page->navigationModel().accountMgrStateModify(LoginState::success);
    showSized(size);
    ASSERT_TRUE(vn::test::waitUntil([&] { return content()->defaultSelected() && content()->page() != nullptr; }, 3000));
  }
  // Shown without asking for activation: under a virtual display without a window manager no
  // window becomes active, and nothing here needs the keyboard.
  void showSized(QSize size) {
    root()->resize(size);
    root()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root()));
    router->resize(size);
  }
  SetupContentWidget* content() const { return page->content(); }
  SetupNavigationItem* item(T type) const {
    for (SetupNavigationItem* entry : content()->navigation()->items()) {
      if (entry->type() == type) return entry;
    }
    return nullptr;
  }
  QList<T> listed() const {
    QList<T> types;
    for (const SetupNavigationItem* entry : content()->navigation()->items()) types << entry->type();
    return types;
  }
  QStringList pendingSections() const {
    QStringList names;
    for (const SetupPendingSection* section : content()->page()->findChildren<SetupPendingSection*>()) {
      names << section->sectionName();
    }
    return names;
  }
  static void tap(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
  QScrollBar* bar() const { return content()->scrollArea()->verticalScrollBar(); }

  bool signedIn = false;
  int locks = 0;
  int versionChecks = 0;
  SetupWidget* page = nullptr;
};

TEST_F(SetupWidgetTest, SignedOutListsEightEntriesAndOpensThisDevicesPageWithItsPendingSections) {
  open(false);
  EXPECT_EQ(listed(), (QList<T>{T::thisHost, T::general, T::control, T::safe, T::network, T::message, T::upgrade,
                                T::lockApp}));
  EXPECT_EQ(content()->navigation()->items().first()->title(), l10nZh().selfClientInfo());
  EXPECT_EQ(content()->pageType(), T::thisHost);
  EXPECT_TRUE(qobject_cast<SelfClientSetupWidget*>(content()->page()));
  // Signed out and unbound: only the base card, still waiting for its owner.
  EXPECT_EQ(pendingSections(), QStringList{u"SelfClientBaseInfoWidget"_s});

  // A page whose owner installed its builder shows the owner's widget instead of the placeholder.
  SetupSections::setBuilder(u"NetworkSetupWidget"_s, [](const SetupSectionContext&, QWidget* parent) {
    auto* owned = new QLabel(u"network page"_s, parent);
    owned->setObjectName(u"ownedNetworkPage"_s);
    return owned;
  });
  tap(item(T::network));
  EXPECT_EQ(content()->pageType(), T::network);
  EXPECT_EQ(content()->page()->objectName(), u"ownedNetworkPage"_s);
  tap(item(T::upgrade));
  EXPECT_EQ(versionChecks, 1);
  EXPECT_TRUE(qobject_cast<UpgradeSetupWidget*>(content()->page()));
  EXPECT_EQ(pendingSections(), QStringList{u"UpgradeInfoWodget"_s});
}

TEST_F(SetupWidgetTest, SigningInListsTenAndSigningOutOnTheAccountPageFallsBackToThisDevice) {
  open(true);
  ASSERT_EQ(listed().size(), 10);
  EXPECT_EQ(listed()[1], T::account);
  EXPECT_EQ(listed()[5], T::assistant);
  tap(item(T::account));
  ASSERT_EQ(content()->pageType(), T::account);
  EXPECT_TRUE(qobject_cast<AccountSetupWidget*>(content()->page()));
  EXPECT_TRUE(content()->page()->findChild<QWidget*>(u"deleteAccountLink"_s));
  EXPECT_EQ(pendingSections(), (QStringList{u"AccountInfoWidget"_s, u"AccountBindLoginTypeWidget"_s}));

  page->navigationModel().accountMgrStateModify(LoginState::logout);
  EXPECT_EQ(listed().size(), 8);
  EXPECT_EQ(content()->pageType(), T::thisHost);
  EXPECT_TRUE(item(T::thisHost)->isSelected());

  // Signing out on the general page keeps it; its signed-in sections go.
  page->navigationModel().accountMgrStateModify(LoginState::success);
  tap(item(T::general));
  EXPECT_TRUE(pendingSections().contains(u"ListShowWidget"_s));
  page->navigationModel().accountMgrStateModify(LoginState::logout);
  EXPECT_EQ(content()->pageType(), T::general);
  EXPECT_FALSE(pendingSections().contains(u"ListShowWidget"_s));
  EXPECT_TRUE(pendingSections().contains(u"SoftwareUpdateWidget"_s));
}

TEST_F(SetupWidgetTest, LockSignedOutAsksToSignInAndKeepsTheSelection) {
  open(false);
  tap(item(T::general));
  QList<LoginMode> requests;
  auto subscription = VNEventBus::registerSubscription<LoginRequestEvent>(
      u"setup-test"_s, [&](const LoginRequestEvent& event) { requests << event.loginMode; });
  struct Case {
    const char* button;
    LoginMode mode;
  };
  for (const Case& row : {Case{"sure", LoginMode::login}, Case{"cancel", LoginMode::register_}}) {
    SCOPED_TRACE(row.button);
    requests.clear();
    passLock();
    tap(item(T::lockApp));
    ASSERT_TRUE(vn::test::waitUntil([&] { return router->names().contains(u"/lockClientLogin"_s); }, 2000));
    // A second tap while it shows opens no second dialog.
    passLock();
    tap(item(T::lockApp));
    QCoreApplication::processEvents();
    EXPECT_EQ(router->names().count(u"/lockClientLogin"_s), 1);
    auto* dialog = router->topWidget()->findChild<PexaAlertDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->options().title, l10nZh().lockClientLoginTil());
    EXPECT_EQ(dialog->options().content, l10nZh().lockClientLoginTips());
    EXPECT_EQ(dialog->options().sureText, l10nZh().accountLogin());
    EXPECT_EQ(dialog->options().cancelText, l10nZh().freeRegister());
    EXPECT_EQ(page->navigationModel().selectedHandlerType(), T::general);
    EXPECT_EQ(locks, 0);
    if (std::string(row.button) == "sure") {
      dialog->options().sureCallback();
    } else {
      dialog->options().cancelCallback();
    }
    ASSERT_TRUE(vn::test::waitUntil([&] { return requests.size() == 1; }, 2000));
    EXPECT_EQ(requests.first(), row.mode);
    EXPECT_FALSE(router->names().contains(u"/lockClientLogin"_s));
  }
  VNEventBus::unregisterSubscription(u"setup-test"_s);

  // Signed in, the entry locks at once: no dialog, the selection kept.
  signedIn = true;
  passLock();
  tap(item(T::lockApp));
  EXPECT_EQ(locks, 1);
  EXPECT_EQ(router->routeCount(), 0);
  EXPECT_EQ(page->navigationModel().selectedHandlerType(), T::general);
}

QWidget* tallPage(QWidget* parent) {
  auto* tall = new QWidget(parent);
  tall->setMinimumHeight(3000);
  return tall;
}

TEST_F(SetupWidgetTest, AnchorsSelectTheirPageAndScrollAndOtherRouteArgumentsSelectNothing) {
  for (const QString& name : {u"SafeSetupWidget"_s, u"ControlSetupWidget"_s}) {
    SetupSections::setBuilder(name, [](const SetupSectionContext&, QWidget* parent) { return tallPage(parent); });
  }
  open(false);
  VNEventBus::publish(SetupLocationEvent({T::safe, SetupAnchorNames::locakAccessRestriction}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return content()->pageType() == T::safe && bar()->value() == 620; }, 3000))
      << bar()->value();

  VNEventBus::publish(SetupLocationEvent({T::control, SetupAnchorNames::folderMapping}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return content()->pageType() == T::control; }, 3000));
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return bar()->maximum() > 0 && bar()->value() == bar()->maximum() && !content()->scrollAnimation(); }, 3000))
      << bar()->value() << " of " << bar()->maximum();

  // The route's arguments: a text or a map is not an anchor.
  for (const QVariant& other : {QVariant(u"safe"_s), QVariant(QVariantMap{{u"type"_s, u"safe"_s}}), QVariant()}) {
    content()->onRouteArguments(other);
  }
  QTest::qWait(50);
  EXPECT_EQ(content()->pageType(), T::control);
  content()->onRouteArguments(QVariant::fromValue(SetupAnchor{T::safe, SetupAnchorNames::appAuth}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return content()->pageType() == T::safe; }, 3000));
  EXPECT_EQ(bar()->value(), 0);

  // An anchor on the account page while signed out selects it, but the area stays empty.
  VNEventBus::publish(SetupLocationEvent({T::account, SetupAnchorNames::none}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->navigationModel().selectedHandlerType() == T::account; }, 3000));
  EXPECT_EQ(content()->page(), nullptr);
}

// The page names a setting whose write the service refused; once the page is gone, nobody does.
TEST_F(SetupWidgetTest, ARefusedSettingIsNamedInAToastWhileThePageIsOpen) {
  VNRcConfigRpc rpc;
  open(false, {1200, 760}, &rpc);
  const auto toastText = [] {
    return BaseToast::isShowing() ? BaseToast::toastWidget()->text()->options().text : QString();
  };
  const struct {
    VNRcConfigKeys key;
    QString shown;
  } cases[] = {
      {VNRcConfigKeys::autoRun, u"“开机启动”未保存：本地服务拒绝了该设置"_s},
      {VNRcConfigKeys::emptyGroup, u"“显示空分组”未保存：本地服务拒绝了该设置"_s},
      // A setting without a title of its own on this page still gets a toast.
      {VNRcConfigKeys::keyboardMapList, u"该设置未保存：本地服务拒绝了该设置"_s},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.shown.toStdString());
    BaseToast::dismiss();
    rpc.notifyRefused(row.key);
    EXPECT_TRUE(vn::test::waitUntil([&] { return toastText() == row.shown; }, 2000)) << toastText().toStdString();
  }
  BaseToast::dismiss();
  delete page;
  page = nullptr;
  rpc.notifyRefused(VNRcConfigKeys::autoRun);
  QCoreApplication::processEvents();
  EXPECT_FALSE(BaseToast::isShowing());
}

TEST_F(SetupWidgetTest, ThePageIsAtMost700WideWithAMarginOfUpTo240) {
  struct Case {
    int windowWidth;
    int page;
    int margin;
  };
  // The column takes 240 and the area's padding 2 x 16: 1472 leaves 1200, 900 leaves 628.
  for (const Case& row : {Case{1472, 700, 240}, Case{1172, 700, 200}, Case{900, 628, 0}}) {
    SCOPED_TRACE(row.windowWidth);
    if (page == nullptr) open(false, {row.windowWidth, 700});
    showSized({row.windowWidth, 700});
    QWidget* shown = content()->page();
    // Page and margin are centred together: the gap on the right exceeds the left one by the margin.
    const auto gaps = [&] {
      const int left = shown->x() - SetupContentWidget::kHorizontalPadding;
      const int right = content()->scrollArea()->widget()->width() - SetupContentWidget::kHorizontalPadding -
                        (shown->x() + shown->width());
      return std::pair{left, right};
    };
    const bool settled = vn::test::waitUntil(
        [&] {
          const auto [left, right] = gaps();
          return shown->width() == row.page && left >= 0 && std::abs(right - left - row.margin) <= 1;
        },
        2000);
    EXPECT_TRUE(settled) << shown->width() << " wide, gaps " << gaps().first << " / " << gaps().second;
  }
}

// The page in the four looks of the issue and the lock dialog over it.
class SetupPhotoTest : public SetupWidgetTest {
 protected:
  void photograph(const QString& name) {
    QTest::qWait(50);
    const QImage image = root()->grab().toImage();
    const QString suite = QGuiApplication::platformName() == u"xcb"_s ? u"SetupScreenTest."_s : u"SetupPageTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + u".png"_s);
    // The column and the content each show more than a flat fill.
    std::set<QRgb> column;
    std::set<QRgb> area;
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) {
        (x < SetupNavigationWidget::kWidth ? column : area).insert(image.pixel(x, y));
      }
    }
    EXPECT_GT(column.size(), 6u) << name.toStdString();
    EXPECT_GT(area.size(), 3u) << name.toStdString();
  }
};

TEST_F(SetupPhotoTest, SignedOutAndSignedInInBothLooksAndTheLockDialog) {
  struct Case {
    const char* name;
    bool signedIn;
    PexaThemeMode mode;
  };
  for (const Case& row : {Case{"signedOutLight", false, PexaThemeMode::light}, Case{"signedOutDark", false, PexaThemeMode::dark},
                          Case{"signedInLight", true, PexaThemeMode::light}, Case{"signedInDark", true, PexaThemeMode::dark}}) {
    SCOPED_TRACE(row.name);
    setMode(row.mode);
    open(row.signedIn);
    EXPECT_EQ(listed().size(), row.signedIn ? 10 : 8);
    photograph(QString::fromLatin1(row.name));
    // The page's own background follows the look.
    const QRgb background = root()->grab().toImage().pixel(root()->width() - 4, root()->height() - 4);
    EXPECT_EQ(qGray(background) < 128, row.mode == PexaThemeMode::dark) << argb(background);
    delete page;
    page = nullptr;
    delete router->bottomPage()->layout();
  }
  setMode(PexaThemeMode::light);
  // The general page signed in, then its language menu open.
  open(true, {1200, 900});
  tap(item(T::general));
  ASSERT_TRUE(qobject_cast<GeneralSetupWidget*>(content()->page()));
  auto* language = content()->page()->findChild<DisplayLanguageWidget*>();
  ASSERT_NE(language, nullptr);
  ASSERT_NE(content()->page()->findChild<ThemeChangeWidget*>(), nullptr);
  content()->scrollArea()->ensureWidgetVisible(language->field());
  photograph(u"generalSignedIn"_s);
  click(language->field());
  ASSERT_TRUE(vn::test::waitUntil([&] { return language->menu()->isShown(); }, 2000));
  photograph(u"languageMenu"_s);
  EXPECT_EQ(language->menu()->menuPanel()->findChildren<PexaPopupMenuItem*>().size(), 9);
  PexaPopupMenu::dismissAllOverlays();
  delete page;
  page = nullptr;
  delete router->bottomPage()->layout();

  open(false);
  passLock();
  tap(item(T::lockApp));
  ASSERT_TRUE(vn::test::waitUntil([&] { return router->names().contains(u"/lockClientLogin"_s); }, 2000));
  auto* dialog = router->topWidget()->findChild<PexaAlertDialog*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog->isVisible() && dialog->cardRect().width() > 200; }, 2000));
  photograph(u"lockDialog"_s);
  // The card, centred over the page, carries its title, text and two buttons.
  const QImage image = root()->grab().toImage();
  const QRect card(dialog->mapTo(root(), dialog->cardRect().topLeft()), dialog->cardRect().size());
  EXPECT_NEAR(card.center().x(), root()->width() / 2, 4);
  std::set<QRgb> inside;
  for (int y = card.top(); y < card.bottom(); y += 2) {
    for (int x = card.left(); x < card.right(); x += 2) inside.insert(image.pixel(x, y));
  }
  EXPECT_GT(inside.size(), 12u);
}

}  // namespace
