// PexaInput through real typing, pasting, input-method events, taps, hover and focus; the filter
// table of InputFormat as a user meets it in a field.

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include "accurate_length_limiting_text_input_formatter.h"
#include "input/input_format.h"
#include "input/input_glyph_button_p.h"
#include "input/pexa_input.h"
#include "input/text_editing_controller.h"
#include "kit_test_support.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::KitTest;

namespace {

// Three emoji of two UTF-16 units each and two joiners: eight units and five code points, yet one
// character on screen. That tells the possible ways of counting apart.
const QString kFamilyEmoji = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;

class InputTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    showRoot();
  }

  PexaInput* field(PexaInput::Options options) {
    // The default callback collects the reports in `changes`. A test that passes its own onChanged
    // replaces it and has to fill the list itself if it wants it.
    if (!options.onChanged) options.onChanged = [this](const QString& text) { changes << text; };
    auto* made = new PexaInput(std::move(options), root());
    made->move(10, 10);
    // A field with a width in its options takes it from its size hint, ring included; others are
    // made 300 wide. The root owns the field, and a test may still delete it earlier.
    made->resize(made->options().width ? made->sizeHint().width() : 300, made->sizeHint().height());
    made->show();
    return made;
  }
  PexaInput* typedField(InputType type) { return field({.inputFormatters = InputFormat::getFormatterByType(type)}); }

  // Sends Ctrl+V to the editor, so the text takes the editor's own paste path and arrives as one
  // edit. type() instead makes one edit per character, with the filters running after each.
  static void paste(PexaInput* input, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(input->editor(), Qt::Key_V, Qt::ControlModifier);
  }
  static void type(PexaInput* input, const QString& text) { QTest::keyClicks(input->editor(), text); }
  // An input method's event: the text it commits and the pre-edit text it still composes.
  static void compose(PexaInput* input, const QString& commit, const QString& preedit) {
    // An empty pre-edit text ends the composition and an empty commit adds nothing, so
    // compose(input, {}, {}) closes a composition without entering text.
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QApplication::sendEvent(input->editor(), &event);
  }
  static int caret(PexaInput* input) { return input->lineEdit()->cursorPosition(); }

  QStringList changes;
};

}  // namespace

TEST_F(InputTest, EachInputTypeFiltersAPaste) {
  struct Case {
    const char* name;
    InputType type;
    QString pasted;
    QString kept;
  };
  const Case cases[] = {
      {"onlyNum", InputType::onlyNum, u"a1b2"_s, u"12"_s},
      {"denyCH", InputType::denyCH, u"ab中文cd"_s, u"abcd"_s},
      {"onlyCH", InputType::onlyCH, u"ab中文cd"_s, u"中文"_s},
      {"onlyEng", InputType::onlyEng, u"a1B2é"_s, u"aB"_s},
      {"onlyPwd", InputType::onlyPwd, u"a b'c!\"`"_s, u"abc!\"`"_s},
      {"denyEmoj", InputType::denyEmoj, u"中文\u3001\u3002\u201C\u201D\u20ACあア한\U0001F600\u00A9x"_s, u"中文한x"_s},
      {"denyEmoj keeps Latin accents", InputType::denyEmoj, u"café"_s, u"café"_s},
      {"pwdRegExpWithSpace", InputType::pwdRegExpWithSpace, u"a b'cé\u3000"_s, u"a bc\u3000"_s},
      {"onlyEngNum", InputType::onlyEngNum, u"a1-B_2"_s, u"a1B2"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PexaInput* input = typedField(c.type);
    input->setFocus();
    paste(input, c.pasted);
    EXPECT_EQ(input->text(), c.kept);
    EXPECT_EQ(input->lineEdit()->text(), c.kept) << "the editor shows what the filter kept";
    EXPECT_EQ(caret(input), c.kept.size());
    // last() must not be called on an empty list, so the loop's next check needs this one to hold.
    // The list keeps growing across the cases, which is why only its last entry is compared.
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last(), c.kept) << "onChanged hears the filtered text";
    delete input;
  }
  // Comparing addresses shows that one shared list is handed out per type and not a new one for
  // each call.
  EXPECT_EQ(&InputFormat::getFormatterByType(InputType::onlyNum), &InputFormat::getFormatterByType(InputType::onlyNum));
}

