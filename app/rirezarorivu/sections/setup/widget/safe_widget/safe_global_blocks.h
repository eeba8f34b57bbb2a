#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

class PexaLink;
class RadioGroup;
class SafeCheckRow;
class VNRcConfigModel;

// Tells its listeners when the certificate setting (or the whole configuration) changes.
class CertificateVerifyViewModel final : public QObject {
  Q_OBJECT

 public:
  explicit CertificateVerifyViewModel(QObject* parent = nullptr);

  bool _certificateVerify() const;
  void updateCertiVerification(bool flag);

 Q_SIGNALS:
  void changed();

 private:
  std::shared_ptr<void> _listener;
};

// "Enforce certificate verification" with the re-login prompt.
class SafeCertificateWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit SafeCertificateWidget(QWidget* parent = nullptr);
  SafeCheckRow* box() const { return _box; }
  CertificateVerifyViewModel& viewModel() const { return *_viewModel; }

 private:
  void onTap(bool current);

  CertificateVerifyViewModel* _viewModel = nullptr;
  SafeCheckRow* _box = nullptr;
};

// Lock, do not lock, or keep the screen state after a remote session.
class AutoLockScreenWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AutoLockScreenWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  RadioGroup* group() const { return _group; }

 private:
  void rebuild();

  VNRcConfigModel& _model;
  RadioGroup* _group = nullptr;
};

// Tells its listeners when the mouse priority (or the whole configuration) changes.
class RemotedMouseViewModel final : public QObject {
  Q_OBJECT

 public:
  explicit RemotedMouseViewModel(QObject* parent = nullptr);

  bool mousePriority() const;
  void updateMousePriority(bool on);

 Q_SIGNALS:
  void changed();

 private:
  std::shared_ptr<void> _listener;
};

class RemotedMouseWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit RemotedMouseWidget(QWidget* parent = nullptr);
  SafeCheckRow* box() const { return _box; }

 private:
  RemotedMouseViewModel* _viewModel = nullptr;
  SafeCheckRow* _box = nullptr;
};

// "Host authorization management": the link to the device grant page's password-free tab.
class RemoteGrantWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit RemoteGrantWidget(QWidget* parent = nullptr);
  PexaLink* link() const { return _link; }
  void onModify();

 private:
  PexaLink* _link = nullptr;
};

// Installs the global block's sections this owner builds.
void installSafeGlobalBlocks();
