#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <qcoro/qcorotask.h>

#include <memory>

#include "sensitive_process_services.h"

class AppLocalizations;
class QWidget;
class VNRcConfigModel;

// The sensitive-process settings of this PC while the security page shows them: the watched
// program names, detection while remote control is accepted by code with its rule, and detection
// while the client runs. Every change is written to the service at once.
class SensitiveProcessViewModel final : public QObject {
  Q_OBJECT

 public:
  // `context` is the section that shows the model (its dialogs' parent); `model` the app's
  // settings model.
  SensitiveProcessViewModel(QWidget* context, VNRcConfigModel& model, QObject* parent = nullptr);
  ~SensitiveProcessViewModel() override;

  void initConfiguration();

  QStringList sensitiveProcessList() const { return processList; }
  // "1" when the stored rule is "3" (disconnect), else "0" (remind).
  QString acceptCodeRuleDropdownValue() const;

  void toggleSensitiveProcess(bool current);
  void toggleAcceptCodeRemote(bool current);
  QCoro::Task<> toggleClientRunning(bool current);
  void updateAcceptCodeRule(const QString& value);
  QCoro::Task<> pickAndAddSensitiveProcess();
  void addSensitiveProcess(const QString& name);
  void deleteSensitiveProcess(const QString& name);
  void clearSensitiveProcessList();
  // The service client's status: a status-1 notice whose third item agrees with this PC's remote
  // id reloads the configuration.
  void callbackVNRPCStateNotify(int status, const QVariantList& list);

  // The dialog's answer: confirmed or not.
  QCoro::Task<bool> showAlertDialog(SensitiveAlertType type, QString text);

  QStringList processList;
  bool isEnabled = true;
  bool isAcceptCodeRemote = true;
  bool isClientRunning = false;
  QString showSensitiveProcess = QStringLiteral("2");
  bool isBinding = false;

 Q_SIGNALS:
  void changed();

 private:
  class StatusRelay;

  QCoro::Task<bool> checkClientRunningPrerequisites();
  QCoro::Task<bool> addToRemoteDeviceList();
  void initSensitiveProcessList();
  void writeBackList();
  void notify();
  const AppLocalizations& localizations() const;

  QPointer<QWidget> _dialogContext;
  VNRcConfigModel& _rcConfigModel;
  std::shared_ptr<StatusRelay> _statusRelay;
};
