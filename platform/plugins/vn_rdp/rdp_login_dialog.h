#pragma once

#include <QtWidgets/QDialog>

#include "rdp_client.h"

class QLineEdit;
class QPushButton;

namespace vn::plugins::vn_rdp {

// The RDP client's sign-in window: the remote computer's account, asked of the user before the
// client starts. It keeps what was typed only until it is taken.
class RdpLoginDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit RdpLoginDialog(const QString& computerName, QWidget* parent = nullptr);
  ~RdpLoginDialog() override;

  // What was typed; the password field is emptied.
  RdpCredentials takeCredentials();

 private:
  QLineEdit* _user = nullptr;
  QLineEdit* _password = nullptr;
  QPushButton* _connect = nullptr;
};

}  // namespace vn::plugins::vn_rdp
