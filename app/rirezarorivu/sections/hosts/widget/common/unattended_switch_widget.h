#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class PexaSwitch;

// The switch of the "Unattended Mode" row of this PC's panel. It shows whether this PC can be
// reached unattended (bound to the account's list and some way of verifying access set) and is
// redrawn on every change of the remote-control configuration. Turning it on either sends the
// user to the settings to set a verification method (already bound) or starts binding; turning it
// off asks first.
class UnattendedSwitchWidget final : public QWidget {
  Q_OBJECT

 public:
  // What the switch reaches outside; each unset hook falls back to the program's own.
  struct Hooks {
    // The switch value; default: bindDevicelist and a custom access password or app authorisation.
    std::function<bool()> value;
    // The configuration's bindDevicelist flag.
    std::function<bool()> bindDevicelist;
    // handleUnattendedSwitch(context, enable); without one nothing happens.
    std::function<void(QWidget*, bool)> handleUnattendedSwitch;
    // _closeUnattendedMode(context); without one nothing happens.
    std::function<void(QWidget*)> closeUnattendedMode;
    // The settings' app-authorisation anchor: NavigatorNotifier.changeTab(setup, safe/appAuth).
    std::function<void(QWidget*)> openAppAuthSettings;
    // TrackLog.sendDataAnalysisEvent.
    std::function<void(const QString& page, const QString& action, const QString& value)> track;
    // VNRcConfig listeners; the answer keeps the subscription alive.
    std::function<std::shared_ptr<void>(std::function<void()>)> onConfigChanged;
  };
  static Hooks& hooks();

  explicit UnattendedSwitchWidget(QWidget* parent = nullptr);
  ~UnattendedSwitchWidget() override;

  bool value() const;
  PexaSwitch* switchWidget() const { return _switch; }
  void redraw();

 private:
  void changed(bool on);

  PexaSwitch* _switch = nullptr;
  std::shared_ptr<void> _watch;

  Q_DISABLE_COPY_MOVE(UnattendedSwitchWidget)
};
