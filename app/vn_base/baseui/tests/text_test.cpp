// Marked-span texts, rich text and links through real pointer, key and focus events; links open
// their address through Qt's desktop services, which the tests answer themselves.

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <functional>

#include "k_color.h"
#include "kit/kit_text.h"
#include "kit_test_support.h"
#include "text/kit_span_text.h"
#include "text/multi_l10n_widget.h"
#include "text/pexa_link.h"
#include "text/pexa_rich_text.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::KitTest;

namespace {

const QString kAgreement = u"Please read and agree to <?userAgreement?> and <?privacyPolicy?>"_s;

// Answers the addresses the app opens outside itself, instead of a browser.
class OpenedAddresses final : public QObject {
  Q_OBJECT

 public:
  OpenedAddresses() {
    QDesktopServices::setUrlHandler(u"https"_s, this, "open");
    QDesktopServices::setUrlHandler(u"http"_s, this, "open");
  }
  ~OpenedAddresses() override {
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QDesktopServices::unsetUrlHandler(u"http"_s);
  }
  QStringList opened;

 public Q_SLOTS:
  void open(const QUrl& url) { opened << url.toString(); }
};

QString joined(const QList<MultiL10nSpan>& spans) {
  QString text;
  for (const MultiL10nSpan& span : spans) text += span.kind == MultiL10nSpan::Kind::component ? u"[c]"_s : span.text;
  return text;
}

class TextTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(600, 300);
    showRoot();
  }

  MultiL10nWidget* agreement(bool withTaps = true) {
    QHash<QString, MultiL10nValue> params;
    params.insert(u"userAgreement"_s, MultiL10nAction{u"User Agreement"_s, withTaps ? [this] { heard << u"agreement"_s; }
                                                                                   : std::function<void()>()});
    params.insert(u"privacyPolicy"_s, MultiL10nAction{u"Privacy Policy"_s, [this] { heard << u"privacy"_s; }});
    auto* made = new MultiL10nWidget({.text = kAgreement, .params = params}, root());
    made->setGeometry(10, 10, 560, 40);
    made->show();
    return made;
  }
  // The centre of the first character of a key's words, in the widget's coordinates.
  static QPoint spot(MultiL10nWidget* widget, const QString& key) {
    const QRect at = widget->textView()->keyRect(key);
    return widget->textView()->mapTo(widget, at.center());
  }
  static QColor colourOf(const MultiL10nWidget* widget, const QString& key) {
    for (const MultiL10nSpan& span : widget->spans()) {
      if (span.key == key && span.style && span.style->color) return *span.style->color;
    }
    return {};
  }
  static void move(QWidget* widget, QPoint at) { QTest::mouseMove(widget, at); }

  QStringList heard;
};

}  // namespace

