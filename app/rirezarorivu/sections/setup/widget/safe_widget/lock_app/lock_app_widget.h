#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

class PexaButton;
class QLabel;
class QVBoxLayout;
class SetpCheckboxItemWidget;
class SetupInput;
class SetupInputState;
class IVNRcConfigListener;

// The lock switch of the security page: one check-box row over the stored lock, and while it is
// being turned on the password and confirmation fields with Save. Ticking only shows the fields
// (nothing is stored until Save); unticking removes the password at once.
class LockAppWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFieldWidth = 360;

  explicit LockAppWidget(QWidget* parent = nullptr);
  ~LockAppWidget() override;

  // Reads the switch from the stored lock again (the settings' change notice calls it).
  void load();

  bool switchValue() const { return _switchValue; }
  bool inputsShown() const { return _inputsShown; }
  QString password() const { return _password; }
  QString confirmation() const { return _confirmation; }
  bool canSave() const;

  SetpCheckboxItemWidget* row() const { return _row; }
  SetupInput* passwordInput() const { return _passwordInput; }
  SetupInput* confirmInput() const { return _confirmInput; }
  QLabel* mismatchLabel() const { return _mismatch; }
  PexaButton* saveButton() const { return _save; }

  // The row's tap with the value it showed before it.
  void onSwitchTapped(bool before);
  // Saves `password` as the lock password when the fields allow it; the empty text clears it.
  void save(const QString& password);

 private:
  void rebuildRow();
  void showInputs(bool shown);
  void refreshForm();

  bool _switchValue = false;
  bool _inputsShown = false;
  QString _password;
  QString _confirmation;
  std::shared_ptr<IVNRcConfigListener> _listener;
  std::unique_ptr<SetupInputState> _passwordState;
  std::unique_ptr<SetupInputState> _confirmState;
  QVBoxLayout* _column = nullptr;
  SetpCheckboxItemWidget* _row = nullptr;
  QWidget* _form = nullptr;
  SetupInput* _passwordInput = nullptr;
  SetupInput* _confirmInput = nullptr;
  QLabel* _mismatch = nullptr;
  PexaButton* _save = nullptr;

  Q_DISABLE_COPY_MOVE(LockAppWidget)
};
