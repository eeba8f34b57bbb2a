#pragma once

#include <QtCore/QMarginsF>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "input/input_format.h"
#include "input/input_size.h"
#include "input/text_editing_controller.h"
#include "text_editing_value.h"

class QLineEdit;
class QPlainTextEdit;

namespace vn::kit {
class InputEditorBinding;
class InputGlyphButton;
class KitInteraction;
class TapRegion;
}  // namespace vn::kit

// The app's text field: its own box (fill, a 1-pixel border and a 2-pixel focus ring outside it
// that keeps its space while transparent), an optional prefix, Qt's editor, a clear button, a
// show-password button and an optional suffix in one row. Every edit of the user passes the
// single-line rule, `inputFormatters` and the length limit before onChanged hears it.
//
// The field is its own focus node: owners call setFocus() (the editor takes it) and hear onFocus
// and onBlur. The owner's state calls are setValue, reset and unfocus.
class PexaInput final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Taken over by the field.
    QWidget* prefix = nullptr;
    QWidget* suffix = nullptr;
    std::optional<QString> placeholder;
    std::optional<QColor> placeholderColor;
    double fontSize = 14;
    double placeholderFontSize = 14;
    bool isPassword = false;
    // When false the show-password button shows but does nothing.
    bool canShowPassword = true;
    // With `isPassword`: false leaves the show-password button out, the text stays hidden.
    bool showPasswordButton = true;
    bool readOnly = false;
    // False: no focus and no typing.
    bool enabled = true;
    // With `enabled` false: the disabled look (else the normal look, hover included).
    bool enabledStyle = false;
    bool autofocus = false;
    bool showClear = false;
    bool multiline = false;
    // Box width; none: the width offered, less the ring.
    std::optional<double> width;
    // Box height; none: the size's.
    std::optional<double> height;
    std::optional<double> insetTop;
    // In user-perceived characters.
    std::optional<int> maxLength;
    // Not applied: Qt's editors draw the caret as high as the line.
    std::optional<double> cursorHeight;
    Qt::InputMethodHints keyboardType = Qt::ImhNone;
    InputFormatters inputFormatters;
    // The owner's; the field makes its own when none is given. Only the first one counts.
    TextEditingController* controller = nullptr;
    std::function<void(const QString&)> onChanged;
    std::function<void(const QString&)> onSubmitted;
    std::function<void()> onFocus;
    std::function<void()> onBlur;
    std::function<void()> onTap;
    // A press outside the focused field, after the field gave up the focus; global position.
    std::function<void(const QPoint&)> onTapOutside;
    std::optional<QColor> borderColor;
    std::optional<QColor> hoverBorderColor;
    std::optional<QColor> focusBorderColor;
    std::optional<QColor> focusShadowColor;
    std::optional<QColor> bgColor;
    // Left, top, right, bottom; none: the size's.
    std::optional<QMarginsF> insets;
    std::optional<InputSize> size;
    bool ignoreHover = false;
    Qt::Alignment textAlign = Qt::AlignLeft;
  };

  // The glyphs of the buttons.
  static constexpr int kClearGlyph = 0xE652;
  static constexpr int kHiddenGlyph = 0xE760;
  static constexpr int kShownGlyph = 0xE763;

  explicit PexaInput(Options options, QWidget* parent = nullptr);
  ~PexaInput() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);

  // The text from code; the caret keeps its distance from the end of the text it last stood in.
  // Never calls onChanged.
  void setValue(const QString& text);
  // onChanged with an empty text, then the text is cleared.
  void reset();
  void unfocus();
  // Hides (true) or reveals (false) the text of a password field, as its button would; owners
  // that mask a field for a while (a secret filled in by the program) call it.
  void setObscured(bool obscured);

  TextEditingController* controller() const { return _controller; }
  QString text() const;
  // The editor (a QLineEdit, or a QPlainTextEdit when multiline).
  QWidget* editor() const { return _editor; }
  QLineEdit* lineEdit() const;
  QPlainTextEdit* textEdit() const;
  // The inner box, inside the ring.
  QRect boxRect() const;
  // None while not shown.
  QWidget* clearButton() const;
  QWidget* passwordButton() const;
  bool isObscured() const { return _obscured; }
  bool isFocused() const { return _focused; }
  bool isHovered() const;
  bool hasText() const { return _hasText; }
  bool showsDisabledLook() const { return !_options.enabled && _options.enabledStyle; }

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildEditor();
  void apply();
  void applyLook();
  void placeChildren();
  void adoptAffixes(QWidget* oldPrefix, QWidget* oldSuffix);
  void onControllerChanged();
  void setFocused(bool focused);
  void tapOutside(const QPoint& globalPosition);
  QMarginsF insets() const;
  double boxHeight() const;
  bool clearShown() const { return _options.showClear && _hasText; }
  bool revealShown() const { return _options.isPassword && _options.showPasswordButton; }

  Options _options;
  QPointer<TextEditingController> _controller;
  QWidget* _editor = nullptr;
  vn::kit::InputEditorBinding* _binding = nullptr;
  vn::kit::InputGlyphButton* _clear = nullptr;
  vn::kit::InputGlyphButton* _reveal = nullptr;
  QWidget* _suffixBox = nullptr;
  vn::kit::TapRegion* _tapRegion = nullptr;
  vn::kit::KitInteraction* _interaction = nullptr;
  bool _obscured = true;
  bool _focused = false;
  bool _hasText = false;
  bool _shownOnce = false;
  // The text and caret last recorded for setValue.
  QString _lastValue;
  int _cursor = 0;

  Q_DISABLE_COPY_MOVE(PexaInput)
};

// Owners of the description call the state's operations; here the field is its own state.
using PexaInputState = PexaInput;
