#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class PexaLink;
class QLabel;
class SafeCheckRow;
class VNRcConfigModel;

// The verification methods protecting access through the device list: the count (or the empty
// notice), the "Edit" link and one tag a method.
class PersonalCreditVerifySummaryWidget final : public QWidget {
  Q_OBJECT

 public:
  PersonalCreditVerifySummaryWidget(VNRcConfigModel& model, std::function<void()> onModify, QWidget* parent = nullptr);

  // Ids of the active methods, in order ("app-auth", "access-password", "system-user").
  QStringList methodIds() const;
  QLabel* summary() const { return _summary; }
  PexaLink* modifyLink() const { return _modify; }
  QWidget* tags() const { return _tags; }
  void rebuild();

 private:
  VNRcConfigModel& _model;
  std::function<void()> _onModify;
  QLabel* _summary = nullptr;
  PexaLink* _modify = nullptr;
  QWidget* _tags = nullptr;
};

// The summary, redrawn on a full reload or a change of the access password or app authorisation.
class HostlistRemoteVerifyWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit HostlistRemoteVerifyWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  PersonalCreditVerifySummaryWidget* summary() const { return _summary; }
  void onModify();

 private:
  PersonalCreditVerifySummaryWidget* _summary = nullptr;
  std::shared_ptr<void> _listener;
};

// "Enable privacy screen" (local_security / enableDPMS; no service reload).
class PrivacyScreenWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit PrivacyScreenWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  SafeCheckRow* box() const { return _box; }

 private:
  SafeCheckRow* _box = nullptr;
};

// The unattended section's panel below "Add to device list": verification (signed in), privacy
// screen and, in the domestic edition, domain access.
class UnattendeSafedContent final : public QWidget {
  Q_OBJECT

 public:
  UnattendeSafedContent(VNRcConfigModel& model, bool signedIn, QWidget* parent = nullptr);
  HostlistRemoteVerifyWidget* verify() const { return _verify; }
  PrivacyScreenWidget* privacy() const { return _privacy; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  HostlistRemoteVerifyWidget* _verify = nullptr;
  PrivacyScreenWidget* _privacy = nullptr;
};
