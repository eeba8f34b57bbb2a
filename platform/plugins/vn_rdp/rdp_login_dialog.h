#pragma once

#include <QtWidgets/QDialog>

#include "rdp_client.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vn::plugins::vn_rdp {

// The RDP client's sign-in window: the remote computer's account, asked of the user before the
// client starts. It keeps what was typed only until it is taken. Its texts are the app's, in the
// language the app shows now, and follow a switch of it while the window is open.
class RdpLoginDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit RdpLoginDialog(const QString& computerName, QWidget* parent = nullptr);
  ~RdpLoginDialog() override;

  // What was typed; the password field is emptied.
  RdpCredentials takeCredentials();

 protected:
  // QWidget
  void changeEvent(QEvent* event) override;

 private:
  void showTexts();

  QString _computerName;
  QLabel* _heading = nullptr;
  QLabel* _userLabel = nullptr;
  QLabel* _passwordLabel = nullptr;
  QPushButton* _cancel = nullptr;
  QLineEdit* _user = nullptr;
  QLineEdit* _password = nullptr;
  QPushButton* _connect = nullptr;
};

}  // namespace vn::plugins::vn_rdp
