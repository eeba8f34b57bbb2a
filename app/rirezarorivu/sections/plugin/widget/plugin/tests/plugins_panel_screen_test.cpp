// The host feature panel under a virtual display, light and dark: an online Windows host, an
// offline host, this device, no host, the detail panel slid in, a host serving as extended screen,
// a grid with disabled tiles and the empty panel. Each panel must lie inside the window, carry ink
// and show the texts of its state.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

class PluginsPanelScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  vn::test::VirtualDisplay display;
};

TEST_P(PluginsPanelScreenTest, EveryStateShowsItsTextsInsideTheWindow) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString state = QString::fromLatin1(GetParam());
  const bool dark = state == u"dark"_s;
  const auto ink = [dark](QRgb p) { return dark ? qGray(p) > 150 : qGray(p) < 110; };
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_PLUGINS_PANEL_SCENE_PATH), "VN_PLUGINS_PANEL_STATE", state, u"vn-plugins-panel-scene"_s,
      [ink](const QImage& picture) { return countPixels(picture, ink) > 2000; }, u"PluginsPanelScreenTest_"_s + state);
  ASSERT_FALSE(shot.picture.isNull());
  const QRect window(QPoint(0, 0), shot.picture.size());
  // `wanted` are drawn inside the panel (not scrolled away); `listed` are in the panel at all.
  const auto panelShows = [&](const char* name, const QStringList& wanted, int least = 200,
                              const QStringList& listed = {}) {
    const QJsonObject panel = shot.report.value(QString::fromLatin1(name)).toObject();
    const QRect area = rectFromReport(panel);
    EXPECT_EQ(area.size(), QSize(300, 480)) << name;
    EXPECT_TRUE(window.contains(area)) << name << " is cut";
    EXPECT_GT(countPixels(shot.picture, ink, area), least) << name << " shows nothing";
    QStringList inside;
    QStringList all;
    for (const QJsonValue& item : panel.value(u"texts"_s).toArray()) {
      const QString text = item.toObject().value(u"text"_s).toString();
      all << text;
      const QRect textArea = rectFromReport(item.toObject());
      if (area.contains(textArea)) inside << text;
    }
    for (const QString& text : wanted) {
      EXPECT_TRUE(inside.contains(text)) << name << " does not show \"" << text.toStdString() << "\": "
                                         << inside.join(u", "_s).toStdString();
    }
    for (const QString& text : listed) {
      EXPECT_TRUE(all.contains(text)) << name << " lacks \"" << text.toStdString() << "\"";
    }
    return panel;
  };

  panelShows("online", {u"Office PC"_s, u"Desktop Watch"_s, u"Remote File"_s, u"Camera"_s, u"CMD"_s, u"RDP"_s,
                        u"Port Mapping"_s},
             200, {u"2nd Monitor"_s, u"Extensions"_s});
  panelShows("offline", {u"Cold PC"_s, u"Extensions"_s, u"Log"_s, u"Access"_s, u"Wall"_s});
  panelShows("self", {u"This PC"_s});
  panelShows("none", {}, 20);
  const QJsonObject detail = panelShows("detail", {u"Studio PC"_s});
  EXPECT_EQ(detail.value(u"detailLeft"_s).toInt(-1), 0) << "the detail panel slid fully in";
  panelShows("serving", {u"Serving PC"_s, u"Working as extended display..."_s});
  const QJsonObject disabled = panelShows("disabled", {u"Old PC"_s, u"Desktop Watch"_s}, 200, {u"2nd Monitor"_s});
  EXPECT_EQ(disabled.value(u"disabled"_s).toArray().size(), 1);
  panelShows("empty", {}, 20);
}

INSTANTIATE_TEST_SUITE_P(Looks, PluginsPanelScreenTest, ::testing::Values("light", "dark"));

}  // namespace
