#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The main window's answer to the local service's sensitive-process reports (1499 during control,
// 1523 while the client runs): it shows or refreshes the alert window, stops the fast-code
// sessions when the stored rule says so, uploads the event and tells the service the report is
// handled. Main window engine only.
class SensitiveProcessModel final {
 public:
  static constexpr const char16_t* kKeyCode = u"sensitiveProcessAlert";
  static constexpr const char16_t* kActionMethod = u"sensitiveProcessAlertAction";
  static constexpr const char16_t* kUpdateMethod = u"sensitiveProcessAlertUpdate";
  static constexpr const char16_t* kStopCommand = u"stop_all_fastcontrol_plugin";

  // The singleton; every access makes sure the alert window's action handler is registered.
  static SensitiveProcessModel& share();

  void ensureActionListener();
  // One report; completes when the upload and the clearing are done. A failed upload is logged,
  // never thrown.
  QCoro::Task<> alertSensitiveProcess(bool isRunning);
  void closeAllFastcodeControl();
  void clearSensitiveProcess(bool isRunning);
  std::optional<QString> getSensitiveProcess(bool isRunning);
  std::optional<QString> getSensitiveProcessInfo();
  // The alert window's choice: "interrupt" stops the fast-code sessions, "continue" nothing.
  void handleSensitiveProcessAlertAction(const QString& action);

  // A window id (or remote id) that names something: not empty and not "-1".
  static bool isValidId(const QString& id);

  // Tests: forgets the registration and the queue, so the next access starts afresh.
  static void resetForTest();

 private:
  SensitiveProcessModel();

  QCoro::Task<> showFastcodeProcessAlert(QString process, bool isRunning);
  QCoro::Task<> showSensitiveProcessSubWindow(QString process, bool interrupt);
  QCoro::Task<> refreshSensitiveProcessAlertWindow(QString process, bool interrupt);
  QCoro::Task<> createSensitiveProcessAlertWindow(QString process, bool interrupt);
  QCoro::Task<QString> waitForValidWindowId();
  QCoro::Task<> uploadSensitiveProcess(QString process, QString info, bool isRunning);
  QCoro::Task<> uploadSensitiveProcessInfo(QString userId, QString remoteId, QString process, QString info,
                                           bool isRunning);

  bool _listenerRegistered = false;
};