TEST_F(InputTest, OnlyNumPutsTheCaretAfterTheDigitsThatStoodBeforeIt) {
  PexaInput* input = typedField(InputType::onlyNum);
  input->setFocus();
  paste(input, u"a1b2"_s);
  EXPECT_EQ(input->text(), u"12"_s);
  EXPECT_EQ(caret(input), 2);
  // From code the text is taken as it is; the user's next edit leaves "a1b2" with the caret
  // after the b, and the filter puts it after the 1.
  input->setValue(u"a12"_s);
  input->lineEdit()->setCursorPosition(2);
  type(input, u"b"_s);
  // The caret follows the kept characters before it, not the raw offset: in "a1b2" it stood at 3,
  // only the 1 before it survives, so it ends at 1.
  EXPECT_EQ(input->text(), u"12"_s);
  EXPECT_EQ(caret(input), 1);
  // Typing a digit in the middle keeps the caret after it.
  type(input, u"x7"_s);
  EXPECT_EQ(input->text(), u"172"_s);
  EXPECT_EQ(caret(input), 2);
}

TEST_F(InputTest, AnOpenCompositionIsLeftAloneUntilCommitted) {
  PexaInput* input = typedField(InputType::onlyNum);
  input->setFocus();
  compose(input, {}, u"ab"_s);
  EXPECT_EQ(input->text(), u""_s);
  // Text committed while the composition stays open is not filtered yet.
  compose(input, u"a1"_s, u"c"_s);
  // text() of a QLineEdit leaves out the pre-edit text, so the open "c" does not appear, while the
  // committed letter is still there unfiltered.
  EXPECT_EQ(input->lineEdit()->text(), u"a1"_s);
  // The final commit ends the composition: now the filter runs over the whole text.
  compose(input, u"c2"_s, {});
  // The editor held "a1c2" at this point; both letters go in one pass, including the "a" committed
  // earlier.
  EXPECT_EQ(input->text(), u"12"_s);
  EXPECT_EQ(changes.last(), u"12"_s);
  // A composition that ends without committing anything still meets the filter.
  input->setValue(u"5"_s);
  compose(input, u"x"_s, u"y"_s);
  EXPECT_EQ(input->text(), u"5x"_s);
  // No text changes in this event, so the filter has to run on the end of the composition itself
  // and not merely on a change of text.
  compose(input, {}, {});
  EXPECT_EQ(input->text(), u"5"_s);
}

TEST_F(InputTest, MaxLengthCountsCharactersRefusesTheNinthAndCutsAPaste) {
  PexaInput* input = field({.maxLength = 8});
  input->setFocus();
  type(input, u"abcdefgh"_s);
  ASSERT_EQ(input->text(), u"abcdefgh"_s);
  // The number of reports is remembered here, so that a refused ninth letter can be shown to add
  // none.
  const int heard = int(changes.size());
  type(input, u"i"_s);
  EXPECT_EQ(input->text(), u"abcdefgh"_s);
  EXPECT_EQ(input->lineEdit()->text(), u"abcdefgh"_s);
  EXPECT_EQ(caret(input), 8);
  EXPECT_EQ(changes.size(), heard) << "a refused edit is not a change";

  input->setValue({});
  paste(input, u"0123456789ab"_s);
  EXPECT_EQ(input->text(), u"01234567"_s);

  // A family emoji of eight code units is one character.
  input->setValue({});
  type(input, u"abcdefg"_s);
  // Seven letters and the emoji make eight characters in fifteen code units. A limit counting
  // units would refuse the emoji or cut it apart; here it fits, and the "z" after it is the ninth.
  paste(input, kFamilyEmoji);
  EXPECT_EQ(input->text(), u"abcdefg"_s + kFamilyEmoji);
  type(input, u"z"_s);
  EXPECT_EQ(input->text(), u"abcdefg"_s + kFamilyEmoji);

  // The limit holds while an input method composes too.
  PexaInput* small = field({.maxLength = 3});
  small->setFocus();
  compose(small, u"abcd"_s, u"e"_s);
  // The cut happens at once although "e" is still being composed, unlike the input filters, which
  // wait for the composition to end.
  EXPECT_EQ(small->lineEdit()->text(), u"abc"_s);
}

