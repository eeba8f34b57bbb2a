// The hover icons, the hover containers and tap throttling, driven by pointer events.

#include <QtGui/QLinearGradient>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include "hover/debounce_gesture_detector.h"
#include "hover/hover_image_button.h"
#include "hover/icon_widget.h"
#include "hover/interactive_icon.h"
#include "hover/pexa_hover_container.h"
#include "hover/pexa_hover_icon_widget.h"
#include "hover/pexa_icon_button.h"
#include "hover/response_bg_color_widget.h"
#include "hover/text_with_floating_image_and_text_on_hover.h"
#include "k_color.h"
#include "kit/kit_theme.h"
#include "kit_test_support.h"
#include "pexa_theme_extension.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::KitTest;
using vn::kit::test::over;

namespace {

QWidget* fixedBox(QSize size) {
  auto* box = new QWidget;
  box->setFixedSize(size);
  return box;
}

}  // namespace

TEST_F(KitTest, IconButtonHoverFillFollowsTheThemeAndTheBuilderTheFlag) {
  QList<bool> built;
  auto* button = new PexaIconButton({.builder =
                                         [&built](bool isHovered) {
                                           built << isHovered;
                                           return fixedBox(QSize(8, 8));
                                         }},
                                    root());
  button->resize(button->sizeHint());
  EXPECT_EQ(button->size(), QSize(32, 32));
  EXPECT_EQ(built, QList<bool>{false});
  EXPECT_RGB(pixel(button, QPoint(3, 16)), 0xFFFFFFFF);
  hover(button);
  EXPECT_EQ(built, (QList<bool>{false, true}));
  EXPECT_RGB(pixel(button, QPoint(3, 16)), over(KColor::withOpacity(KColor::kBlue, 0.1)));
  unhover(button);
  EXPECT_EQ(built, (QList<bool>{false, true, false}));
  EXPECT_EQ(button->content()->geometry(), QRect(12, 12, 8, 8));

  setMode(PexaThemeMode::dark);
  hover(button);
  QImage onDark(button->size(), QImage::Format_ARGB32);
  onDark.fill(0xFF17171A);
  button->render(&onDark, {}, {}, QWidget::DrawChildren);
  EXPECT_RGB(onDark.pixel(3, 16), over(KColor::withOpacity(KColor::kBlue, 0.2), 0xFF17171A));
}

// Content the builder draws in the theme's colours is drawn again when the theme switches.
TEST_F(KitTest, IconButtonBuildsItsContentAgainInTheNewThemesColours) {
  QList<QColor> built;
  PexaIconButton* button = nullptr;
  button = new PexaIconButton({.builder =
                                   [&built, &button](bool) {
                                     built << (button != nullptr ? vn::kit::theme(button).text3 : QColor());
                                     return fixedBox(QSize(8, 8));
                                   }},
                              root());
  built.clear();
  setMode(PexaThemeMode::dark);
  ASSERT_FALSE(built.isEmpty());
  EXPECT_EQ(built.last(), PexaThemeExtension::dark().text3);
  setMode(PexaThemeMode::light);
  EXPECT_EQ(built.last(), PexaThemeExtension::light().text3);
}

TEST_F(KitTest, IconButtonTakesTapsOnlyWithAnAction) {
  int taps = 0;
  auto* plain = new PexaIconButton({.icon = fixedBox(QSize(8, 8)), .hoverBgColor = QColor(0xFF00FF00)}, root());
  auto* tappable = new PexaIconButton({.icon = fixedBox(QSize(8, 8)), .onTap = [&taps] { ++taps; }}, root());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(plain, &press);
  EXPECT_FALSE(press.isAccepted()) << "goes on to the parent";
  click(tappable);
  EXPECT_EQ(taps, 1);
  hover(plain);
  plain->resize(32, 32);
  EXPECT_RGB(pixel(plain, QPoint(3, 16)), 0xFF00FF00);
}

