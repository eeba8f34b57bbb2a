// The password-free status cell of this PC's settings: what it shows for the switch, what it
// reports on every build, and where its settings link leads in each orientation.

#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "app_auth_detail_tag.h"
#include "app_localizations.h"
#include "l10n.h"
#include "localization_scope.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class AppAuthDetailTagTest : public ::testing::Test {
 protected:
  AppAuthDetailTag* make() {
    AppAuthDetailTag::Services services;
    services.useAppAuth = [this] { return on; };
    services.track = [this](const QString& page, const QString& action, const QString& value) {
      events << page + u'|' + action + u'|' + value;
    };
    services.isLandscape = [this] { return landscape; };
    services.openAppSetup = [this](QWidget*) { events << u"open /appSetup appAuth"_s; };
    auto builder = [this](int glyph, const QString& title, QWidget* trailing, QWidget* parent) -> QWidget* {
      cells << QString::number(glyph) + u' ' + title;
      auto* cell = new QWidget(parent);
      auto* row = new QHBoxLayout(cell);
      row->addWidget(new QLabel(title, cell));
      row->addWidget(trailing);
      return cell;
    };
    tag = std::make_unique<AppAuthDetailTag>(
        builder, [this] { events << u"tap"_s; },
        [this](SetupAnchor anchor) {
          events << u"location %1 %2"_s.arg(static_cast<int>(anchor.navigation)).arg(static_cast<int>(anchor.anchor));
          EXPECT_EQ(anchor, (SetupAnchor{SetupNavigationHandlerType::safe, SetupAnchorNames::appAuth}));
        },
        nullptr, services);
    tag->resize(360, 48);
    tag->show();
    return tag.get();
  }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  bool on = false;
  bool landscape = true;
  QStringList events;
  QStringList cells;
  std::unique_ptr<AppAuthDetailTag> tag;
};

TEST_F(AppAuthDetailTagTest, OffItReportsUnsetAndShowsTheSettingsLink) {
  make();
  EXPECT_EQ(events, QStringList{u"设备_设备详情|本机_免密远控|未设置"_s});
  EXPECT_EQ(cells, QStringList{u"59287 "_s + l10n().settingCreditByPhone()});
  EXPECT_EQ(l10n().settingCreditByPhone(), u"Password-free Remote"_s);
  auto* link = qobject_cast<QLabel*>(tag->link());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->text(), l10n().setting());
  EXPECT_EQ(link->font().pixelSize(), 14);
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(tag->findChild<QLabel*>(u"appAuthOpened"_s), nullptr);
}

TEST_F(AppAuthDetailTagTest, OnItReportsSetAndShowsOpenedAndEveryRebuildReportsAgain) {
  on = true;
  make();
  auto* opened = tag->findChild<QLabel*>(u"appAuthOpened"_s);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->text(), l10n().opened());
  EXPECT_EQ(tag->link(), nullptr);
  tag->rebuild();
  tag->rebuild();
  EXPECT_EQ(events, (QStringList(3, u"设备_设备详情|本机_免密远控|已设置"_s)));
  on = false;
  tag->rebuild();
  EXPECT_EQ(events.last(), u"设备_设备详情|本机_免密远控|未设置"_s);
  EXPECT_NE(tag->link(), nullptr);
}

TEST_F(AppAuthDetailTagTest, TheLinkLeadsToTheSecurityPlaceOrTheAppSettings) {
  struct Case {
    const char* name;
    bool landscape;
    QStringList after;
  };
  const Case cases[] = {
      {"landscape: the location, then the tap",
       true,
       {u"设置_本机信息|免密远控_设置|"_s, u"location 4 1"_s, u"tap"_s}},
      {"portrait: the app settings scrolled to password-free access",
       false,
       {u"设置_本机信息|免密远控_设置|"_s, u"open /appSetup appAuth"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    landscape = c.landscape;
    events.clear();
    make();
    events.clear();
    QWidget* link = tag->link();
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    EXPECT_EQ(events, c.after);
  }
}

}  // namespace
