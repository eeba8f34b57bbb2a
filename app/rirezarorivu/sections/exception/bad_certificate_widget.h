#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class PexaButton;

// The page for a failed certificate verification: the user either switches the enforced server
// certificate check off and carries on, or leaves the application.
class BadCertificateWidget final : public QWidget {
  Q_OBJECT

 public:
  // What the two buttons do beyond the page; unset members take the engine's own (the service
  // configuration, the application's exit, the usage analytics).
  struct Actions {
    std::function<bool(bool)> setCertiVerification;
    std::function<void()> exitApplication;
    std::function<void(const QString& value)> track;
  };
  static void setActions(Actions actions);

  explicit BadCertificateWidget(QWidget* parent = nullptr);

  QLabel* title() const { return _title; }
  PexaButton* ignoreButton() const { return _ignore; }
  PexaButton* exitButton() const { return _exit; }

 protected:
  // QWidget
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();
  void onIgnore();
  void onExit();

  QLabel* _title = nullptr;
  QLabel* _description = nullptr;
  PexaButton* _ignore = nullptr;
  PexaButton* _exit = nullptr;

  Q_DISABLE_COPY_MOVE(BadCertificateWidget)
};