TEST_F(KitTest, HoverIconColours) {
  auto* selected = new PexaHoverIconWidget({.icon = PexaGlyphs::close(), .selected = true}, root());
  EXPECT_EQ(selected->glyphColor().rgba(), 0xFF3773F5u);
  hover(selected);
  EXPECT_EQ(selected->glyphColor().rgba(), 0xFF3773F5u);
  auto* plain = new PexaHoverIconWidget({.icon = PexaGlyphs::close()}, root());
  EXPECT_EQ(plain->sizeHint(), QSize(24, 24));
  EXPECT_EQ(plain->glyphColor(), PexaThemeExtension::light().text4);
  hover(plain);
  EXPECT_EQ(plain->glyphColor().rgba(), 0xFF3773F5u);
  plain->resize(24, 24);
  EXPECT_TRUE(shows(plain, 0xFF3773F5));

  int closes = 0;
  auto* close = new HoverImageButton({.onTap = [&closes] { ++closes; }, .color = QColor(0xFF444444),
                                      .hoverColor = QColor(0xFFDD3A5F)},
                                     root());
  EXPECT_EQ(close->sizeHint(), QSize(28, 14));
  close->resize(close->sizeHint());
  EXPECT_TRUE(shows(close, 0xFF444444));
  EXPECT_FALSE(shows(close, 0xFFDD3A5F));
  hover(close);
  EXPECT_TRUE(shows(close, 0xFFDD3A5F));
  EXPECT_FALSE(shows(close, 0xFF444444));
  click(close);
  EXPECT_EQ(closes, 1);

  auto* interactive = new InteractiveIcon({.icon = PexaGlyphs::close(), .color = QColor(0xFF444444),
                                           .hoverColor = QColor(0xFF3773F5)},
                                          root());
  EXPECT_EQ(interactive->sizeHint(), QSize(28, 20));
  interactive->resize(28, 20);
  EXPECT_TRUE(shows(interactive, 0xFF444444));
  hover(interactive);
  EXPECT_TRUE(shows(interactive, 0xFF3773F5));
  EXPECT_FALSE(shows(interactive, 0xFF444444));
}

TEST_F(KitTest, TransferStateGlyphsAndTheEmptyFinishedRow) {
  struct Case {
    FileTransferState state;
    int codePoint;
  };
  for (const Case& c : {Case{FileTransferState::transferring, 58966}, Case{FileTransferState::waiting, 58966},
                        Case{FileTransferState::failed, 59086}, Case{FileTransferState::paused, 59261},
                        Case{FileTransferState::canceled, 59261}}) {
    EXPECT_EQ(IconWidget::glyphFor(c.state)->codePoint(), c.codePoint);
  }
  IconWidget done(FileTransferState::transferred);
  EXPECT_FALSE(IconWidget::glyphFor(FileTransferState::transferred));
  EXPECT_EQ(done.sizeHint().height(), 32);
  done.resize(done.sizeHint().expandedTo(QSize(1, 32)));
  const QImage picture = KitTest::picture(&done);
  for (int y = 0; y < picture.height(); ++y) EXPECT_EQ(picture.pixel(0, y), 0xFFFFFFFFu);
  IconWidget failed(FileTransferState::failed);
  EXPECT_EQ(failed.sizeHint(), QSize(28, 32));
  EXPECT_EQ(failed.glyphColor(), PexaThemeExtension::light().text3);
  hover(&failed);
  EXPECT_EQ(failed.glyphColor().rgba(), 0xFF5991F7u);
}

TEST_F(KitTest, DebounceDropsTapsForAQuarterSecond) {
  int taps = 0;
  auto* detector = new DebounceGestureDetector({.child = new QLabel(u"card"_s), .onTap = [&taps] { ++taps; }}, root());
  detector->resize(120, 40);
  detector->show();
  showRoot();
  click(detector);  // 0 ms
  advance(100);
  click(detector);  // 100 ms: dropped
  advance(200);
  click(detector);  // 300 ms
  EXPECT_EQ(taps, 2);
  advance(250);
  // What the window system sends for a double click: press, release, double click, release.
  click(detector);
  QTest::mouseDClick(detector, Qt::LeftButton);
  release(detector);
  EXPECT_EQ(taps, 3) << "a double click runs once";
  // Empty parts of the area take taps too.
  advance(250);
  click(detector, QPoint(118, 38));
  EXPECT_EQ(taps, 4);
}

