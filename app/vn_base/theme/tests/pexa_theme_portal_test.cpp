// Following the desktop's colour scheme: the platform reader against a fake desktop portal on a bus
// of the test's own, and a theme holder in mode system (and not) on top of it.

#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>

#include <memory>

#include "fake_desktop_portal.h"
#include "image_theme_extension.h"
#include "platform_brightness.h"
#include "private_session_bus.h"
#include "theme_test_support.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;
using vn::platform::Brightness;
using vn::platform::PlatformBrightness;
using vn::test::waitUntil;

namespace {

class ThemePortalTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { bus = new vn::test::PrivateSessionBus(); }
  static void TearDownTestSuite() {
    delete bus;
    bus = nullptr;
  }
  void SetUp() override {
    ASSERT_FALSE(bus->address().isEmpty()) << "dbus-daemon did not start";
    root = std::make_unique<QWidget>();
    root->resize(40, 40);
    probe = new RoleProbe(root.get());
  }
  // A portal answering `scheme`, and a reader that has heard it.
  void startPortal(unsigned int scheme) {
    portal = std::make_unique<vn::test::FakeDesktopPortal>(bus->address(), scheme);
    ASSERT_TRUE(portal->registered());
    brightness = std::make_unique<PlatformBrightness>(bus->address());
    ASSERT_TRUE(waitUntil([this] { return brightness->portalAnswered(); }, 5000));
  }
  // The reader learns who owns the portal's name a moment after it starts, and a change sent
  // before that is not taken (as for any listener), so the change is sent until `arrived`.
  bool sendUntil(unsigned int scheme, const std::function<bool()>& arrived) {
    return waitUntil([&] {
      portal->setColorScheme(scheme);
      waitUntil([] { return false; }, 20);
      return arrived();
    }, 5000);
  }
  PexaTheme* subTheme(PexaThemeMode mode) {
    return new PexaTheme(root.get(), ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), mode, true,
                         brightness.get());
  }

  static inline vn::test::PrivateSessionBus* bus = nullptr;
  std::unique_ptr<vn::test::FakeDesktopPortal> portal;
  std::unique_ptr<PlatformBrightness> brightness;
  std::unique_ptr<QWidget> root;
  RoleProbe* probe = nullptr;
};

}  // namespace

TEST_F(ThemePortalTest, ReadsTheSchemeAndFollowsItsChanges) {
  startPortal(1);
  EXPECT_EQ(brightness->brightness(), Brightness::dark);
  QList<Brightness> told;
  QObject::connect(brightness.get(), &PlatformBrightness::brightnessChanged,
                   [&told](Brightness now) { told << now; });
  ASSERT_TRUE(sendUntil(0, [&told] { return !told.isEmpty(); }));
  EXPECT_EQ(told, QList<Brightness>{Brightness::light});
  // 2 ("prefer light") is not dark either: nothing told for it before the dark that follows.
  portal->setColorScheme(2);
  portal->setColorScheme(1);
  ASSERT_TRUE(waitUntil([&told] { return told.size() == 2; }, 5000));
  EXPECT_EQ(told, (QList<Brightness>{Brightness::light, Brightness::dark}));
}

TEST_F(ThemePortalTest, WithoutAPortalThePaletteDecides) {
  PlatformBrightness alone(bus->address());
  waitUntil([] { return false; }, 300);
  EXPECT_FALSE(alone.portalAnswered());
  EXPECT_EQ(alone.brightness(), QGuiApplication::palette().color(QPalette::Window).lightness() < 128
                                    ? Brightness::dark
                                    : Brightness::light);
  // And without any bus at all.
  PlatformBrightness unreachable(u"unix:path=/nonexistent"_s);
  EXPECT_FALSE(unreachable.portalAnswered());
}

TEST_F(ThemePortalTest, ModeSystemShowsThePlatformsLookAndSwitchesWithIt) {
  startPortal(1);
  PexaTheme* theme = subTheme(PexaThemeMode::system);
  root->show();
  EXPECT_EQ(probe->grabRoles().first, 0xFF17171Au);
  EXPECT_TRUE(ThemeUtils::isDarkMode(probe));
  EXPECT_EQ(ImageThemeExtension::share().skinLoading(probe), u"assets/images/extend_sreen_loading_dark.gif"_s);

  int changes = 0;
  QObject::connect(theme, &PexaTheme::themeChanged, [&changes] { ++changes; });
  ASSERT_TRUE(sendUntil(0, [&changes] { return changes == 1; }));
  EXPECT_EQ(probe->grabRoles(), std::make_pair(QRgb(0xFFFFFFFF), QRgb(0xFF1A1A1A)));
  EXPECT_FALSE(ThemeUtils::isDarkMode(probe));
  EXPECT_EQ(theme->mode(), PexaThemeMode::system);
}

TEST_F(ThemePortalTest, AFixedModeIgnoresThePlatform) {
  startPortal(0);
  PexaTheme* theme = subTheme(PexaThemeMode::dark);
  root->show();
  ASSERT_TRUE(waitUntil([this] { return probe->paints > 0; }, 5000));
  waitUntil([] { return false; }, 100);
  const int paints = probe->paints;
  int changes = 0;
  QObject::connect(theme, &PexaTheme::themeChanged, [&changes] { ++changes; });
  ASSERT_TRUE(sendUntil(1, [this] { return brightness->brightness() == Brightness::dark; }));
  waitUntil([] { return false; }, 200);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(probe->paints, paints);
  EXPECT_EQ(probe->grabRoles().first, 0xFF17171Au);
}
