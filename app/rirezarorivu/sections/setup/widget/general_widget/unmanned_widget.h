#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class ModelCheckbox;
class PexaLink;
class VNRcConfigModel;

// What the unattended section reaches outside the settings: the signed-in user's id, the
// external browser, the edition and analytics. Tests hand in their own.
struct UnmannedServices {
  std::function<QString()> userId;
  std::function<void(const QString& address)> openBrowser;
  std::function<bool()> isInternational;
  std::function<void(const QString& page, const QString& action, const QString& value)> track;

  static UnmannedServices defaults();
  // What the section uses: defaults() unless replaced (tests).
  static UnmannedServices& current();
};

// "Unattended", the first section of the general page: start on boot, keep login (signed in
// only, with the service-mode note and its learn-more link) and prevent sleep. Each box follows
// the configuration model; the sign-in state is the one the page was built with.
class UnmannedWidget final : public QWidget {
  Q_OBJECT

 public:
  UnmannedWidget(VNRcConfigModel& model, bool signedIn, QWidget* parent = nullptr);

  ModelCheckbox* powerOn() const { return _powerOn; }
  // None while signed out.
  ModelCheckbox* keepLogin() const { return _keepLogin; }
  ModelCheckbox* preventSleep() const { return _preventSleep; }
  PexaLink* learnMore() const { return _learnMore; }

  // The enterprise service-mode page for `userId` (no id: nothing after "userid=").
  static QString serviceModeAddress(const QString& userId, bool international);

 private:
  QWidget* buildServiceNote(QWidget* parent);
  void openServiceMode();

  ModelCheckbox* _powerOn = nullptr;
  ModelCheckbox* _keepLogin = nullptr;
  ModelCheckbox* _preventSleep = nullptr;
  PexaLink* _learnMore = nullptr;
};
