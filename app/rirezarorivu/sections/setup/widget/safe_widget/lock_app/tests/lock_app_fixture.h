#pragma once

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "global.h"
#include "icon/pexa_icon_fonts.h"
#include "input/pexa_input.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "lock_app_services.h"
#include "manual_time_source.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "safe_setup_view_model.h"
#include "setup_input.h"
#include "theme_config.h"
#include "time_source.h"
#include "qstring_print.h"
#include "wait_until.h"

// A main window whose root router is real (dialogs and pages go through it), the lock's outside
// owners recorded, and a clock the test moves.
class LockAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace Qt::Literals::StringLiterals;
    clock = std::make_shared<vn::toolkit::ManualTimeSource>();
    clock->advance(1'700'000'000'000);
    clockScope = std::make_unique<vn::toolkit::ScopedTimeSource>(clock);
    PexaIconFonts::ensureLoaded();
    // The texts the checks name are the English ones.
    texts = std::make_unique<LocalizationScope>(vn::l10n::Locale(u"en"));
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
    PexaRouterDelegate::clearEngineCallbacks();
    RouterKitBridge::install();
    window = std::make_unique<QWidget>();
    window->resize(1000, 700);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate({router_test::page(u"/root"_s)}, u"rootDelegate"_s, window.get());
    layout->addWidget(delegate->build(window.get()));
    Global::setHomeRouterDelegate(delegate);
    PexaRootRouter::install(window.get(), delegate);
    window->show();
    pass();

    LockAppWidgetServices& s = LockAppWidgetServices::get();
    s.lockEnabled = [this] { return !stored.isEmpty(); };
    s.setLockPwd = [this](const QString& password) {
      stored = password;
      calls << u"setLockPwd "_s + password;
    };
    s.setIsUnLockNowSuccess = [this] { calls << u"setIsUnLockNowSuccess"_s; };
    s.unLockNowSuccess = [this] { calls << u"unLockNowSuccess"_s; };
    s.accountName = [this] { return account; };
    s.track = [this](const QString& page, const QString& action, const QString& value) {
      tracks << page + u"|"_s + action + u"|"_s + value;
    };
    s.updateDetail = [this]() -> QCoro::Task<> {
      calls << u"updateDetail"_s;
      mobile = refreshedMobile;
      co_return;
    };
    s.minimizeWindow = [this](QWidget*) { calls << u"minimize"_s; };
    s.closeWindow = [this](QWidget*) { calls << u"close"_s; };
    s.startDragging = [](QWidget*) {};

    SafeSetupServices& v = SafeSetupServices::get();
    v.lockEnabled = [this] { return !stored.isEmpty(); };
    // The stand-in cipher: reversible, and empty when its factor is missing.
    v.getLockPwd = [this](const QString&) { return stored.isEmpty() || !factor ? QString() : u"enc:"_s + stored; };
    v.encryptLockPwd = [this](const QString& text) { return factor ? u"enc:"_s + text : QString(); };
    v.verifyLoginPassword = [this](QString name, QString password) -> QCoro::Task<bool> {
      calls << u"verifyLoginPassword "_s + name;
      if (backendDown) throw std::runtime_error("connection refused");
      co_return password == accountPassword;
    };
    v.mobile = [this] { return mobile; };
    v.email = [this] { return email; };
  }
  void TearDown() override {
    Global::setHomeRouterDelegate(nullptr);
    window.reset();
    PexaRouterDelegate::clearEngineCallbacks();
    LockAppWidgetServices::reset();
    SafeSetupServices::reset();
    texts.reset();
    clockScope.reset();
  }

  void pass() {
    clock->advance(PexaRouterDelegate::kOpenLockMs + 1);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // Types into a settings input as a keyboard does.
  static void type(SetupInput* input, const QString& text) {
    ASSERT_NE(input, nullptr);
    QLineEdit* edit = input->field()->lineEdit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, text);
  }
  static void clear(SetupInput* input) {
    QLineEdit* edit = input->field()->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
  }
  static void enter(SetupInput* input) { QTest::keyClick(input->field()->lineEdit(), Qt::Key_Return); }

  // Saves the picture as <suite>.<name>.png in the screens folder and checks it is drawn.
  static void photograph(QWidget* widget, const QString& name) {
    using namespace Qt::Literals::StringLiterals;
    QTest::qWait(50);
    const QImage image = widget->grab().toImage();
    const QString suite =
        QGuiApplication::platformName() == u"xcb"_s ? u"LockAppScreenTest."_s : u"LockAppPhotoTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + u".png"_s);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 6u) << name.toStdString() << " looks blank";
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock;
  std::unique_ptr<vn::toolkit::ScopedTimeSource> clockScope;
  std::unique_ptr<LocalizationScope> texts;
  std::unique_ptr<QWidget> window;
  PexaRouterDelegate* delegate = nullptr;
  QString stored;
  bool factor = true;
  QString account = QStringLiteral("demo");
  QString accountPassword = QStringLiteral("demo-pass");
  bool backendDown = false;
  QString mobile;
  QString refreshedMobile;
  QString email;
  QStringList calls;
  QStringList tracks;
};
