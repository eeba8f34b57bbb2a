// The settings navigation column driven through its items: what it lists signed out and signed in,
// what a tap reports, and that it draws its heading and items.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <set>

#include "app_localizations.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"
#include "kit_test_support.h"
#include "pexa_theme_extension.h"
#include "l10n.h"
#include "setup_navigation_widget.h"

using namespace Qt::Literals::StringLiterals;
using T = SetupNavigationHandlerType;

namespace {

QList<T> itemTypes(const SetupNavigationWidget& widget) {
  QList<T> types;
  for (const SetupNavigationItem* item : widget.items()) types << item->type();
  return types;
}

TEST(SetupNavigationWidgetTest, ListsEightItemsSignedOutTenSignedInAndReportsTaps) {
  SetupNavigationViewModel model(nullptr);
  QList<T> selected;
  SetupNavigationWidget widget(model, [&](T type) {
    selected << type;
    model.setSelectedHandlerType(type);
  });
  widget.resize(SetupNavigationWidget::kWidth, 600);
  widget.show();
  ASSERT_EQ(widget.items().size(), 8);
  EXPECT_EQ(widget.items().first()->title(), l10nZh().selfClientInfo());
  EXPECT_TRUE(widget.items().first()->isSelected());
  EXPECT_EQ(widget.heading()->text(), l10nZh().setting());

  model.accountMgrStateModify(LoginState::success);
  ASSERT_EQ(widget.items().size(), 10);
  EXPECT_EQ(itemTypes(widget)[1], T::account);

  SetupNavigationItem* general = widget.items()[2];
  ASSERT_EQ(general->type(), T::general);
  QTest::mouseClick(general, Qt::LeftButton);
  EXPECT_EQ(selected, QList<T>{T::general});
  // The column is rebuilt with the new selection marked.
  EXPECT_TRUE(QTest::qWaitFor([&] { return widget.items().size() == 10 && widget.items()[2]->isSelected(); }, 2000));
  EXPECT_FALSE(widget.items()[0]->isSelected());
}

class SetupNavigationPhotoTest : public vn::kit::test::KitTest {};

TEST_F(SetupNavigationPhotoTest, DrawsTheHeadingAndItemsInBothLooks) {
  PexaIconFonts::ensureLoaded();
  for (const PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    setMode(mode);
    SetupNavigationViewModel model(nullptr);
    model.accountMgrStateModify(LoginState::success);
    auto* widget = new SetupNavigationWidget(model, {}, root());
    widget->setGeometry(0, 0, SetupNavigationWidget::kWidth, 520);
    root()->resize(SetupNavigationWidget::kWidth, 520);
    widget->show();
    root()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root()));
    const QImage image = root()->grab().toImage();
    const QString dir = qEnvironmentVariable("VN_SETUP_PHOTO_DIR");
    if (!dir.isEmpty()) {
      image.save(QDir(dir).filePath(mode == PexaThemeMode::light ? u"setup_navigation_light.png"_s
                                                                  : u"setup_navigation_dark.png"_s));
    }
    // Something is drawn in the heading band and down the list, not a blank column.
    std::set<QRgb> headingColours;
    std::set<QRgb> listColours;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width() - 2; ++x) (y < 56 ? headingColours : listColours).insert(image.pixel(x, y));
    }
    EXPECT_GT(headingColours.size(), 3u);
    EXPECT_GT(listColours.size(), 8u);
    // The selected item's rounded band sets it apart from the unselected one below it.
    const SetupNavigationItem* first = widget->items().first();
    const SetupNavigationItem* second = widget->items()[1];
    const QPoint band = first->mapTo(root(), QPoint(first->width() - 4, first->height() / 2));
    const QPoint plain = second->mapTo(root(), QPoint(second->width() - 4, second->height() / 2));
    EXPECT_NE(image.pixel(band), image.pixel(plain));
    delete widget;
  }
}

}  // namespace