TEST_F(InputTest, ALongPasteReachesTheFilterWhole) {
  PexaInput* input = typedField(InputType::onlyNum);
  input->setFocus();
  QString digits;
  // 100000 characters of which 50000 are digits. A QLineEdit by default holds 32767 characters, so
  // if that limit applied before the filter, only 16383 digits would be left.
  for (int i = 0; i < 5000; ++i) digits += u"a1b2c3d4e5f6g7h8i9j0"_s;
  paste(input, digits);
  EXPECT_EQ(input->text().size(), 50000);
  EXPECT_EQ(caret(input), 50000);
}

TEST_F(InputTest, CodePointLimitAmongTheFiltersKeepsTwentyWithTheCaretAtTheEnd) {
  // The limit is given as one of the formatters here, not as maxLength. Of 25 pasted letters 20
  // stay, and the caret has to come back from 25 to 20 with them.
  PexaInput* input = field({.inputFormatters = {std::make_shared<AccurateLengthLimitingTextInputFormatter>(20)}});
  input->setFocus();
  paste(input, u"abcdefghijklmnopqrstuvwxy"_s);
  EXPECT_EQ(input->text(), u"abcdefghijklmnopqrst"_s);
  EXPECT_EQ(caret(input), 20);
}

TEST_F(InputTest, OneLineFieldsDropLineBreaksAndMultilineFieldsKeepThem) {
  PexaInput* line = field({});
  line->setFocus();
  paste(line, u"a\nb\r\nc"_s);
  // Line breaks are removed and not turned into spaces, and the pair of carriage return and line
  // feed leaves nothing behind either.
  EXPECT_EQ(line->text(), u"abc"_s);
  EXPECT_EQ(caret(line), 3);

  PexaInput* area = field({.multiline = true});
  ASSERT_NE(area->textEdit(), nullptr);
  area->setFocus();
  type(area, u"a"_s);
  // In a multiline field Return enters a line break; in a one-line field the same key submits.
  QTest::keyClick(area->editor(), Qt::Key_Return);
  type(area, u"b"_s);
  EXPECT_EQ(area->text(), u"a\nb"_s);
  EXPECT_EQ(changes.last(), u"a\nb"_s);
}

TEST_F(InputTest, MacAddresses) {
  struct Case {
    QString text;
    bool valid;
  };
  // Accepted are six pairs of hexadecimal digits in either case, joined by colons. The last row
  // matters because in many regular expressions "$" also matches before a final line break, which
  // would let that text through.
  for (const Case& c : {Case{u"00:1A:2b:3C:4d:5E"_s, true}, Case{u""_s, false}, Case{u"001A2B3C4D5E"_s, false},
                        Case{u"00-1A-2B-3C-4D-5E"_s, false}, Case{u"00:1A:2B:3C:4D:5E:6F"_s, false},
                        Case{u"00:1A:2B:3C:4D:5G"_s, false}, Case{u"00:1A:2B:3C:4D:5E\n"_s, false}}) {
    EXPECT_EQ(InputFormat::isMacAddressValid(c.text), c.valid) << c.text.toStdString();
  }
}

