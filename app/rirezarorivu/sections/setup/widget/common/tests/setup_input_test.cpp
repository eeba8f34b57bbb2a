// The settings input through real clicks and keys: the caller's handle on and off screen, the eye
// of a password input, read-only and disabled inputs, the length limit, the focus, tap and submit
// callbacks, and its idle, hover and focused looks in both themes. The photo case also runs under
// a virtual display (sections_setup_input_screen_tests).

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <set>

#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "input/input_glyph_button_p.h"
#include "input/pexa_input.h"
#include "kit/kit_theme.h"
#include "kit_test_support.h"
#include "pexa_theme_extension.h"
#include "setup_input.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::KitTest;

namespace {

constexpr QRgb kBlue = SetupInput::kActiveBorder;

class SetupInputTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    PexaIconFonts::ensureLoaded();
    root()->resize(480, 360);
    showRoot();
  }

  // A cell 360 wide on the root, shown unless `show` is false; edits and callbacks go to `heard`.
  SetupInput* cell(SetupInput::Options options, bool show = true) {
    if (!options.onChanged) options.onChanged = [this](const QString& text) { heard << u"changed "_s + text; };
    if (!options.onFocus) options.onFocus = [this] { heard << u"focus"_s; };
    if (!options.onBlur) options.onBlur = [this] { heard << u"blur"_s; };
    if (!options.onTap) options.onTap = [this] { heard << u"tap"_s; };
    if (!options.onSubmitted) options.onSubmitted = [this](const QString& text) { heard << u"submit "_s + text; };
    if (!options.width) options.width = 360;
    auto* made = new SetupInput(std::move(options), root());
    made->move(10, 10 + 60 * int(made->parentWidget()->findChildren<SetupInput*>().size() - 1));
    made->resize(made->sizeHint());
    if (show) made->show();
    return made;
  }
  static QLineEdit* editor(SetupInput* input) { return input->field()->lineEdit(); }
  static void type(SetupInput* input, const QString& text) { QTest::keyClicks(input->field()->editor(), text); }
  static QWidget* eye(SetupInput* input) { return input->field()->passwordButton(); }
  static int eyeGlyph(SetupInput* input) {
    return static_cast<vn::kit::InputGlyphButton*>(eye(input))->options().icon.codePoint();
  }
  // The border's colour at the middle of the box's left edge, as painted.
  static QRgb leftBorder(SetupInput* input) {
    const QRect box = input->field()->boxRect();
    return pixel(input->field(), QPoint(box.left(), box.center().y()));
  }
  // The fill just inside the box's left edge.
  static QRgb fill(SetupInput* input) {
    const QRect box = input->field()->boxRect();
    return pixel(input->field(), QPoint(box.left() + 4, box.top() + 3));
  }

  QStringList heard;
};

TEST_F(SetupInputTest, TheHandleReachesTheFieldOnlyWhileTheInputIsOnScreen) {
  SetupInputState state;
  EXPECT_TRUE(state.getObscureText()) << "no input at all";
  state.setValue(u"nowhere"_s);
  state.unfocus();
  SetupInput* input = cell({.hintText = u"Enter IP"_s, .obscure = true, .state = &state}, false);
  EXPECT_EQ(state.input(), input);
  // Built but not on screen: hidden text is reported and a value goes nowhere.
  state.setObscureText(false);
  EXPECT_TRUE(state.getObscureText());
  state.setValue(u"10.0.0.1"_s);
  EXPECT_EQ(input->text(), u""_s);
  input->show();
  EXPECT_FALSE(state.getObscureText()) << "the reveal asked for before it was shown holds";
  state.setValue(u"10.0.0.1"_s);
  EXPECT_EQ(input->text(), u"10.0.0.1"_s);
  EXPECT_EQ(editor(input)->cursorPosition(), 8) << input->field()->controller()->value().selectionBase << " "
                                                 << input->field()->controller()->value().selectionExtent;
  EXPECT_TRUE(heard.isEmpty()) << "a value from code is no edit of the user";
  // Hidden by its page: off screen again.
  input->hide();
  EXPECT_TRUE(state.getObscureText());
  state.setValue(u"ignored"_s);
  EXPECT_EQ(input->text(), u"10.0.0.1"_s);
  input->show();
  // Gone: the handle outlives it and does nothing.
  delete input;
  EXPECT_EQ(state.input(), nullptr);
  EXPECT_TRUE(state.getObscureText());
  state.setValue(u"after"_s);
  state.setObscureText(false);
  state.unfocus();
}

