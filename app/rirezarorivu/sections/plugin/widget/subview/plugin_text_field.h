#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "input/input_format.h"

class PexaInput;
class QLabel;
class TextEditingController;

// The labelled single-line field of the connect screens: a label, an error line with an optional
// link that shows or hides a hint, and the kit's input with a circular submit button.
class PluginTextField final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Empty: the kit's formatters that refuse emoji.
    std::optional<InputFormatters> inputFormatters;
    std::optional<QString> errorText;
    QString hintText;
    std::optional<QString> labelText;
    // The caller's; the field never deletes it.
    TextEditingController* controller = nullptr;
    bool showSubmitButton = false;
    bool submitEnabled = true;
    bool isPassword = false;
    std::function<void(const QString&)> onSubmit;
    std::optional<QString> hintTips;
    std::function<void(bool shown)> onHintToggle;
    std::function<void(bool focused)> onFocusChanged;
  };

  explicit PluginTextField(Options options, QWidget* parent = nullptr);
  ~PluginTextField() override;

  // The owner rebuilding the field; the typed text stays.
  void setOptions(Options options);
  const Options& options() const { return _options; }
  PexaInput* input() const { return _input; }
  QWidget* submitButton() const { return _submit; }
  QLabel* errorLabel() const { return _error; }
  QLabel* hintLink() const { return _hintLink; }
  QWidget* errorLine() const { return _errorLine; }
  bool hintShown() const { return _hintShown; }
  QString text() const;
  void submit();

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void apply();

  Options _options;
  bool _hintShown = false;
  QLabel* _label = nullptr;
  QWidget* _errorLine = nullptr;
  QLabel* _error = nullptr;
  QLabel* _hintLink = nullptr;
  PexaInput* _input = nullptr;
  QWidget* _submit = nullptr;

  Q_DISABLE_COPY_MOVE(PluginTextField)
};
