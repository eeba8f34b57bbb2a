#include <QtTest/QTest>

#include "app_localizations.h"
#include "index_fixture.h"
#include "l10n.h"
#include "toast/toast_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using IndexBackTest = IndexFixture;

int toastsReading(QWidget* window, const QString& text) {
  int count = 0;
  for (const ToastWidget* toast : window->findChildren<ToastWidget*>()) count += toast->options().message == text ? 1 : 0;
  return count;
}

TEST_F(IndexBackTest, ASecondBackPressWithinTheWindowClosesTheApp) {
  int closed = 0;
  IndexPageServices::hooks().closeApp = [&] { ++closed; };
  IndexPage& page = open();
  const QString hint = l10n().appQuitAgain();

  QTest::keyClick(&page, Qt::Key_Back);
  vn::test::waitUntil([&] { return toastsReading(window.get(), hint) == 1; }, 2000);
  EXPECT_EQ(toastsReading(window.get(), hint), 1);
  EXPECT_EQ(closed, 0);

  clock->advance(1500);
  QTest::keyClick(&page, Qt::Key_Back);
  EXPECT_EQ(closed, 1);
}

TEST_F(IndexBackTest, AfterTheWindowTheHintComesAgain) {
  int closed = 0;
  IndexPageServices::hooks().closeApp = [&] { ++closed; };
  IndexPage& page = open();
  EXPECT_TRUE(page.onBackPressed());
  clock->advance(1501);
  EXPECT_TRUE(page.onBackPressed());
  EXPECT_EQ(closed, 0);
  clock->advance(10);
  EXPECT_TRUE(page.onBackPressed());
  EXPECT_EQ(closed, 1);
}

TEST_F(IndexBackTest, WithAPageAboveTheIndexTheRouterPopsInstead) {
  int closed = 0;
  IndexPageServices::hooks().closeApp = [&] { ++closed; };
  IndexPage& page = open();
  QCoro::Task<QVariant> pushed = home->push(
      std::make_shared<PexaNormalPage>([](QWidget* parent) { return new QWidget(parent); }, u"/about"_s));
  Q_UNUSED(pushed);
  EXPECT_FALSE(page.onBackPressed());
  EXPECT_FALSE(page.onBackPressed());
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(toastsReading(window.get(), l10n().appQuitAgain()), 0);
}

}  // namespace