TEST_F(InputTest, BoxSizesWithTheRingAroundThem) {
  struct Case {
    const char* name;
    PexaInput::Options options;
    QSize hint;
  };
  // Each hint is the box plus a ring of 2 on every side: a box of 44 gives 48 and a width of 240
  // gives 244. An own height wins over the size, so 60 gives 64 although the size is small.
  const Case cases[] = {
      {"largest", {}, {204, 48}},
      {"given width", {.width = 240}, {244, 48}},
      {"larger", {.size = InputSize::larger}, {204, 40}},
      {"middle", {.size = InputSize::middle}, {204, 36}},
      {"small", {.size = InputSize::small}, {204, 32}},
      {"own height", {.height = 60, .size = InputSize::small}, {204, 64}},
      {"own insets keep the height", {.insets = QMarginsF(1, 1, 1, 1), .size = InputSize::larger}, {204, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PexaInput input(c.options);
    EXPECT_EQ(input.sizeHint().height(), c.hint.height());
    if (c.options.width) {
      EXPECT_EQ(input.sizeHint().width(), c.hint.width());
    }
  }
  // Without a width the box fills what the layout offers, less the ring.
  auto* column = new QWidget(root());
  column->setGeometry(0, 0, 320, 100);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* input = new PexaInput({});
  layout->addWidget(input);
  column->show();
  // Runs the layout now; otherwise the geometry would be set only when a later event is handled,
  // and boxRect() would still be the old one.
  layout->activate();
  // The 320 of the column less 2 on each side leaves 316.
  EXPECT_EQ(input->boxRect(), QRect(2, 2, 316, 44));
}

TEST_F(InputTest, FocusedBorderAndRingHoverAndTheTwoDisabledLooks) {
  const QRgb primary = 0xFF3773F5;
  const QRgb border2 = 0xFFE5E6EB;
  struct Case {
    const char* name;
    PexaInput::Options options;
    bool focus;
    bool hover;
    QRgb border;
    QRgb ring;  // over white
    QRgb fill;
  };
  // The focused ring is the primary colour at 30 percent over white, roughly 195, 213, 252. The
  // two disabled rows ask for focus and hover together: with the disabled look neither shows, with
  // the normal look hovering still colours the border, but there is no ring because the field
  // takes no focus.
  const Case cases[] = {
      {"at rest", {}, false, false, border2, 0xFFFFFFFF, 0xFFFFFFFF},
      {"hovered", {}, false, true, primary, 0xFFFFFFFF, 0xFFFFFFFF},
      {"hover ignored", {.ignoreHover = true}, false, true, border2, 0xFFFFFFFF, 0xFFFFFFFF},
      {"focused", {}, true, false, primary, vn::kit::test::over(QColor::fromRgbF(0.216, 0.451, 0.961, 0.3)),
       0xFFFFFFFF},
      {"own colours", {.borderColor = QColor(0xFF00AA00), .bgColor = QColor(0xFFFFEEDD)}, false, false, 0xFF00AA00,
       0xFFFFFFFF, 0xFFFFEEDD},
      {"disabled look", {.enabled = false, .enabledStyle = true}, true, true, border2, 0xFFFFFFFF, 0xFFF2F3F5},
      {"disabled, normal look", {.enabled = false}, true, true, primary, 0xFFFFFFFF, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PexaInput* input = field(c.options);
    if (c.focus) input->setFocus();
    if (c.hover) hover(input, QPoint(5, 5));
    const QRect box = input->boxRect();
    const int middle = box.center().y();
    // Three places are sampled: the middle of the box's top edge for the border, row 0 above the
    // box for the ring, and a point 4 inside the left edge for the fill, clear of the border.
    EXPECT_RGB(pixel(input, QPoint(box.center().x(), box.top())), c.border);
    EXPECT_RGB(pixel(input, QPoint(box.center().x(), 0)), c.ring);
    EXPECT_RGB(pixel(input, QPoint(box.left() + 4, middle)), c.fill);
    delete input;
  }
}

TEST_F(InputTest, DisabledFieldsTakeNoFocusNorTypingAndShowTheirCursor) {
  PexaInput* styled = field({.placeholder = u"hint"_s, .enabled = false, .enabledStyle = true});
  PexaInput* plain = field({.enabled = false});
  for (PexaInput* input : {styled, plain}) {
    // Focus is tried from code, by a click and by keys sent straight to the editor, so a disabled
    // field has to refuse all three.
    input->setFocus();
    click(input);
    type(input, u"ab"_s);
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(input->text(), u""_s);
  }
  EXPECT_EQ(styled->editor()->cursor().shape(), Qt::ForbiddenCursor);
  EXPECT_EQ(styled->cursor().shape(), Qt::ForbiddenCursor);
  EXPECT_NE(plain->editor()->cursor().shape(), Qt::ForbiddenCursor);
  // text5 for the hint and the text of the disabled look.
  EXPECT_TRUE(shows(styled, 0xFFC9CDD4, 12));
  styled->setValue(u"typed"_s);
  // The palette's Disabled group is read because that is the one Qt paints a disabled widget with.
  // The plain field has the normal text colour there, so it looks enabled.
  EXPECT_EQ(styled->lineEdit()->palette().color(QPalette::Disabled, QPalette::Text).rgb(), 0xFFC9CDD4u);
  EXPECT_EQ(plain->lineEdit()->palette().color(QPalette::Disabled, QPalette::Text).rgb(), 0xFF1A1A1Au);
}

TEST_F(InputTest, ClearButtonAppearsWithTextAndReportsTheEmptyTextBeforeClearing) {
  QString textWhenHeard = u"none"_s;
  // Declared ahead of the call so that the callback can capture it by reference; it is assigned
  // before the first key is typed, which is when the callback first runs.
  PexaInput* input = nullptr;
  input = field({.placeholder = u"Search"_s, .showClear = true, .onChanged = [&](const QString& text) {
                   changes << text;
                   textWhenHeard = input->text();
                 }});
  EXPECT_EQ(input->clearButton(), nullptr);
  input->setFocus();
  type(input, u"a"_s);
  QWidget* clear = input->clearButton();
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(static_cast<vn::kit::InputGlyphButton*>(clear)->options().icon.codePoint(), 0xE652);
  EXPECT_EQ(clear->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(shows(clear, 0xFFC9CDD4, 40)) << "the glyph in text5";
  // Drops the report of the typed letter, so that the list compared below holds only what the
  // click caused.
  changes.clear();
  click(clear);
  ASSERT_EQ(changes, QStringList{u""_s});
  // An owner reading the field from inside onChanged still sees the old text; the new one is the
  // argument.
  EXPECT_EQ(textWhenHeard, u"a"_s) << "onChanged comes before the text goes";
  EXPECT_EQ(input->text(), u""_s);
  EXPECT_EQ(input->clearButton(), nullptr);
}

TEST_F(InputTest, PasswordStartsHiddenAndOnlyTogglesWhenAllowed) {
  PexaInput* locked = field({.isPassword = true, .canShowPassword = false});
  PexaInput* open = field({.isPassword = true});
  for (PexaInput* input : {locked, open}) {
    EXPECT_TRUE(input->isObscured());
    EXPECT_EQ(input->lineEdit()->echoMode(), QLineEdit::Password);
    ASSERT_NE(input->passwordButton(), nullptr);
    click(input->passwordButton());
  }
  EXPECT_TRUE(locked->isObscured());
  EXPECT_EQ(locked->lineEdit()->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(open->isObscured());
  EXPECT_EQ(open->lineEdit()->echoMode(), QLineEdit::Normal);
  // The glyph tells the state: 0xE763 while the password is readable, 0xE760 while it is hidden.
  // The locked field keeps the second after its click.
  EXPECT_EQ(static_cast<vn::kit::InputGlyphButton*>(open->passwordButton())->options().icon.codePoint(), 0xE763);
  EXPECT_EQ(static_cast<vn::kit::InputGlyphButton*>(locked->passwordButton())->options().icon.codePoint(), 0xE760);
}

TEST_F(InputTest, TheOwnerMasksAndRevealsAndAFieldWithoutEyeGivesItsPlaceToTheText) {
  PexaInput* input = field({.isPassword = true, .width = 300});
  PexaInput* noEye = field({.isPassword = true, .showPasswordButton = false, .width = 300});
  input->setObscured(false);
  EXPECT_EQ(input->lineEdit()->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(static_cast<vn::kit::InputGlyphButton*>(input->passwordButton())->options().icon.codePoint(), 0xE763);
  input->setObscured(true);
  EXPECT_EQ(input->lineEdit()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(static_cast<vn::kit::InputGlyphButton*>(input->passwordButton())->options().icon.codePoint(), 0xE760);
  // No eye: hidden all the same, and the text runs to the right inset.
  EXPECT_EQ(noEye->passwordButton(), nullptr);
  EXPECT_EQ(noEye->lineEdit()->echoMode(), QLineEdit::Password);
  // QRect::right() is the last column inside, so 1 is added on both sides to compare real edges;
  // the distance is the right inset of 12.
  EXPECT_EQ(noEye->boxRect().right() + 1 - (noEye->editor()->geometry().right() + 1), 12);
  // Both fields are 300 wide, so the difference is the room the eye takes up in the other one.
  EXPECT_GT(noEye->editor()->width(), input->editor()->width() + 20);
}

TEST_F(InputTest, SetValueKeepsTheCaretsDistanceFromTheEndAndNeverReports) {
  struct Case {
    const char* name;
    QString typed;
    int moveTo;
    QString value;
    int caret;
  };
  // The caret keeps its distance from the end: at 2 of 6 it is 4 away, and in a text of 8 that is
  // 4 again. At 0 of 6 with a new length of 2 the result would be -4, so it becomes 0. The last
  // row is the exception: the distance would give 0, but the old offset 3 is just where the new
  // text ends, and the caret stays there.
  const Case cases[] = {
      {"caret inside, text grows in front", u"abcdef"_s, 2, u"xyabcdef"_s, 4},
      {"caret at 0, text shrinks: clamped to 0", u"abcdef"_s, 0, u"ab"_s, 0},
      {"caret at the end, emptied", u"abcde"_s, 5, u""_s, 0},
      {"caret where the new text ends", u"abcdef"_s, 3, u"xyz"_s, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PexaInput* input = field({});
    input->setFocus();
    type(input, c.typed);
    // The caret is placed by key presses, as a user would do it, after which the editor and the
    // controller have to agree on where it is.
    QTest::keyClick(input->editor(), Qt::Key_Home);
    for (int i = 0; i < c.moveTo; ++i) QTest::keyClick(input->editor(), Qt::Key_Right);
    changes.clear();
    input->setValue(c.value);
    EXPECT_EQ(input->text(), c.value);
    EXPECT_EQ(caret(input), c.caret);
    EXPECT_EQ(input->controller()->value().selectionExtent, c.caret);
    EXPECT_TRUE(changes.isEmpty());
    delete input;
  }
}

TEST_F(InputTest, AFirstSetValuePutsTheCaretAtTheEndOfTheText) {
  // Nothing recorded yet, neither in a field of its own nor over an owner's controller with text.
  auto* controller = new TextEditingController(u"start"_s, root());
  for (PexaInput* input : {field({}), field({.controller = controller})}) {
    input->setValue(u"10.0.0.1"_s);
    EXPECT_EQ(caret(input), 8);
    // Base and extent together show a plain caret with no text selected, in the controller as well
    // as in the editor.
    EXPECT_EQ(input->controller()->value().selectionBase, 8);
    delete input;
  }
}

TEST_F(InputTest, TapsFocusAndTheOwnersCallbacks) {
  QStringList heard;
  auto* prefix = new QLabel(u"ID"_s);
  PexaInput* input = field({.prefix = prefix,
                            .onSubmitted = [&](const QString& text) { heard << u"submit "_s + text; },
                            .onFocus = [&] { heard << u"focus"_s; },
                            .onBlur = [&] { heard << u"blur"_s; },
                            .onTap = [&] { heard << u"tap"_s; },
                            .onTapOutside = [&](const QPoint&) { heard << u"outside"_s; }});
  // The field makes the prefix its child, so the label is deleted along with it.
  EXPECT_EQ(prefix->parentWidget(), input);
  // A tap on the free area (the prefix) reports, then focuses the field.
  click(prefix);
  EXPECT_EQ(heard, (QStringList{u"tap"_s, u"focus"_s}));
  EXPECT_TRUE(input->isFocused());
  type(input, u"ok"_s);
  QTest::keyClick(input->editor(), Qt::Key_Return);
  EXPECT_EQ(heard.last(), u"submit ok"_s);
  // A press elsewhere first takes the focus away, then reports.
  heard.clear();
  auto* elsewhere = new QWidget(root());
  elsewhere->setGeometry(10, 200, 50, 50);
  elsewhere->show();
  click(elsewhere);
  EXPECT_EQ(heard, (QStringList{u"blur"_s, u"outside"_s}));
  EXPECT_FALSE(input->isFocused());
  // Not focused: a press outside reports nothing.
  heard.clear();
  click(elsewhere);
  EXPECT_TRUE(heard.isEmpty());
}

TEST_F(InputTest, AnOwnersControllerIsSharedAndOutlivesTheField) {
  auto* controller = new TextEditingController(u"start"_s, root());
  PexaInput* input = field({.controller = controller});
  EXPECT_EQ(input->lineEdit()->text(), u"start"_s);
  controller->setText(u"from code"_s);
  EXPECT_EQ(input->lineEdit()->text(), u"from code"_s);
  EXPECT_TRUE(changes.isEmpty()) << "text from code is no edit of the user";
  input->setFocus();
  type(input, u"!"_s);
  EXPECT_EQ(controller->text(), u"from code!"_s);
  delete input;
  // The root owns the controller, so deleting the field leaves it alive. Setting text afterwards
  // also shows that it no longer reaches for the deleted editor.
  controller->setText(u"still here"_s);
  EXPECT_EQ(controller->text(), u"still here"_s);
}

TEST_F(InputTest, AThemeSwitchRecoloursTheText) {
  PexaInput* input = field({});
  EXPECT_EQ(input->lineEdit()->palette().color(QPalette::Text).rgb(), 0xFF1A1A1Au);
  setMode(PexaThemeMode::dark);
  EXPECT_NE(input->lineEdit()->palette().color(QPalette::Text).rgb(), 0xFF1A1A1Au);
  EXPECT_GT(input->lineEdit()->palette().color(QPalette::Text).lightness(), 200);
}

TEST_F(InputTest, WindowSwitchesKeepTheFocusAndBringItBack) {
  QStringList heard;
  PexaInput* input = field({.onFocus = [&] { heard << u"focus"_s; }, .onBlur = [&] { heard << u"blur"_s; }});
  QWidget other;
  other.resize(200, 100);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  // Focused while its window is in the background: it shows when the window comes back.
  QApplication::setActiveWindow(&other);
  // In a window that is not active, setFocus() only notes the widget as the one to get the focus
  // later; the focus arrives when the window is activated.
  input->setFocus();
  EXPECT_FALSE(input->isFocused());
  QApplication::setActiveWindow(root());
  EXPECT_TRUE(input->isFocused());
  // Another window taking the keyboard for a while leaves the field focused.
  QApplication::setActiveWindow(&other);
  // Qt takes the keyboard focus from the editor when its window becomes inactive, but the field
  // goes on reporting itself as focused and does not call onBlur.
  EXPECT_TRUE(input->isFocused());
  QApplication::setActiveWindow(root());
  // Four window switches leave a single "focus" and no "blur", so owners are not told about a
  // window that was merely in the background.
  EXPECT_EQ(heard, QStringList{u"focus"_s});
}
