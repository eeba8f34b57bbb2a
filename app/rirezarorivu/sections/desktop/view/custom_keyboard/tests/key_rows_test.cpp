// The rows of a keyboard page, the preview of chosen keys and the page dots, laid out and painted
// in a themed window.
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "kit_test_support.h"
#include "rd_keyboard_host_scope.h"
#include "rd_keyboard_list_vm.h"
#include "rd_keyboard_portrait_vm.h"
#include "rd_page_indicator_widget.h"
#include "rd_portrait_keyboard_flex_rows_widget.h"
#include "rd_selected_key_preview_widget.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::KitTest;

namespace {

using PreviewRun = RdSelectedKeyPreviewWidget::Run;

// Plain labels do for keys, since only their places are measured. A key without text gets an empty
// label rather than no widget, because a null slot means a gap. The widget belongs to `parent`.
RdPortraitKeyboardFlexRowsWidget* rowsOf(const QList<RdKeyboardRowModel>& rows, QWidget* parent, QSize size) {
  auto* widget = new RdPortraitKeyboardFlexRowsWidget(
      {.rows = rows, .keyBuilder = [](QWidget* p, const RdKeyboardKeyButtonModel& key) {
         return new QLabel(key.keyModel().text.value_or(QString()), p);
       }},
      parent);
  // Sized before it is shown, so the rows are placed for the size under test when the caller reads
  // them.
  widget->resize(size);
  widget->show();
  return widget;
}

// Optional because a row's slot may also be empty, which makes a gap. A given width acts as the
// key's weight in its row and goes into a copy of the model.
std::optional<RdKeyboardKeyButtonModel> keyOf(qint64 code, std::optional<double> width = std::nullopt) {
  RdKeyboardKeyButtonModel key = RdKeyboardListVM::getKeyboardButton(code);
  return width ? key.copyWith(width) : key;
}

TEST(FlexRowsSharesTest, IntegerSharesOfTheWeights) {
  const struct {
    // Shares are thousandths of the total, each rounded by itself: 32.3 of 327 is 98.8, so 99, and
    // 50.45 is 154.3, so 154. They need not add up to 1000; the first case gives 1001 and the
    // third 998. When all weights are zero each gets 1000, which makes them equal.
    QList<double> weights;
    QList<int> shares;
  } cases[] = {
      {{32.3, 32.3, 32.3, 32.3, 32.3, 32.3, 32.3, 50.45, 50.45}, {99, 99, 99, 99, 99, 99, 99, 154, 154}},
      {{1, 1, 1, 1}, {250, 250, 250, 250}},
      {{36, 46.8, 46.8, 46.8, 46.8, 46.8}, {133, 173, 173, 173, 173, 173}},
      {{0, 0, 0}, {1000, 1000, 1000}},
      {{63.5, 0, 0}, {1000, 0, 0}},
      {{1, 2}, {333, 667}},
      {{1, 1, 2}, {250, 250, 500}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RdPortraitKeyboardFlexRowsWidget::shares(c.weights), c.shares);
  }
}

TEST_F(KitTest, FlexRowsShareHeightAndWidthByWeight) {
  // Rows without heights share the height equally; a row without widths gives every slot, gaps
  // included, the same width; a row mixing both gives the unweighted keys and the gaps nothing.
  const QList<RdKeyboardRowModel> rows{
      {.keys = {keyOf(65), std::nullopt, keyOf(66), keyOf(67)}},
      {.keys = {keyOf(68, 3), keyOf(69), std::nullopt, keyOf(70, 1)}},
      {.keys = {keyOf(71)}},
      {.keys = {}},
  };
  showRoot();
  // Four rows share 200 px, 50 each, and the row without keys takes its part too. Keys stand 2 px
  // off the row's top and bottom, so a key in row r starts at 50 * r + 2 and is 46 high.
  RdPortraitKeyboardFlexRowsWidget* page = rowsOf(rows, root(), QSize(400, 200));
  const auto& slots = page->slotWidgets();
  ASSERT_EQ(slots.size(), 4);
  // A gap keeps its place in the list as a null, so indices match those of the row's model.
  EXPECT_EQ(slots[0][1], nullptr);
  EXPECT_EQ(slots[0][0]->geometry(), QRect(0, 2, 100, 46));
  // Starts at 200 because the gap before it holds its own 100 px.
  EXPECT_EQ(slots[0][2]->geometry(), QRect(200, 2, 100, 46));
  EXPECT_EQ(slots[0][3]->geometry(), QRect(300, 2, 100, 46));
  // The weights 3, none, gap and 1 give shares of 750, 0, 0 and 250, so 300 px and 100 px of the
  // 400; the unweighted key is built but has no width.
  EXPECT_EQ(slots[1][0]->geometry(), QRect(0, 52, 300, 46));
  EXPECT_EQ(slots[1][1]->width(), 0);
  EXPECT_EQ(slots[1][3]->geometry(), QRect(300, 52, 100, 46));
  EXPECT_EQ(slots[2][0]->geometry(), QRect(0, 102, 400, 46));

  // The first portrait page: ten equal keys, and a last row of seven 99 and two 154 shares.
  RdPortraitKeyboardFlexRowsWidget* portrait =
      rowsOf(RdKeyboardPortraitVM::_getPortraitCustomKeyboardFirstPageData(), root(), QSize(1000, 400));
  // At a width of 1000 a share of one thousandth is one pixel, so ten equal keys are exactly 100
  // wide.
  for (QWidget* key : portrait->slotWidgets()[0]) EXPECT_EQ(key->width(), 100);
  const QList<QWidget*>& last = portrait->slotWidgets()[3];
  ASSERT_EQ(last.size(), 9);
  // The row's shares add up to 1001 and are fitted into 1000 px, so a key may differ from its
  // share by a pixel.
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(last[i]->width(), 99, 1);
  EXPECT_NEAR(last[7]->width(), 154, 1);
  // QRect::right() is the last column inside the rectangle, so 999 means that the row fills the
  // width with nothing left over.
  EXPECT_EQ(last[8]->geometry().right(), 999);
  // Rows are 100 px high here: 3 * 100 + 2 for the top, and 100 less 2 px on both sides for the
  // height.
  EXPECT_EQ(last[0]->geometry().top(), 302);
  EXPECT_EQ(last[0]->height(), 96);
}

class PreviewTest : public KitTest {
 protected:
  // No title and an empty title are different inputs, hence the optional. The preview belongs to
  // the root.
  RdSelectedKeyPreviewWidget* previewOf(QList<qint64> codes, std::optional<QString> title = std::nullopt) {
    QList<RdKeyboardKeyButtonModel> keys;
    for (qint64 code : codes) keys << RdKeyboardListVM::getKeyboardButton(code);
    auto* preview = new RdSelectedKeyPreviewWidget({.keys = keys, .title = title}, root());
    // A preview without keys or title may ask for next to nothing; the lower bound of 10x30 still
    // gives it a box to lay out and paint in.
    preview->resize(preview->sizeHint().expandedTo(QSize(10, 30)));
    return preview;
  }
};

TEST_F(PreviewTest, KeysJoinedByPlusSignsAfterATitle) {
  const struct {
    QList<qint64> codes;
    std::optional<QString> title;
    QString text;
  } cases[] = {
      {{162, 160, 27}, std::nullopt, u"Ctrl+Shift+Esc"_s},
      {{162, 160, 27}, u"Title"_s, u"Title(Ctrl+Shift+Esc)"_s},
      {{46}, std::nullopt, u"Del"_s},
      {{}, u"Title"_s, u"Title()"_s},
      {{}, std::nullopt, u""_s},
      {{162, 49}, std::nullopt, u"Ctrl+!1"_s},
  };
  // A title puts the keys in brackets, even when there are none. A digit key adds both of its
  // labels, the shifted one first, so 162 and 49 read "Ctrl+!1".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(previewOf(c.codes, c.title)->plainText(), c.text);
  }
  const QList<PreviewRun> runs = previewOf({162, 160, 27}, u"Title"_s)->runs();
  // The title, three labels with two plus signs between them, and the closing bracket: 1 + 3 + 2 +
  // 1. Labels thus sit at 1, 3 and 5, connectors at 2 and 4.
  ASSERT_EQ(runs.size(), 7);
  EXPECT_EQ(runs[0].kind, PreviewRun::Kind::title);
  EXPECT_RGB(runs[0].color.rgba(), 0xFF1A1A1Au);
  EXPECT_EQ(runs[0].weight, 400);
  EXPECT_EQ(runs[1].text, u"Ctrl"_s);
  EXPECT_EQ(runs[1].pixelSize, 18);
  EXPECT_EQ(runs[1].weight, 600);
  EXPECT_RGB(runs[1].color.rgba(), 0xFF1A1A1Au);
  EXPECT_EQ(runs[2].kind, PreviewRun::Kind::connector);
  EXPECT_EQ(runs[2].pixelSize, 18);
  EXPECT_EQ(runs[2].weight, 600);
  EXPECT_EQ(runs[2].padding, 8);
  EXPECT_RGB(runs[2].color.rgba(), 0xFF8B8C92u);
  EXPECT_EQ(runs[6].kind, PreviewRun::Kind::closing);
  // The painted line has both inks: the labels and the paler plus signs.
  RdSelectedKeyPreviewWidget* shown = previewOf({162, 160, 27}, u"Title"_s);
  EXPECT_TRUE(shows(shown, 0xFF1A1A1A, 30));
  EXPECT_TRUE(shows(shown, 0xFF8B8C92, 20));
}

