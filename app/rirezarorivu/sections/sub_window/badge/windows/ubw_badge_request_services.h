#pragma once

#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "ubw_badge_models.h"

// What the request, Windows-user, interrupt and add-to-blacklist windows ask of other subsystems:
// the local service (through this engine's service RPC client), the back end, the main window's
// account, the mouse helper and analytics. Tests install their own; the defaults are the owners.
class UbwBadgeRequestServices {
 public:
  virtual ~UbwBadgeRequestServices() = default;

  // Service property `id` named by `name`, as text (a number as its decimal text); empty when the
  // service gives nothing or the link is off.
  virtual QString serviceProperty(int id, const QString& name);
  // "send_control_response2"; false when the service did not take it or the link is off.
  virtual bool responseRemoteControlRequest(qint64 index, int code, bool keyboardMouse, bool clipboard,
                                            bool fileTransfer);
  // "send_win_user_control_response".
  virtual bool sendWinUserControlResponse(qint64 index, int code);
  // "set_risk_info".
  virtual bool setRiskInfo(const QString& clientId, const QString& session, const QString& riskJson);
  virtual QCoro::Task<std::optional<UbwBadgeRiskLevelModel>> getRiskLevelInfo(QString clientId);
  virtual QCoro::Task<bool> accountIsLogined();
  virtual QCoro::Task<QString> userId();
  // May throw; the callers count a failure as the local mouse.
  virtual QCoro::Task<std::optional<bool>> isLocalMouse();
  virtual void sendDataAnalysisEvent(const QString& clientPage, const QString& action, const QString& value);
  virtual QCoro::Task<bool> blockUser(QString userId);
  virtual QCoro::Task<bool> blockClient(QString clientId);
  virtual QCoro::Task<bool> blockUserClient(QString userId, QString clientId);
  // The primary monitor's size in logical pixels, as read at engine start.
  virtual double deviceWidth();
  virtual double deviceHeight();
  // The name of the text locale in use ("zh", "zh_TW", "en", ...).
  virtual QString textLocaleName();

  static UbwBadgeRequestServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<UbwBadgeRequestServices> services);
};

// Runs `action` when the tap came from the local mouse: true acts, false (a remote controller's
// mouse) drops it, and so does no answer unless `noAnswerActs`; a failing test acts, printed as
// `logPrefix` + "error: " + the reason.
QCoro::Task<bool> ubwTapIsLocal(QString logPrefix, bool noAnswerActs);

// Runs `task` without waiting for it; a failure is printed as `label` + the reason, never thrown.
void ubwRunDetached(QCoro::Task<> task, QString label);