TEST_F(KitTest, HoverContainerBorderOnlyWithAHoverBorderColour) {
  auto* content = fixedBox(QSize(40, 20));
  auto* bordered = new PexaHoverContainer({.decoration = {.color = QColor(0xFFF2F3F5)},
                                           .hoverBorderColor = QColor(0xFF3773F5),
                                           .child = content},
                                          root());
  bordered->setGeometry(QRect(QPoint(50, 50), bordered->sizeHint()));
  bordered->show();
  showRoot();
  EXPECT_EQ(bordered->size(), QSize(42, 22)) << "a 1-pixel border at rest";
  EXPECT_EQ(content->geometry().topLeft(), QPoint(1, 1));
  EXPECT_EQ(bordered->borderNow()->alpha(), 0);
  EXPECT_RGB(pixel(bordered, QPoint(0, 10)), 0xFFF2F3F5) << "the fill shows through the transparent border";
  hover(bordered);
  EXPECT_RGB(pixel(bordered, QPoint(0, 10)), 0xFF3773F5);
  EXPECT_EQ(content->geometry().topLeft(), QPoint(1, 1)) << "content stays put on hover";

  auto* none = new PexaHoverContainer({.decoration = {.color = QColor(0xFFF2F3F5)},
                                       .borderColor = QColor(0xFFFF0000),
                                       .fixedBorderColor = QColor(0xFFFF0000),
                                       .child = fixedBox(QSize(40, 20))},
                                      root());
  none->resize(none->sizeHint());
  EXPECT_EQ(none->sizeHint(), QSize(40, 20));
  EXPECT_FALSE(none->borderNow());
  hover(none);
  EXPECT_RGB(pixel(none, QPoint(0, 10)), 0xFFFFFFFF) << "no hover colour: no background under the pointer";

  auto* fixed = new PexaHoverContainer({.decoration = {}, .hoverBorderColor = QColor(0xFF3773F5),
                                        .fixedBorderColor = QColor(0xFF00AA00)},
                                       root());
  fixed->resize(40, 20);
  EXPECT_RGB(pixel(fixed, QPoint(0, 10)), 0xFF00AA00);
  hover(fixed);
  EXPECT_RGB(pixel(fixed, QPoint(0, 10)), 0xFF00AA00);
}

TEST_F(KitTest, HoverContainerGradientAtRestFlatColourAndShadowsUnderThePointer) {
  QLinearGradient gradient(0, 0, 1, 0);
  gradient.setCoordinateMode(QGradient::ObjectMode);
  gradient.setColorAt(0, QColor(0xFFFF0000));
  gradient.setColorAt(1, QColor(0xFF0000FF));
  QList<QString> told;
  PexaHoverContainer* card = nullptr;
  card = new PexaHoverContainer(
      {.decoration = {.gradient = gradient,
                      .shadows = {{.color = QColor(0xFF000000), .blurRadius = 0, .spreadRadius = 4}}},
       .hoverColor = QColor(0xFF00AA00),
       .hoverShadows = QList<vn::kit::KitBoxShadow>{{.color = QColor(0xFF000000), .blurRadius = 0, .spreadRadius = 4}},
       .margin = QMargins(6, 6, 6, 6),
       .onEnter = [&told, &card](QEvent*) { told << (card->isHovered() ? u"enter hovered"_s : u"enter"_s); },
       .onExit = [&told, &card](QEvent*) { told << (card->isHovered() ? u"exit hovered"_s : u"exit"_s); }},
      root());
  card->resize(112, 52);
  EXPECT_EQ(card->boxRect(), QRect(6, 6, 100, 40));
  EXPECT_RGB(pixel(card, QPoint(8, 26)), 0xFFF90006);
  EXPECT_RGB(pixel(card, QPoint(3, 26)), 0xFFFFFFFF) << "the decoration's shadows are never drawn";
  hover(card);
  EXPECT_RGB(pixel(card, QPoint(8, 26)), 0xFF00AA00);
  EXPECT_RGB(pixel(card, QPoint(104, 26)), 0xFF00AA00);
  EXPECT_RGB(pixel(card, QPoint(3, 26)), 0xFF000000) << "hover shadows in the margin";
  unhover(card);
  EXPECT_EQ(told, (QList<QString>{u"enter hovered"_s, u"exit"_s}));
}

