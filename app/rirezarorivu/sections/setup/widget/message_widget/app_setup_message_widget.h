#pragma once

#include <QtWidgets/QWidget>

class AppSetupItemWidget;
class PexaLink;
class PexaSwitch;
class VNRcConfigModel;

// "/appSetupMessage": the messenger online/offline alerts switch and, for a personal account
// outside the international edition, the device security notice row.
class AppSetupMessageWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AppSetupMessageWidget(VNRcConfigModel& model, QWidget* parent = nullptr);

  PexaSwitch* notifySwitch() const { return _switch; }
  AppSetupItemWidget* securityRow() const { return _security; }
  PexaLink* securityLink() const { return _link; }
  // On: the device messages are on and the messenger is bound.
  bool switchValue() const;

 Q_SIGNALS:
  // A turn of the switch has run to its end (tests).
  void switchDone(bool value);

 private:
  void refresh();
  void onSwitch(bool value);
  void showPopup();

  VNRcConfigModel& _model;
  PexaSwitch* _switch = nullptr;
  AppSetupItemWidget* _security = nullptr;
  PexaLink* _link = nullptr;
};
