// The search panel's text ad, the key-hint strip and the rounded container, through their real
// widgets against a recording engine.

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "control_tip_widget.h"
#include "corner_container.h"
#include "device_ad_services.h"
#include "hot_ad_widget.h"
#include "kit_test_support.h"
#include "localization_scope.h"

using namespace Qt::Literals::StringLiterals;

namespace ads_widgets_test {
namespace {

class RecordingAdServices final : public DeviceAdServices {
 public:
  bool advertMessage() override { return adverts; }
  void track(const QString& page, const QString& action, const QString& value) override {
    QString line = page + u'|' + action;
    if (!value.isEmpty()) line += u'|' + value;
    tracks << line;
  }
  QCoro::Task<QString> helpDeskUrl() override {
    QString copy = helpDesk;
    co_return copy;
  }
  void openUrl(const QString& url) override { opened << url; }

  bool adverts = true;
  QString helpDesk = u"https://help.example/feedback"_s;
  QStringList tracks;
  QStringList opened;
};

class AdsWidgetsTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    DeviceAdServices::install(services);
    AdWidget::installMaker([this](AdWidget::Options options, QWidget* parent) -> QWidget* {
      made << options;
      auto* view = new QLabel(options.info.title, parent);
      view->setObjectName(u"fakeAdView"_s);
      return view;
    });
  }
  void TearDown() override {
    AdWidget::installMaker({});
    DeviceAdServices::install(nullptr);
    KitTest::TearDown();
  }
  static AdvertisementInfo ad(const QString& title) {
    AdvertisementInfo info;
    info.id = u"1"_s;
    info.title = title;
    return info;
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<RecordingAdServices> services = std::make_shared<RecordingAdServices>();
  QList<AdWidget::Options> made;
};

TEST_F(AdsWidgetsTest, TheSearchAdShowsOnlyWithTheSwitchOnAndARecordAndItsCloseHidesIt) {
  QList<bool> visibility;
  {
    services->adverts = false;
    HotAdWidget off([&](bool v) { visibility << v; }, ad(u"Spring offer"_s), nullptr, root());
    EXPECT_EQ(off.adView(), nullptr) << "switch off";
  }
  services->adverts = true;
  HotAdWidget none([&](bool v) { visibility << v; }, std::nullopt, nullptr, root());
  EXPECT_EQ(none.adView(), nullptr) << "no record";

  HotAdWidget slot([&](bool v) { visibility << v; }, ad(u"Spring offer"_s), nullptr, root());
  ASSERT_NE(slot.adView(), nullptr);
  EXPECT_EQ(slot.height(), HotAdWidget::kHeight);
  ASSERT_EQ(made.size(), 1);
  EXPECT_TRUE(made.first().styleModel.isText);
  EXPECT_TRUE(made.first().styleModel.closeButtonOnly);
  made.first().clickCloseIconCallBack();
  EXPECT_EQ(visibility, QList<bool>{false});
  EXPECT_TRUE(services->tracks.contains(u"顶部搜索|顶部搜索_关闭广告"_s));
}

TEST_F(AdsWidgetsTest, AClickOnTheSlotOutsideTheAdOpensTheHelpDesk) {
  HotAdWidget slot([](bool) {}, std::nullopt, nullptr, root());
  slot.resize(400, HotAdWidget::kHeight);
  slot.show();
  QTest::mouseClick(&slot, Qt::LeftButton, {}, QPoint(10, 40));
  QTest::qWait(1);
  QApplication::processEvents();
  EXPECT_EQ(services->opened, QStringList{services->helpDesk});
  services->opened.clear();
  services->helpDesk.clear();
  QTest::mouseClick(&slot, Qt::LeftButton, {}, QPoint(10, 40));
  QApplication::processEvents();
  EXPECT_TRUE(services->opened.isEmpty()) << "no address, nothing opens";
}

TEST_F(AdsWidgetsTest, TheHintStripIsCompactUpTo1120AndItsLinkTracksAndOpensTheHelpDesk) {
  struct Case {
    int width;
    bool compact;
    int glyphSize;
  };
  for (const Case& c : {Case{1120, true, 14}, Case{1121, false, 16}}) {
    QWidget window;
    window.resize(c.width, 200);
    auto* strip = new ControlTipWidget(false, &window);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(strip->isCompact(), c.compact) << c.width;
    const QList<QLabel*> labels = strip->hintLabels();
    ASSERT_EQ(labels.size(), 8);
    EXPECT_EQ(labels.at(0)->font().pixelSize(), c.glyphSize) << c.width;
    QStringList texts;
    for (int i = 1; i < labels.size(); i += 2) texts << labels.at(i)->text();
    EXPECT_EQ(texts, (QStringList{u"Move"_s, u"Confirm"_s, u"Exit"_s, u"Switch"_s}));
    EXPECT_EQ(strip->helpLink()->text(), u"Help & Feedback"_s);
  }
  QWidget window;
  window.resize(1000, 200);
  auto* strip = new ControlTipWidget(true, &window);
  window.show();
  QApplication::processEvents();
  EXPECT_TRUE(strip->hintLabels().isEmpty()) << "hints hidden: the link alone";
  QTest::mouseClick(strip->helpLink(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(services->tracks.contains(u"顶部搜索|搜索结果|帮助反馈"_s));
  EXPECT_EQ(services->opened, QStringList{services->helpDesk});
}

TEST_F(AdsWidgetsTest, TheCornerContainerTakesItsSizeBackgroundAndChild) {
  auto* child = new QLabel(u"inside"_s);
  CornerContainer box({.borderColor = Qt::red, .radius = 8, .borderWidth = 2, .width = 200, .height = 80,
                       .child = child, .color = QColor(Qt::white)},
                      root());
  box.show();
  QApplication::processEvents();
  EXPECT_EQ(box.size(), QSize(200, 80));
  EXPECT_EQ(child->parentWidget(), &box);
  EXPECT_EQ(box.backgroundColor(), QColor(Qt::white));
  const QImage picture = box.grab().toImage();
  EXPECT_EQ(picture.pixelColor(100, 1).red(), 255) << "the border is drawn";
  EXPECT_NE(picture.pixelColor(0, 0).rgb(), picture.pixelColor(100, 1).rgb()) << "the corner is rounded off";
}

}  // namespace
}  // namespace ads_widgets_test