TEST_F(TextTest, TemplatesSplitIntoTextActionsAndComponents) {
  const QHash<QString, MultiL10nValue> params{
      {u"userAgreement"_s, MultiL10nAction{u"User Agreement"_s, {}}},
      {u"privacyPolicy"_s, MultiL10nAction{u"Privacy Policy"_s, {}}},
      {u"device"_s, QString(u"My PC"_s)},
      {u"odd"_s, std::monostate{}},
      {u"a?b"_s, QString(u"Q"_s)},
      {u"badge"_s, MultiL10nComponent([] { return new QWidget; })},
  };
  struct Case {
    const char* name;
    QString text;
    int spans;
    QString joined;
  };
  const Case cases[] = {
      {"the agreement", kAgreement, 4, u"Please read and agree to User Agreement and Privacy Policy"_s},
      {"no placeholder", u"plain words"_s, 1, u"plain words"_s},
      {"empty", u""_s, 0, u""_s},
      {"a text value", u"Go to <?device?>, and set"_s, 3, u"Go to My PC, and set"_s},
      {"a missing key vanishes with no extra blank", u"Go to <?nothing?>, now"_s, 2, u"Go to , now"_s},
      {"a value of no known kind vanishes", u"x<?odd?>y"_s, 2, u"xy"_s},
      // Written apart: "??>" is a trigraph to the compiler.
      {"two marks with nothing between stay", u"a <?" "?> b"_s, 1, u"a <?" "?> b"_s},
      {"a lone opening stays", u"wait <?here"_s, 1, u"wait <?here"_s},
      {"no key across a line break", u"x <?dev\nice?> y"_s, 1, u"x <?dev\nice?> y"_s},
      {"two placeholders side by side", u"<?device?><?device?>"_s, 2, u"My PCMy PC"_s},
      {"a key may hold a question mark", u"[<?a?b?>]"_s, 3, u"[Q]"_s},
      {"a component", u"new <?badge?>!"_s, 3, u"new [c]!"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<MultiL10nSpan> spans = MultiL10nWidget::buildSpanList(std::nullopt, std::nullopt, params, c.text);
    EXPECT_EQ(spans.size(), c.spans);
    EXPECT_EQ(joined(spans), c.joined);
  }
  // Styles: the template's own text in `style`, text values in `paramStyle`, actions blue on it.
  const KitSpanStyle own{.fontSize = 12};
  const KitSpanStyle param{.weight = QFont::Bold};
  const QList<MultiL10nSpan> styled =
      MultiL10nWidget::buildSpanList(own, param, params, u"Go to <?device?> or <?userAgreement?>"_s);
  ASSERT_EQ(styled.size(), 4);
  EXPECT_EQ(styled[0].style, own);
  EXPECT_EQ(styled[1].style, param);
  EXPECT_EQ(styled[3].style->weight, QFont::Bold);
  EXPECT_EQ(styled[3].style->color, QColor::fromRgba(MultiL10nWidget::kActionColor));
}

TEST_F(TextTest, ActionsTurnLighterUnderThePointerAndDarkerWhilePressed) {
  MultiL10nWidget* widget = agreement();
  ASSERT_EQ(widget->spans().size(), 4);
  const QPoint user = spot(widget, u"userAgreement"_s);
  const QPoint privacy = spot(widget, u"privacyPolicy"_s);
  ASSERT_FALSE(widget->textView()->keyRect(u"userAgreement"_s).isEmpty());
  EXPECT_EQ(colourOf(widget, u"userAgreement"_s).rgba(), MultiL10nWidget::kActionColor);
  EXPECT_TRUE(shows(widget, MultiL10nWidget::kActionColor, 30));

  move(widget, user);
  EXPECT_EQ(widget->hoveredKey(), u"userAgreement"_s);
  EXPECT_EQ(colourOf(widget, u"userAgreement"_s).rgba(), MultiL10nWidget::kHoverColor);
  EXPECT_EQ(colourOf(widget, u"privacyPolicy"_s).rgba(), MultiL10nWidget::kActionColor);
  EXPECT_EQ(widget->textView()->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(shows(widget, MultiL10nWidget::kHoverColor, 30));

  QTest::mousePress(widget->textView(), Qt::LeftButton, {}, widget->textView()->mapFrom(widget, user));
  EXPECT_EQ(colourOf(widget, u"userAgreement"_s).rgba(), MultiL10nWidget::kActiveColor);
  EXPECT_TRUE(shows(widget, MultiL10nWidget::kActiveColor, 30));
  QTest::mouseRelease(widget->textView(), Qt::LeftButton, {}, widget->textView()->mapFrom(widget, user));
  EXPECT_EQ(heard, QStringList{u"agreement"_s});
  EXPECT_EQ(colourOf(widget, u"userAgreement"_s).rgba(), MultiL10nWidget::kHoverColor);

  // Released over the other words: no tap, and the pressed colour goes.
  QTest::mousePress(widget->textView(), Qt::LeftButton, {}, widget->textView()->mapFrom(widget, user));
  QTest::mouseRelease(widget->textView(), Qt::LeftButton, {}, widget->textView()->mapFrom(widget, privacy));
  EXPECT_EQ(heard.size(), 1);
  EXPECT_FALSE(widget->activeKey().has_value());
  // Plain words are no target.
  move(widget, QPoint(8, user.y()));
  EXPECT_FALSE(widget->hoveredKey().has_value());
  EXPECT_EQ(colourOf(widget, u"userAgreement"_s).rgba(), MultiL10nWidget::kActionColor);
}

TEST_F(TextTest, AnActionWithoutATapStillChangesColour) {
  MultiL10nWidget* widget = agreement(false);
  const QPoint user = widget->textView()->mapFrom(widget, spot(widget, u"userAgreement"_s));
  QTest::mousePress(widget->textView(), Qt::LeftButton, {}, user);
  EXPECT_EQ(colourOf(widget, u"userAgreement"_s).rgba(), MultiL10nWidget::kActiveColor);
  QTest::mouseRelease(widget->textView(), Qt::LeftButton, {}, user);
  EXPECT_TRUE(heard.isEmpty());
}

TEST_F(TextTest, AKeyUsedTwiceSharesOneRecognizerAndOneColour) {
  int taps = 0;
  auto* widget = new MultiL10nWidget(
      {.text = u"<?help?> first, <?help?> again"_s, .params = {{u"help"_s, MultiL10nAction{u"Help"_s, [&] { ++taps; }}}}},
      root());
  widget->setGeometry(10, 10, 400, 40);
  widget->show();
  ASSERT_EQ(widget->spans().size(), 4);
  EXPECT_EQ(widget->recognizerCount(), 1);
  EXPECT_EQ(widget->spans()[0].recognizer, widget->spans()[2].recognizer);
  move(widget, spot(widget, u"help"_s));
  EXPECT_EQ(widget->spans()[0].style->color->rgba(), MultiL10nWidget::kHoverColor);
  EXPECT_EQ(widget->spans()[2].style->color->rgba(), MultiL10nWidget::kHoverColor);

  // A rebuild without the key drops its recognizer; the component's going drops the rest.
  std::shared_ptr<MultiL10nTapRecognizer> kept = widget->recognizerOf(u"help"_s);
  widget->setOptions({.text = u"no help here"_s});
  EXPECT_EQ(widget->recognizerCount(), 0);
  EXPECT_FALSE(kept->onTap) << "a dropped recognizer holds no handler any more";
  widget->setOptions({.text = u"<?help?>"_s, .params = {{u"help"_s, MultiL10nAction{u"Help"_s, [&] { ++taps; }}}}});
  kept = widget->recognizerOf(u"help"_s);
  ASSERT_TRUE(kept);
  delete widget;
  EXPECT_FALSE(kept->onTap);
  EXPECT_EQ(taps, 0);
}

TEST_F(TextTest, AComponentSitsInTheLineBetweenTheWords) {
  QPointer<QLabel> badge;
  auto* widget = new MultiL10nWidget({.text = u"install <?clientHint?> and log in"_s,
                                      .params = {{u"clientHint"_s, MultiL10nComponent([&badge] {
                                                    badge = new QLabel(u"[app]"_s);
                                                    return badge.data();
                                                  })}}},
                                     root());
  widget->setGeometry(10, 10, 400, 40);
  widget->show();
  ASSERT_TRUE(badge);
  EXPECT_TRUE(badge->isVisible());
  const QRect at(badge->mapTo(widget, QPoint()), badge->size());
  EXPECT_GT(at.left(), 30) << "after the first words";
  EXPECT_LT(at.right(), 300);
  EXPECT_GE(at.top(), 0);
  // New values replace it.
  widget->setOptions({.text = u"install <?clientHint?>"_s, .params = {{u"clientHint"_s, QString(u"it"_s)}}});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(badge.isNull());
}

TEST_F(TextTest, RichTextWrapsOrEndsInAnEllipsisAndInheritsStyles) {
  const PexaTextSpan tree{.text = u"A long sentence that cannot fit on one narrow line "_s,
                          .style = {.color = QColor(0xFFDD0000)},
                          .children = {{.text = u"and a child that goes on and on"_s, .style = {.fontSize = 12}}}};
  auto* wrapped = new PexaRichText({.text = tree}, root());
  wrapped->setGeometry(10, 10, 150, 200);
  wrapped->show();
  EXPECT_GT(wrapped->textView()->lineCount(), 1);
  EXPECT_FALSE(wrapped->textView()->isCut());
  EXPECT_TRUE(shows(wrapped, 0xFFDD0000, 40)) << "the child inherits its parent's colour";
  EXPECT_EQ(wrapped->textView()->options().spans.front().style.fontFamily, root()->font().family());

  auto* cut = new PexaRichText({.text = tree, .maxLines = 1, .overflow = KitTextOverflow::ellipsis}, root());
  cut->setGeometry(10, 150, 150, 60);
  cut->show();
  EXPECT_EQ(cut->textView()->lineCount(), 1);
  EXPECT_TRUE(cut->textView()->isCut());
  EXPECT_TRUE(cut->textView()->shownText().endsWith(QChar(0x2026)));
  EXPECT_LT(cut->textView()->heightForWidth(150), wrapped->textView()->heightForWidth(150));
}

// The sizes a text has answered are kept between questions: after every change its answers are those
// of a twin made afresh in the same state.
TEST_F(TextTest, SpanTextSizesFollowEveryChangeOfRunsFontWidthAndWidgets) {
  const auto runs = [](const QString& text) {
    return KitSpanText::Options{.spans = {{.text = u"Office "_s}, {.text = text, .style = {.fontSize = 18}}}};
  };
  auto* text = new KitSpanText(runs(u"Box"_s), root());
  const auto expectLikeTwin = [&](const char* step, const std::function<void(KitSpanText&)>& state) {
    KitSpanText twin(text->options(), root());
    state(twin);
    EXPECT_EQ(text->sizeHint(), twin.sizeHint()) << step;
    EXPECT_EQ(text->minimumSizeHint(), twin.minimumSizeHint()) << step;
    for (const int width : {60, 120, 400}) EXPECT_EQ(text->heightForWidth(width), twin.heightForWidth(width)) << step;
  };
  const auto asIs = [](KitSpanText&) {};
  expectLikeTwin("first", asIs);
  text->setOptions(runs(u"Box 1 in the second rack of the north room"_s));
  expectLikeTwin("longer runs", asIs);
  QFont large = text->font();
  large.setPixelSize(30);
  text->setFont(large);
  const auto withFont = [&](KitSpanText& twin) { twin.setFont(large); };
  expectLikeTwin("larger font", withFont);
  text->setMaximumWidth(90);
  expectLikeTwin("narrower", [&](KitSpanText& twin) {
    twin.setFont(large);
    twin.setMaximumWidth(90);
  });
  text->setMaximumWidth(QWIDGETSIZE_MAX);
  text->setOptions(runs(u"Box"_s));
  expectLikeTwin("shorter again", withFont);

  // A widget in the runs may change its size unseen: its text is measured anew each time.
  auto* badge = new QWidget();
  badge->setFixedSize(20, 10);
  text->setOptions({.spans = {{.text = u"Office"_s}, {.widget = badge}}});
  const QSize small = text->sizeHint();
  badge->setFixedSize(200, 60);
  EXPECT_GT(text->sizeHint().width(), small.width());
  EXPECT_GT(text->sizeHint().height(), small.height());
}

TEST_F(TextTest, RichTextInALayoutGetsTheHeightOfAllItsLines) {
  auto* page = new QWidget(root());
  page->setGeometry(0, 0, 500, 300);
  auto* column = new QVBoxLayout(page);
  auto* text = new PexaRichText(
      {.text = {.text = u"If the browser is not responding, please "_s, .children = {{.text = u"go on"_s}}}});
  text->setFixedWidth(150);
  column->addWidget(text, 0, Qt::AlignLeft);
  column->addStretch(1);
  page->show();
  QCoreApplication::processEvents();
  ASSERT_GT(text->textView()->lineCount(), 1);
  EXPECT_EQ(text->height(), text->textView()->heightForWidth(150));
  EXPECT_GE(text->textView()->height(), text->textView()->heightForWidth(150));
}

TEST_F(TextTest, RichTextSpansRunTheirTaps) {
  int taps = 0;
  auto* text = new PexaRichText({.text = {.text = u"Read "_s, .children = {{.text = u"more"_s, .onTap = [&] { ++taps; }}}}},
                                root());
  text->setGeometry(10, 10, 200, 30);
  text->show();
  const QRect more = text->textView()->keyRect(u"0"_s);
  ASSERT_FALSE(more.isEmpty());
  click(text->textView(), more.center());
  EXPECT_EQ(taps, 1);
  click(text->textView(), QPoint(2, more.center().y()));
  EXPECT_EQ(taps, 1);
}

namespace {

class LinkTest : public TextTest {
 protected:
  PexaLink* link(PexaLink::Options options) {
    if (options.title.isEmpty()) options.title = u"Learn more"_s;
    auto* made = new PexaLink(std::move(options), root());
    made->move(20, 20);
    made->resize(made->sizeHint());
    made->show();
    return made;
  }
};

}  // namespace

TEST_F(LinkTest, ColoursFollowHoverAndPressAndTheDisabledLook) {
  struct Case {
    const char* name;
    PexaLink::Options options;
    bool hover;
    bool press;
    QRgb ink;
  };
  const Case cases[] = {
      {"at rest", {}, false, false, PexaLink::kColor},
      {"hovered", {}, true, false, PexaLink::kHoverColor},
      {"pressed", {}, true, true, PexaLink::kActiveColor},
      {"own colours", {.color = QColor(0xFF008800)}, false, false, 0xFF008800},
      {"disabled, hovered and pressed", {.disabled = true}, true, true,
       vn::kit::test::over(KColor::pexablueLight())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PexaLink* made = link(c.options);
    if (c.hover) hover(made, QPoint(3, 3));
    if (c.press) press(made);
    EXPECT_EQ(made->fontColor().rgb(), c.options.disabled ? KColor::pexablueLight().rgb() : c.ink);
    EXPECT_TRUE(shows(made, c.ink, c.options.disabled ? 2 : 30));
    if (c.press) release(made, QPoint(-50, -50));
    delete made;
  }
  PexaLink* disabled = link({.hoverBgColor = QColor(0xFFFFEE00), .disabled = true});
  EXPECT_EQ(disabled->cursor().shape(), Qt::ForbiddenCursor);
  hover(disabled, QPoint(3, 3));
  EXPECT_RGB(pixel(disabled, QPoint(disabled->width() / 2, 1)), 0xFFFFFFFF) << "no hover background";
  PexaLink* shaded = link({.hoverBgColor = QColor(0xFFFFEE00)});
  EXPECT_EQ(shaded->cursor().shape(), Qt::PointingHandCursor);
  hover(shaded, QPoint(3, 3));
  EXPECT_RGB(pixel(shaded, QPoint(shaded->width() / 2, 1)), 0xFFFFEE00);
}

TEST_F(LinkTest, AClickFocusesWithoutBorderAndTabShowsIt) {
  auto* before = new QLabel(u"before"_s, root());
  before->setFocusPolicy(Qt::StrongFocus);
  before->move(300, 200);
  before->show();
  before->setFocus();
  PexaLink* made = link({});
  ASSERT_FALSE(made->hasFocus()) << "something already had the focus";
  click(made);
  EXPECT_TRUE(made->hasFocus());
  EXPECT_FALSE(made->isFocusVisible());
  EXPECT_RGB(pixel(made, QPoint(made->width() / 2, 0)), 0xFFFFFFFF);
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_TRUE(made->hasFocus());
  EXPECT_TRUE(made->isFocusVisible());
  EXPECT_RGB(pixel(made, QPoint(made->width() / 2, 0)), PexaLink::kColor);
}

TEST_F(LinkTest, TheMainEnterActivatesAndTheKeypadEnterAndSpaceDoNot) {
  int taps = 0;
  PexaLink* made = link({.onTap = [&] { ++taps; }});
  made->setFocus(Qt::TabFocusReason);
  key(made, Qt::Key_Return);
  EXPECT_EQ(taps, 1);
  key(made, Qt::Key_Enter, true);
  key(made, Qt::Key_Space);
  EXPECT_EQ(taps, 1);
  click(made);
  EXPECT_EQ(taps, 2);
}

TEST_F(LinkTest, OnTapWinsOverTheAddressAndTheAddressOpensOutside) {
  OpenedAddresses browser;
  int taps = 0;
  PexaLink* both = link({.onTap = [&] { ++taps; }, .url = u"https://example.org/help"_s});
  click(both);
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(browser.opened.isEmpty());
  PexaLink* address = link({.url = u"https://example.org/agreement"_s});
  click(address);
  address->setFocus(Qt::TabFocusReason);
  key(address, Qt::Key_Return);
  EXPECT_EQ(browser.opened, (QStringList{u"https://example.org/agreement"_s, u"https://example.org/agreement"_s}));
  // Disabled: nothing opens, by tap or key.
  PexaLink* disabled = link({.url = u"https://example.org/x"_s, .disabled = true});
  click(disabled);
  disabled->setFocus(Qt::TabFocusReason);
  key(disabled, Qt::Key_Return);
  EXPECT_EQ(browser.opened.size(), 2);
  // Neither: a press only changes the colour.
  PexaLink* bare = link({});
  click(bare);
  EXPECT_EQ(browser.opened.size(), 2);
}

TEST_F(LinkTest, AnEmptyPrefixBuilderKeepsTheTextInPlace) {
  PexaLink* plain = link({});
  PexaLink* empty = link({.prefixBuilder = [](const QColor&) -> QWidget* { return nullptr; }});
  EXPECT_EQ(empty->sizeHint(), plain->sizeHint());
  QColor seen;
  PexaLink* built = link({.suffixBuilder = [&seen](const QColor& colour) -> QWidget* {
    seen = colour;
    auto* part = new QWidget;
    part->setFixedSize(10, 10);
    return part;
  }});
  EXPECT_EQ(seen.rgba(), PexaLink::kColor);
  EXPECT_EQ(built->sizeHint().width(), plain->sizeHint().width() + 10);
  hover(built, QPoint(3, 3));
  EXPECT_EQ(seen.rgba(), PexaLink::kHoverColor) << "parts are built again for the new colour";
}

TEST(TextMeasureTest, ATextsOwnLineBreaksStartNewLines) {
  const QFont font;
  const vn::kit::TextMeasure one = vn::kit::measureText(font, 20, u"first part second part"_s, 1000);
  const vn::kit::TextMeasure two = vn::kit::measureText(font, 20, u"first part\nsecond part"_s, 1000);
  EXPECT_EQ(one.lineCount, 1);
  EXPECT_EQ(two.lineCount, 2);
  EXPECT_LT(two.longestLine, one.longestLine);
  EXPECT_EQ(vn::kit::measureText(font, 20, u"a\nb"_s, 1000, 0, 0, false).lineCount, 2) << "also without wrapping";
}

#include "text_test.moc"
