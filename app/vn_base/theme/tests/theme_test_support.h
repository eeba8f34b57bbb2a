#pragma once

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <memory>

#include "await_task.h"
#include "p_store.h"
#include "pexa_theme.h"
#include "pexa_theme_function.h"
#include "pexa_theme_preferences.h"
#include "shared_preferences_utils.h"
#include "store_test_fixture.h"
#include "theme_utils.h"
#include "time_source.h"
#include "wait_until.h"

// Paints as a kit widget does: the page in bg2 and, in its middle, a block in text1.
class RoleProbe final : public QWidget {
 public:
  explicit RoleProbe(QWidget* parent) : QWidget(parent) { setGeometry(0, 0, 40, 40); }
  int paints = 0;

  // The page pixel and the text pixel of an offscreen picture of the probe as it paints now.
  std::pair<QRgb, QRgb> grabRoles() {
    const QImage picture = grab().toImage().convertToFormat(QImage::Format_RGB32);
    return {picture.pixel(2, 2), picture.pixel(20, 20)};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter painter(this);
    const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
    painter.fillRect(rect(), colors.bg2);
    painter.fillRect(QRect(10, 10, 20, 20), colors.text1);
  }
};

// The app preferences in a temporary folder, with the theme's reads and writes counted (and held
// back when a test asks), and a window root with a probe.
class ThemeStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    PStore config(QStringLiteral("config"));
    vn::test::awaitTask(config.get(QStringLiteral("any")));
    PexaThemePreferences::Store store;
    store.read = [this](QString key, QVariant fallback) -> QCoro::Task<QVariant> {
      ++reads;
      if (readDelayMs > 0) co_await vn::toolkit::sleepFor(readDelayMs);
      co_return co_await SharedPreferencesUtils::getData(std::move(key), std::move(fallback));
    };
    store.write = [this](QString key, QVariant value) -> QCoro::Task<bool> {
      ++writes;
      co_return co_await SharedPreferencesUtils::setData(std::move(key), std::move(value));
    };
    PexaThemePreferences::setStore(std::move(store));
    root = std::make_unique<QWidget>();
    root->resize(40, 40);
    probe = new RoleProbe(root.get());
  }
  void TearDown() override {
    root.reset();
    PexaThemePreferences::setStore({});
    StoreTest::TearDown();
  }

  static QVariant stored() {
    return vn::test::awaitTask(SharedPreferencesUtils::getData(PexaThemePreferences::key()));
  }
  static void store(const QVariant& value) {
    vn::test::awaitTask(SharedPreferencesUtils::setData(PexaThemePreferences::key(), value));
  }
  // The main window's holder on `root`, with its preference loaded.
  PexaTheme* mainTheme(PexaThemeMode mode) {
    auto* theme = new PexaTheme(root.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), mode, false);
    EXPECT_TRUE(vn::test::waitUntil([theme] { return theme->preferencesLoaded(); }, 5000));
    return theme;
  }

  int reads = 0;
  int writes = 0;
  qint64 readDelayMs = 0;
  std::unique_ptr<QWidget> root;
  RoleProbe* probe = nullptr;
};