TEST_F(PreviewTest, TheMouseButtonShowsItsIconAloneAndTheHostPicksTheWinFace) {
  const QList<PreviewRun> mouse = previewOf({1})->runs();
  // Ends the test on a wrong count, since the first run is indexed next; one run also means no
  // connector and no brackets.
  ASSERT_EQ(mouse.size(), 1);
  EXPECT_EQ(mouse[0].kind, PreviewRun::Kind::icon);
  EXPECT_EQ(mouse[0].icon.codePoint(), 0xE726);
  const QList<PreviewRun> arrow = previewOf({38})->runs();
  ASSERT_EQ(arrow.size(), 1);
  // A quarter turn in radians, pi / 2: the up arrow is drawn by turning the glyph the arrow keys
  // share.
  EXPECT_DOUBLE_EQ(arrow[0].rotation, 1.5707963267948966);

  // Has to come before the scope below is made: with no host the Win key reads as on Windows.
  EXPECT_EQ(previewOf({91, 65})->plainText(), u"Win+A"_s);
  const std::shared_ptr<const VNHost> mac = VNHost::fromRemotesJson(
      QCborValue::fromJsonValue(QJsonDocument::fromJson(R"({"remote_id":"9","info":{"os":"macOS"}})").object()));
  // From here on, previews under the root find a Mac host, so code 91 becomes Cmd and code 18
  // becomes Opt.
  new RdKeyboardHostScope(root(), [mac] { return mac; });
  RdSelectedKeyPreviewWidget* onMac = previewOf({91, 18});
  EXPECT_EQ(onMac->plainText(), u"Cmd+Opt"_s);
  EXPECT_EQ(onMac->runs()[0].icon.codePoint(), 0xE7B3);
}