TEST_F(SetupInputTest, TheEyeRevealsAndHidesAndTheHandleFollowsIt) {
  SetupInputState state;
  SetupInput* input = cell({.obscure = true, .state = &state});
  type(input, u"s3cret"_s);
  EXPECT_EQ(editor(input)->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(state.getObscureText());
  ASSERT_NE(eye(input), nullptr);
  EXPECT_EQ(eyeGlyph(input), PexaInput::kHiddenGlyph);
  click(eye(input));
  EXPECT_EQ(editor(input)->echoMode(), QLineEdit::Normal);
  EXPECT_FALSE(state.getObscureText());
  EXPECT_EQ(eyeGlyph(input), PexaInput::kShownGlyph);
  // The program masks it again (a secret it filled in itself): the eye shows that too.
  state.setObscureText(true);
  EXPECT_EQ(editor(input)->echoMode(), QLineEdit::Password);
  EXPECT_EQ(eyeGlyph(input), PexaInput::kHiddenGlyph);
  click(eye(input));
  EXPECT_FALSE(state.getObscureText());
  EXPECT_EQ(input->text(), u"s3cret"_s);

  struct Case {
    const char* what;
    bool canToggle;
    bool enabled;
    bool eyeShown;
  };
  for (const Case row : {Case{"no toggle: no eye", false, true, false},
                         Case{"disabled: the eye reveals nothing", true, false, true}}) {
    SCOPED_TRACE(row.what);
    SetupInputState locked;
    SetupInput* other = cell({.obscure = true, .enabled = row.enabled, .canToggleObscure = row.canToggle,
                              .state = &locked});
    EXPECT_EQ(eye(other) != nullptr, row.eyeShown);
    if (eye(other) != nullptr) click(eye(other));
    EXPECT_TRUE(locked.getObscureText());
    EXPECT_EQ(editor(other)->echoMode(), QLineEdit::Password);
    delete other;
  }
  // A plain input never hides its text.
  SetupInput* plain = cell({});
  EXPECT_EQ(eye(plain), nullptr);
  EXPECT_EQ(editor(plain)->echoMode(), QLineEdit::Normal);
}

TEST_F(SetupInputTest, ReadOnlyTakesFocusAndTapsButNoTypingAndDisabledTakesNothing) {
  SetupInput* readOnly = cell({.readOnly = true});
  SetupInputState state;
  SetupInput* disabled = cell({.enabled = false, .state = &state});
  SetupInput* plainDisabled = cell({.enabled = false, .disabledLook = false});
  readOnly->field()->setValue(u"Alert with popup"_s);
  // A selector opens its menu from a tap anywhere on its text.
  click(readOnly->field()->editor());
  EXPECT_EQ(heard, (QStringList{u"focus"_s, u"tap"_s}));
  type(readOnly, u"x"_s);
  EXPECT_EQ(readOnly->text(), u"Alert with popup"_s);
  readOnly->field()->unfocus();
  heard.clear();
  for (SetupInput* input : {disabled, plainDisabled}) {
    click(input->field()->editor());
    click(input->field(), QPoint(4, input->field()->height() / 2));
    input->setFocus();
    type(input, u"x"_s);
    EXPECT_FALSE(input->field()->isFocused());
    EXPECT_EQ(input->text(), u""_s);
  }
  EXPECT_TRUE(heard.isEmpty()) << heard.join(u", "_s).toStdString();
  // The value can still be shown from code, in the disabled look or the normal one.
  state.setValue(u"C:/Videos"_s);
  EXPECT_EQ(disabled->text(), u"C:/Videos"_s);
  EXPECT_TRUE(disabled->field()->showsDisabledLook());
  EXPECT_FALSE(plainDisabled->field()->showsDisabledLook());
  EXPECT_RGB(fill(disabled), vn::kit::test::over(vn::kit::theme(root()).fill2, vn::kit::theme(root()).bg2.rgb()));
  EXPECT_RGB(fill(plainDisabled), vn::kit::theme(root()).bg2.rgb());
}

TEST_F(SetupInputTest, TheLengthLimitAndFiltersApplyToTypingAndPasting) {
  SetupInput* input = cell({.maxLength = 20, .inputFormatters = InputFormat::getFormatterByType(InputType::onlyNum)});
  input->setFocus();
  QGuiApplication::clipboard()->setText(u"1a2b3c4d5e6f7g8h9i0j1k2l3m4n5o6p7q8r9s0t1u2v3w4x"_s);
  QTest::keyClick(input->field()->editor(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(input->text(), u"12345678901234567890"_s);
  heard.clear();
  type(input, u"9"_s);
  EXPECT_EQ(input->text(), u"12345678901234567890"_s) << "a full input refuses one more";
  // One line only: a pasted line break goes.
  SetupInput* line = cell({});
  line->setFocus();
  QGuiApplication::clipboard()->setText(u"a\nb"_s);
  QTest::keyClick(line->field()->editor(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(line->text(), u"ab"_s);
  EXPECT_EQ(heard.last(), u"changed ab"_s);
}

TEST_F(SetupInputTest, FocusTapSubmitAndBlurReachTheCallerAndAGoneInputSaysNothing) {
  QPointer<QLabel> suffix = new QLabel(u"v"_s);
  SetupInputState state;
  SetupInput* input = cell({.prefixIcon = PexaIconData(59292), .suffix = suffix.data(), .state = &state});
  ASSERT_EQ(suffix->parentWidget()->parentWidget(), input->field());
  // The free area (the prefix icon) reports the tap, then the input takes the focus.
  click(input->field(), QPoint(input->field()->boxRect().left() + 16, input->field()->height() / 2));
  EXPECT_EQ(heard, (QStringList{u"tap"_s, u"focus"_s}));
  EXPECT_TRUE(input->field()->isFocused());
  type(input, u"ok"_s);
  QTest::keyClick(input->field()->editor(), Qt::Key_Return);
  EXPECT_EQ(heard.mid(2), (QStringList{u"changed o"_s, u"changed ok"_s, u"submit ok"_s}));
  // A tap on the suffix takes the focus away and is no tap on the input.
  heard.clear();
  click(suffix);
  EXPECT_EQ(heard, QStringList{u"blur"_s});
  // The caller focuses the cell itself; the handle takes the focus away.
  heard.clear();
  input->setFocus();
  state.unfocus();
  EXPECT_EQ(heard, (QStringList{u"focus"_s, u"blur"_s}));
  // Disposed while focused: the focus goes, the caller hears nothing more.
  input->setFocus();
  heard.clear();
  QWidget* editor = input->field()->editor();
  ASSERT_TRUE(editor->hasFocus());
  delete input;
  EXPECT_TRUE(heard.isEmpty()) << heard.join(u", "_s).toStdString();
  EXPECT_NE(QApplication::focusWidget(), editor);
}

TEST_F(SetupInputTest, IdleHoverAndFocusedBordersOnThePageBackgroundInBothThemes) {
  for (const PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    SCOPED_TRACE(mode == PexaThemeMode::dark ? "dark" : "light");
    setMode(mode);
    SetupInput* input = cell({.hintText = u"Enter nickname"_s});
    const PexaThemeExtension& theme = vn::kit::theme(root());
    EXPECT_EQ(input->field()->height(), 36 + 4) << "larger size by default, ring included";
    EXPECT_EQ(input->field()->width(), 360 + 4);
    EXPECT_RGB(fill(input), theme.bg2.rgb());
    EXPECT_TRUE(vn::kit::test::near(leftBorder(input), theme.border2.rgb(), 24)) << argb(leftBorder(input));
    hover(input->field());
    EXPECT_TRUE(vn::kit::test::near(leftBorder(input), kBlue, 40)) << argb(leftBorder(input));
    unhover(input->field());
    input->setFocus();
    EXPECT_TRUE(vn::kit::test::near(leftBorder(input), kBlue, 40)) << argb(leftBorder(input));
    delete input;
    // No hover effect: the border stays.
    SetupInput* still = cell({.noHoverEffect = true});
    hover(still->field());
    EXPECT_TRUE(vn::kit::test::near(leftBorder(still), theme.border2.rgb(), 24)) << argb(leftBorder(still));
    delete still;
  }
  // A cell shown in one look follows a switch to the other.
  setMode(PexaThemeMode::light);
  SetupInput* input = cell({});
  setMode(PexaThemeMode::dark);
  EXPECT_RGB(fill(input), vn::kit::theme(root()).bg2.rgb());
}

// The four looks of the cell in a column, light and dark; the pictures go to the screens folder.
class SetupInputPhotoTest : public SetupInputTest {};

TEST_F(SetupInputPhotoTest, IdleFocusedObscuredAndDisabledInBothLooks) {
  root()->resize(460, 330);
  for (const PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    const QString name = mode == PexaThemeMode::dark ? u"setupInputDark"_s : u"setupInputLight"_s;
    SCOPED_TRACE(name.toStdString());
    setMode(mode);
    auto* panel = new QWidget(root());
    panel->setAutoFillBackground(true);
    QPalette background = panel->palette();
    background.setColor(QPalette::Window, vn::kit::theme(root()).bg2);
    panel->setPalette(background);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(6);
    auto add = [&](const QString& caption, SetupInput::Options options) {
      auto* label = new QLabel(caption);
      QPalette text = label->palette();
      text.setColor(QPalette::WindowText, vn::kit::theme(root()).text2);
      label->setPalette(text);
      layout->addWidget(label);
      options.width = 360;
      auto* input = new SetupInput(std::move(options));
      layout->addWidget(input);
      return input;
    };
    SetupInput* idle = add(u"Idle"_s, {.hintText = u"Enter IP"_s});
    SetupInput* focused = add(u"Focused"_s, {.hintText = u"Enter nickname"_s});
    SetupInput* obscured = add(u"Obscured, with the eye"_s, {.hintText = u"Enter password"_s, .obscure = true});
    SetupInput* disabled = add(u"Disabled"_s, {.readOnly = true, .enabled = false});
    panel->setGeometry(root()->rect());
    panel->show();
    focused->field()->setValue(u"Office PC"_s);
    obscured->field()->setValue(u"s3cret"_s);
    disabled->field()->setValue(u"C:/Users/Public/Videos"_s);
    focused->setFocus();
    ASSERT_TRUE(focused->field()->isFocused());
    QTest::qWait(30);
    const QImage image = root()->grab().toImage();
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    const QString suite = QGuiApplication::platformName() == u"xcb"_s ? u"SetupInputScreenTest."_s : u"SetupInputTest."_s;
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + u".png"_s);

    const PexaThemeExtension& theme = vn::kit::theme(root());
    for (SetupInput* input : {idle, focused, obscured, disabled}) {
      // Each box lies whole inside the picture and shows more than a flat fill.
      const QRect box(input->field()->mapTo(root(), input->field()->boxRect().topLeft()), input->field()->boxRect().size());
      ASSERT_TRUE(image.rect().contains(box)) << "cut at " << box.x() << "," << box.y();
      std::set<QRgb> inside;
      for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); x += 2) inside.insert(image.pixel(x, y));
      }
      EXPECT_GT(inside.size(), 4u);
    }
    auto edge = [&](SetupInput* input) {
      const QRect box = input->field()->boxRect();
      return image.pixel(input->field()->mapTo(root(), QPoint(box.left(), box.center().y())));
    };
    auto inner = [&](SetupInput* input) {
      const QRect box = input->field()->boxRect();
      return image.pixel(input->field()->mapTo(root(), QPoint(box.left() + 4, box.top() + 3)));
    };
    EXPECT_TRUE(vn::kit::test::near(edge(idle), theme.border2.rgb(), 24)) << argb(edge(idle));
    EXPECT_TRUE(vn::kit::test::near(edge(focused), kBlue, 40)) << argb(edge(focused));
    EXPECT_RGB(inner(idle), theme.bg2.rgb());
    EXPECT_RGB(inner(disabled), vn::kit::test::over(theme.fill2, theme.bg2.rgb()));
    // The eye's glyph has ink in its box.
    QWidget* eyeButton = obscured->field()->passwordButton();
    ASSERT_NE(eyeButton, nullptr);
    const QRect eyeBox(eyeButton->mapTo(root(), QPoint(0, 0)), eyeButton->size());
    std::set<QRgb> eyeInk;
    for (int y = eyeBox.top(); y <= eyeBox.bottom(); ++y) {
      for (int x = eyeBox.left(); x <= eyeBox.right(); ++x) eyeInk.insert(image.pixel(x, y));
    }
    EXPECT_GT(eyeInk.size(), 3u) << "no eye drawn";
    EXPECT_EQ(editor(obscured)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(qGray(image.pixel(root()->width() - 3, root()->height() - 3)) < 128, mode == PexaThemeMode::dark);
    delete panel;
  }
}

}  // namespace
