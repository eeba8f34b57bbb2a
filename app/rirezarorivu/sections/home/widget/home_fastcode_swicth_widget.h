#pragma once

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <functional>

#include "home_view_model.h"

class HomePermissionWidget;
class HomeUnattendedWidget;
class PexaSwitch;
class QLabel;

// The remote-assist row above this device's ID and code: the title with the switch that lets
// others control this device by ID and verification code, the unattended-access panel and the
// permission reminder. Turning remote assist off asks first (or, signed out, asks to sign in and
// keeps it on); a "/home" activation asking for the screen-casting guide offers to turn it on.
class HomeFastcodeSwicthWidget final : public QWidget {
  Q_OBJECT

 public:
  using SignInCallback = std::function<void(bool)>;
  static constexpr int kTitleSize = 20;

  HomeFastcodeSwicthWidget(HomeViewModel& home, SignInCallback onSignIn = {}, QWidget* parent = nullptr);
  ~HomeFastcodeSwicthWidget() override;

  QLabel* title() const { return _title; }
  PexaSwitch* assistSwitch() const { return _switch; }
  HomeUnattendedWidget* unattended() const { return _unattended; }
  HomePermissionWidget* permission() const { return _permission; }

  // The switch was tapped: `on` is the value asked for.
  void switchChanged(bool on);
  // A "/home" activation with its argument.
  void onHomeActivated(const QVariant& arguments);

 private:
  void rebuild();
  void showProjectionGuide();

  QPointer<HomeViewModel> _home;
  SignInCallback _onSignIn;
  QLabel* _title = nullptr;
  PexaSwitch* _switch = nullptr;
  HomeUnattendedWidget* _unattended = nullptr;
  HomePermissionWidget* _permission = nullptr;
};
