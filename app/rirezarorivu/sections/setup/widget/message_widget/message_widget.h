#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class ModelCheckbox;
#include "text/pexa_link.h"
class VNRcConfigModel;

// Device online/offline messages (mesage_notify/devicemessage).
class DeviceMessageWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit DeviceMessageWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  ModelCheckbox* checkbox() const { return _box; }

 private:
  ModelCheckbox* _box = nullptr;
};

// Desktop control warnings (mesage_notify/controlmessage).
class ControlWarningMessageWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit ControlWarningMessageWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  ModelCheckbox* checkbox() const { return _box; }

 private:
  ModelCheckbox* _box = nullptr;
};

// Marketing ads (mesage_notify/advertmessage), kept in step with the advertising engine's
// marketing block: ads switched off means marketing campaigns blocked. Signed out, the box asks
// for sign-in instead of changing.
class AdvetMessageWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AdvetMessageWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  ModelCheckbox* checkbox() const { return _box; }

 Q_SIGNALS:
  // The action with current value `current` has finished (tests).
  void actionDone(bool current);

 private:
  void onAction(bool current);

  VNRcConfigModel& _model;
  ModelCheckbox* _box = nullptr;
};

// The messenger security notices: "Subscribed" or the subscribe link, by the binding answer.
class BindWechatSettingWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit BindWechatSettingWidget(QWidget* parent = nullptr);
  PexaLink* link() const { return _link; }
  void rebuild();

 private:
  QPointer<PexaLink> _link;
  QWidget* _section = nullptr;
};

// The link to the help page on enabling system push notifications.
class NotifySettingWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit NotifySettingWidget(QWidget* parent = nullptr);
  PexaLink* link() const { return _link; }
  // An installation setting.
  static QString helpAddress();

 private:
  PexaLink* _link = nullptr;
};

// The message section of the settings window's message page.
class MessageWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit MessageWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
};

// Installs the settings window's "MessageWidget" section.
void installMessageSetupSections();
