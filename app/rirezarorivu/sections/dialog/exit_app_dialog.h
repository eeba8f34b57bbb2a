#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class PexaAlertDialog;
class PexaCheckbox;

// The confirmation before the whole app exits. Signed in, it also offers to cancel the automatic
// sign-in of the account; that choice starts unticked every time the dialog opens.
class ExitAppDialog final : public QWidget {
  Q_OBJECT

 public:
  ExitAppDialog(bool isLoggedIn, std::function<void(bool cancelAutoLogin)> onSure, std::function<void()> onCancel,
                QWidget* parent = nullptr);
  ~ExitAppDialog() override;

  // Shows the dialog over `context`'s window (a tap beside it does not dismiss it): the choice on
  // confirm, none on cancel or close.
  static QCoro::Task<std::optional<bool>> show(QWidget* context, bool isLoggedIn);

  bool cancelAutoLogin() const { return _cancelAutoLogin; }
  PexaAlertDialog* dialog() const { return _dialog; }
  // None when signed out.
  PexaCheckbox* checkbox() const { return _checkbox; }

 private:
  void cancel();
  void flip();

  bool _cancelAutoLogin = false;
  std::function<void(bool)> _onSure;
  std::function<void()> _onCancel;
  PexaAlertDialog* _dialog = nullptr;
  PexaCheckbox* _checkbox = nullptr;

  Q_DISABLE_COPY_MOVE(ExitAppDialog)
};
