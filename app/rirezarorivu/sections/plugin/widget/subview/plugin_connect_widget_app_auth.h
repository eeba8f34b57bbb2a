#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "button/pexa_button.h"
#include "icon/icon_type.h"
#include "personal_credit_control_status.h"
#include "plugin_enums.h"
#include "plugin_step_parts.h"

namespace vn::toolkit {
class Timer;
}

// The help panel under a failed password-free verification: what to try, with a link to the
// authorisation page of the main window and one to the help document.
class PluginConnectCreditFailedText final : public QWidget {
  Q_OBJECT

 public:
  explicit PluginConnectCreditFailedText(QWidget* parent = nullptr);

  PluginTapLabel* authPageLink() const { return _authPage; }
  PluginTapLabel* helpDocLink() const { return _helpDoc; }
  // The installation's address of the personal-authorisation help document.
  static QString helpDocumentUrl();

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void _openAppCredit();
  void _openCreditDoc();

  PluginTapLabel* _authPage = nullptr;
  PluginTapLabel* _helpDoc = nullptr;

  Q_DISABLE_COPY_MOVE(PluginConnectCreditFailedText)
};

// The password-free step of the connect screen: instead of the host's password the owner of the
// account authorises this device from a phone or an authorised controller. One view per status,
// the 60-second waiting countdown after a request (remembered per host, so it survives a rebuild),
// and the user's choices reported to the owner; it sends no request by itself.
class PluginConnectWidgetAppAuth final : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    PersonalCreditControlStatus creditStatus = PersonalCreditControlStatus::personalCreditControlNone;
    QString hostName;
    QString remoteId;
    std::function<void(PluginBottomType)> onBottomStatus;
    // true: with a new authorisation request; false: with the authorisation saved for the host.
    std::function<void(bool)> onApply;
    std::optional<QString> creditApplyRefuseText;
    std::function<void()> onCancel;
  };

  explicit PluginConnectWidgetAppAuth(Inputs inputs, QWidget* parent = nullptr);
  ~PluginConnectWidgetAppAuth() override;

  // The owner rebuilding the step: a changed status or host resynchronises.
  void setInputs(Inputs inputs);

  // What the step shows, for owners and tests.
  PersonalCreditControlStatus currentStatus() const { return _currentStatus; }
  int remainingSeconds() const { return _remainingSeconds; }
  bool countdownRunning() const { return _countdownRunning; }
  PexaButton* mainButton() const { return _mainButton; }
  PluginTapLabel* cancelLink() const { return _cancelLink; }
  PluginConnectCreditFailedText* helpPanel() const { return _helpPanel; }
  QLabel* message() const { return _message; }
  QWidget* content() const { return _body; }

 private:
  // The failure view's configuration.
  struct _CreditFailedConfig {
    QString action;
    QString message;
    bool showHelpPanel = false;
    bool showSendButton = false;
    bool showFailedHint = false;
    bool titleStyle = false;
  };
  _CreditFailedConfig _resolveFailedConfig() const;

  void build();
  void buildLoading();
  void buildBefore();
  void buildNow();
  void buildFirst();
  void buildStart();
  void buildFailed();
  QWidget* statusPicture(IconType type);
  QLabel* fixedLine(const QString& text, int height = 22);
  PexaButton* mainButtonOf(const QString& text, const QString& trackValue, bool fixedWidth, bool disabled,
                           std::function<void()> action);
  void track(const QString& action, const QString& value) const;

  void _syncApplyTimerState();
  void _startCountdown();
  void _tick();
  void _sendRequest();
  void _cancel();

  Inputs _inputs;
  PersonalCreditControlStatus _currentStatus = PersonalCreditControlStatus::personalCreditControlNone;
  int _remainingSeconds = 0;
  bool _countdownRunning = false;
  std::unique_ptr<vn::toolkit::Timer> _countdown;
  std::unique_ptr<vn::toolkit::Timer> _animation;
  double _turn = 0;

  QPointer<QWidget> _body;
  QPointer<PexaButton> _mainButton;
  QPointer<PluginTapLabel> _cancelLink;
  QPointer<PluginConnectCreditFailedText> _helpPanel;
  QPointer<QLabel> _message;
  QPointer<QWidget> _loadingPicture;

  Q_DISABLE_COPY_MOVE(PluginConnectWidgetAppAuth)
};