TEST_F(KitTest, PageDotsMarkTheCurrentPage) {
  const struct {
    int count;
    int current;
  } cases[] = {{2, 0}, {2, 1}, {1, 0}, {5, 3}};
  for (const auto& c : cases) {
    // Gives each case its own number in a failure message, such as 53 for the fourth of five dots.
    SCOPED_TRACE(c.count * 10 + c.current);
    RdPageIndicatorWidget dots(c.count, c.current, root());
    // Wider than any of the cases needs, so that the centring checked at the end has room to show.
    dots.resize(100, dots.sizeHint().height());
    // Each dot takes 12 px of width, its own 6 and 3 on both sides, so five dots ask for 60.
    EXPECT_EQ(dots.sizeHint(), QSize(12 * c.count, 22));
    const QImage image = picture(&dots);
    const QList<QRectF> rects = dots.dotRects();
    ASSERT_EQ(rects.size(), c.count);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(rects[i].size(), QSizeF(6, 6));
      EXPECT_EQ(rects[i].top(), 6);
      // Read at the middle of the dot, away from its smoothed edge, where the plain colour stands.
      EXPECT_RGB(image.pixel(rects[i].center().toPoint()), i == c.current ? 0xFF1A1A1Au : 0xFFC9CDD4u);
    }
    // A single dot has no neighbour to measure the distance to.
    if (c.count > 1) {
      EXPECT_EQ(rects[1].left() - rects[0].left(), 12);
    }
    // The row is centred.
    EXPECT_NEAR(rects.first().left() - 3, 100 - (rects.last().right() + 3), 1);
  }
}

}  // namespace
