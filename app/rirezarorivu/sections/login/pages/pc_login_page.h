#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class VNEventSubscription;

// The PC sign-in page of "/webLogin": empty until the first sign-in request of the app event bus,
// then the web sign-in page in sign-in mode for good. Later requests change nothing.
class PcLoginPage final : public QWidget {
  Q_OBJECT

 public:
  explicit PcLoginPage(QWidget* parent = nullptr);
  ~PcLoginPage() override;

  // Whether the first request arrived.
  bool isShowingLogin() const { return _webLogin != nullptr; }
  QWidget* placeholder() const { return _placeholder; }
  QWidget* webLogin() const { return _webLogin; }

 Q_SIGNALS:
  // The page switched to the web sign-in page (once).
  void switched();

 private:
  void showLogin();

  QWidget* _placeholder = nullptr;
  QWidget* _webLogin = nullptr;
  std::shared_ptr<VNEventSubscription> _subscription;

  Q_DISABLE_COPY_MOVE(PcLoginPage)
};
