#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class PexaAlertDialog;

// The exit confirmation: the standard alert with a checkbox that also cancels automatic
// sign-in. The checkbox starts unticked every time the dialog is made; the shell reads the
// choice when the user confirms.
class ExitAppDialog final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::optional<QString> title;
    std::optional<QString> content;
    std::optional<QString> cancelAutoLoginText;
    std::optional<QString> cancelText;
    std::optional<QString> sureText;
    std::function<void()> onCancel;
    // With whether automatic sign-in is to be cancelled.
    std::function<void(bool cancelAutoLogin)> onSure;
  };

  explicit ExitAppDialog(Options options, QWidget* parent = nullptr);
  ~ExitAppDialog() override;

  bool cancelAutoLogin() const { return _cancelAutoLogin; }
  PexaAlertDialog* dialog() const { return _dialog; }

 private:
  bool _cancelAutoLogin = false;
  PexaAlertDialog* _dialog = nullptr;

  Q_DISABLE_COPY_MOVE(ExitAppDialog)
};
