// The label add, its bind ring, the success page and dialog, the other account's view, the three
// activating phases and the SIM list states under a virtual display, light and dark.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtGui/QColor>

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

constexpr QRgb kBrand = 0xFF3773F5;

struct Look {
  const char* suffix;
  bool dark;
};
const Look kLooks[] = {{"", false}, {"-dark", true}};

struct Scene {
  const char* state;
  QStringList texts;
  int brandPixels;  // the blue of a button, the ring or a picture
};

class SmartAddScreenTest : public ::testing::Test {
 protected:
  vn::test::SceneShot shoot(const QString& state) {
    return vn::test::photographScene(display, QString::fromUtf8(VN_SMART_ADD_GALLERY_PATH), "VN_SMART_ADD_GALLERY_STATE",
                                     state, u"vn-smart-add-gallery"_s,
                                     [](const QImage& picture) { return !picture.isNull(); },
                                     u"SmartAddScreenTest_"_s + state);
  }
  vn::test::VirtualDisplay display;
};

TEST_F(SmartAddScreenTest, EveryStateShowsItsTextsAndColoursInBothLooks) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Scene scenes[] = {
      {"device", {u"Add Hardware"_s, u"SN"_s, u"J7AB00007101"_s, u"IMEI"_s, u"ICCID"_s, u"Add to this account"_s}, 2000},
      {"ring-0", {u"Adding device..."_s}, 0},
      {"ring-50", {u"Adding device..."_s}, 300},
      {"ring-99", {u"Adding device..."_s}, 1000},
      {"success", {u"Hardware added successfully"_s, u"SN:J7AB00007101"_s, u"Please set hardware name"_s}, 0},
      {"dialog", {u"Hardware name set"_s, u"Bind device for gentle remote power-on"_s}, 2000},
      {"other", {u"Hardware is bound"_s, u"Reset complete"_s}, 1000},
      {"activating", {u"Activate network"_s}, 20},
      {"failed", {u"Failed to activate SIM data plan"_s, u"Retry activation"_s}, 1000},
      {"guiding", {u"Activating SIM plan"_s, u"Go to hardware details page"_s}, 4000},
      {"list", {u"SIM card activation"_s, u"Activated"_s, u"Activating"_s, u"Failed"_s, u"Not activated"_s}, 0},
      {"list-empty", {u"No activation records in the last 24 hours"_s}, 0},
      {"list-error", {u"Failed to load SIM activation data"_s, u"Retry"_s}, 500},
  };
  for (const Look& look : kLooks) {
    for (const Scene& scene : scenes) {
      const QString state = QString::fromLatin1(scene.state) + QString::fromLatin1(look.suffix);
      SCOPED_TRACE(state.toStdString());
      const vn::test::SceneShot shot = shoot(state);
      ASSERT_TRUE(shot.report.contains(u"page"_s)) << "the scene did not report";
      QStringList texts;
      for (const QJsonValue& text : shot.report.value(u"texts"_s).toArray()) texts << text.toString();
      for (const QString& wanted : scene.texts) {
        const bool found = texts.contains(wanted) ||
                           std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.contains(wanted); });
        EXPECT_TRUE(found) << wanted.toStdString() << " in " << texts.join(u" | "_s).toStdString();
      }
      const QRect page = rectFromReport(shot.report.value(u"page"_s).toObject());
      EXPECT_EQ(page.size(), QSize(480, 800)) << "the page fills the window";
      // Light: a light page; dark: a dark one (the dialog's barrier darkens both).
      const bool barrier = scene.state == std::string_view("dialog");
      const QRgb corner = shot.picture.pixel(page.left() + 4, page.bottom() - 4);
      if (look.dark || barrier) {
        EXPECT_LT(qGray(corner), look.dark ? 90 : 140);
      } else {
        EXPECT_GT(qGray(corner), 200);
      }
      if (scene.brandPixels > 0) {
        EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kBrand, 40); }, page), scene.brandPixels);
      }
    }
  }
}

}  // namespace