TEST_F(KitTest, ResponseBackgroundFollowsThePointerAndNewParametersClearIt) {
  auto* row = new ResponseBgColorWidget({.child = new QLabel(u"Copy"_s), .color = QColor(0xFFF2F3F5)}, root());
  row->resize(100, 30);
  EXPECT_FALSE(row->currentColor());
  hover(row);
  EXPECT_EQ(row->currentColor()->rgba(), 0xFFF2F3F5u);
  row->setOptions({.child = new QLabel(u"Copy"_s), .color = QColor(0xFFE5E6EB)});
  EXPECT_FALSE(row->currentColor()) << "gone until the pointer moves again";
  unhover(row);
  EXPECT_FALSE(row->currentColor());
}

// The pointer rests on the row's content while the owner rebuilds it, then moves on over the
// content: whatever the content does with pointer moves, the colour comes back.
TEST_F(KitTest, ResponseBackgroundReturnsWhenThePointerMovesOverTheContentAfterARebuild) {
  struct Case {
    const char* name;
    std::function<QWidget*()> content;
  };
  const Case cases[] = {
      {"plain text", [] { return new QLabel(u"Copy"_s); }},
      {"text with links", [] {
         auto* label = new QLabel(u"<a href='x'>Copy</a> link"_s);
         label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
         return label;
       }},
      {"icon and text", [] {
         auto* content = new QWidget;
         auto* icon = new PexaHoverIconWidget({.icon = PexaGlyphs::close()}, content);
         icon->setGeometry(0, 0, 30, 30);
         auto* text = new QLabel(u"Move"_s, content);
         text->setGeometry(30, 0, 70, 30);
         return content;
       }},
      {"hover container", [] {
         return new PexaHoverContainer({.decoration = {.color = QColor(Qt::transparent)},
                                        .hoverColor = QColor(Qt::transparent), .child = new QLabel(u"Rename"_s)});
       }},
  };
  showRoot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* row = new ResponseBgColorWidget({.child = c.content(), .color = QColor(0xFFF2F3F5)}, root());
    row->setGeometry(40, 40, 100, 30);
    row->show();
    QTest::mouseMove(root(), QPoint(50, 55));
    EXPECT_EQ(row->currentColor().value_or(QColor()).rgba(), 0xFFF2F3F5u);
    row->setOptions({.child = c.content(), .color = QColor(0xFFE5E6EB)});
    EXPECT_FALSE(row->currentColor()) << "gone until the pointer moves again";
    QTest::mouseMove(root(), QPoint(60, 55));
    QTest::mouseMove(root(), QPoint(70, 56));
    EXPECT_EQ(row->currentColor().value_or(QColor()).rgba(), 0xFFE5E6EBu);
    EXPECT_RGB(pixel(row, QPoint(98, 2)), 0xFFE5E6EB);
    QTest::mouseMove(root(), QPoint(300, 300));
    EXPECT_FALSE(row->currentColor()) << "the pointer left";
    delete row;
  }
}

TEST_F(KitTest, FloatingPictureFadesInAboveTheLineAndBackFromWhereItIs) {
  auto* line = new TextWithFloatingImageAndTextOnHover(
      {.text = u"Scan to follow"_s, .image = QString::fromUtf8(VN_APP_SOURCE_DIR) + u"/assets/images/w8_novideo.png"_s,
       .style = {.color = QColor(0xFF1A1A1A)}, .hoverStyle = {.color = QColor(0xFF3773F5)}, .imageLeft = -20},
      root());
  line->move(100, 250);
  line->resize(line->sizeHint());
  line->show();
  showRoot();
  EXPECT_EQ(line->height(), 22);
  EXPECT_EQ(line->cursor().shape(), Qt::PointingHandCursor);
  hover(line);
  EXPECT_TRUE(line->isHovered());
  advance(150);
  const double halfway = line->pictureOpacity();
  EXPECT_GT(halfway, 0.3);
  EXPECT_LT(halfway, 0.7);
  // The box is 180 square, 26 above the line's bottom, 20 left of the text.
  EXPECT_EQ(line->pictureGeometry(), QRect(80, 250 + 22 - 26 - 180, 180, 180));
  unhover(line);
  advance(16);
  EXPECT_LT(line->pictureOpacity(), halfway);
  EXPECT_GT(line->pictureOpacity(), 0.0) << "fades out from where it was";
  advance(300);
  EXPECT_EQ(line->pictureOpacity(), 0.0);
  EXPECT_TRUE(line->pictureGeometry().isEmpty());
  EXPECT_EQ(line->height(), 22);
}
