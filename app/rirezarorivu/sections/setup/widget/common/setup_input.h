#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "icon/pexa_icon_data.h"
#include "input/input_format.h"
#include "input/input_size.h"

class PexaInput;
class SetupInput;
class TextEditingController;

// The caller's handle to a settings input, kept by the caller and handed to the input it builds
// (`SetupInput::Options::state`). It outlives the input: once the input is gone, or while it is not
// on screen, its operations find no field and do what an absent field would.
class SetupInputState final {
 public:
  SetupInputState() = default;

  // Replaces the text (the field keeps the caret's distance from the end); nothing while the
  // input is not on screen. Never reported through onChanged.
  void setValue(const QString& text);
  // Hides (true) or reveals (false) the typed text of a password input.
  void setObscureText(bool obscure);
  // Whether the text is hidden; true while the input is not on screen.
  bool getObscureText() const;
  // Takes the focus away from the input.
  void unfocus();

  SetupInput* input() const { return _input.data(); }

 private:
  friend class SetupInput;
  bool onScreen() const;

  QPointer<SetupInput> _input;

  Q_DISABLE_COPY_MOVE(SetupInputState)
};

// A text input of a settings page over the kit's field, always one line, without clear button or
// autofocus, on the page's background with the theme's border and a blue border under the pointer
// and while focused. The cell is its field's focus proxy: callers focus it with setFocus().
class SetupInput final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::optional<PexaIconData> prefixIcon;
    // Taken over; a tap on it takes the focus away from the input.
    QWidget* suffix = nullptr;
    QString hintText;
    // Password entry: the text hidden.
    bool obscure = false;
    bool readOnly = false;
    bool enabled = true;
    // With `obscure`: the eye button that reveals the text (it does nothing while not enabled).
    bool canToggleObscure = true;
    // While not enabled: the disabled look (else the normal look).
    bool disabledLook = true;
    // The border does not follow the pointer.
    bool noHoverEffect = false;
    InputSize size = InputSize::larger;
    std::optional<double> width;
    // In user-perceived characters.
    std::optional<int> maxLength;
    Qt::InputMethodHints keyboardType = Qt::ImhNone;
    InputFormatters inputFormatters;
    // The caller's; the field makes its own when none is given.
    TextEditingController* controller = nullptr;
    std::function<void(const QString&)> onChanged;
    std::function<void(const QString&)> onSubmitted;
    std::function<void()> onFocus;
    // A tap anywhere on the input but its suffix and eye button; the input then takes the focus.
    std::function<void()> onTap;
    std::function<void()> onBlur;
    // The caller's handle, bound to this input for its whole life.
    SetupInputState* state = nullptr;
  };

  static constexpr QRgb kActiveBorder = 0xFF3773F5;

  explicit SetupInput(Options options, QWidget* parent = nullptr);
  // Takes the focus from the field first, without telling the caller.
  ~SetupInput() override;

  const Options& options() const { return _options; }
  PexaInput* field() const { return _field; }
  QString text() const;

 protected:
  // QWidget
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class SetupInputState;
  void applyField();
  void report(const std::function<void()>& callback) const;

  Options _options;
  PexaInput* _field = nullptr;
  // The page background the field was last given; refreshed when the theme changes.
  QRgb _background = 0;
  bool _pressedOnText = false;

  Q_DISABLE_COPY_MOVE(SetupInput)
};
