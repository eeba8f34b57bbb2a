#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "app_window_base_model.h"
#include "credit_enums.h"
#include "time_source.h"
#include "ubw_reset_frame.h"

// The button that was pressed; `creditBtnCode` is what travels as "credit_type".
enum class CreditBtnType { accept, refuse, timeout };
int creditBtnCode(CreditBtnType type);
// "CreditBtnType.accept" and so on, as the log shows it.
QString creditBtnName(CreditBtnType type);

enum class CreditRadioType { allDevices, currentDevice };

// The start data of the authorisation request window.
class UbwBadgeCreditApplyModel final : public AppWindowBaseModel {
 public:
  UbwBadgeCreditApplyModel();

  QString creditAuthId;
  QString controlHostName;
  QString controlMark;
  QString controlPlatform;
  QString clientHostName;
  QString creditIpLocation;
  qint64 creditApplyType = 0;
  QString creditClientId;
  qint64 creditRemoteId = 0;
  // Remote id (decimal text) to authorisation key.
  QMap<QString, QString> creditPublicKey;

  // "rootType", "keyCode" and "windowId" as text, then the ten keys (refreshData).
  static UbwBadgeCreditApplyModel fromFullJson(const QCborMap& map);
  // Every key of the request; absent ones take their defaults. Texts read their text form, numbers
  // leniently (a real truncated, a decimal string), the key map only when all of it is text.
  void refreshData(const QCborMap& map);
  QCborMap toJsonFullMap() const override;

  // The state index as the enum, or none outside 0..7.
  std::optional<PersonalCreditApplyType> applyType() const;
};

// The authorisation request window's state: the chosen scope, the 60-second countdown, posting,
// the texts of the refused-repeatedly state and the window's size.
class UBWBadgeCreditApplyVM final : public UbwVmResetFrame {
  Q_OBJECT

 public:
  static constexpr int kWidth = 400;
  static constexpr int kCountdownSeconds = 60;

  UBWBadgeCreditApplyVM(qint64 windowId, std::shared_ptr<UbwBadgeCreditApplyModel> model, QObject* parent = nullptr);
  ~UBWBadgeCreditApplyVM() override;

  CreditRadioType radioType = CreditRadioType::allDevices;
  QString refuseText;
  double refuseTextHeight = 22;
  int refuseSeconds = kCountdownSeconds;
  bool isRefuseCounting = false;
  bool isAuthorizing = false;
  QString authorizingText;

  const std::shared_ptr<UbwBadgeCreditApplyModel>& windowModel() const { return _model; }
  qint64 windowId() const { return _windowId; }
  // The window's height as last placed (content + 64).
  int windowHeight() const { return _windowHeight; }
  // The content height of the current state.
  double contentHeight() const;

  void setRadioType(CreditRadioType type);
  // Sizes and places the window for the state: 400 wide, bottom right of the root monitor.
  QCoro::Task<> updateWindowSize();
  QString rightBtnText() const;
  // 0 success, -100 refused for security (this PC is being controlled), other values failures.
  QCoro::Task<int> postData(CreditBtnType button);
  void setAuthorizing(bool authorizing, bool isAccept);
  QCoro::Task<> closeMyselfWindow();
  void initRefuseTimer();
  void stopRefuseTimer();
  void refreshData(const QCborMap& map);
  void _changeCreditApplyType(PersonalCreditApplyType type);

  // The width of a text laid out on one line at `pointSize` (tests give their own).
  std::function<double(const QString& text, double pointSize)> textWidth;
  bool isClosing() const { return _closing; }

 private:
  QCoro::Task<int> _postCreditAuthAction(CreditBtnType button);
  void tick();
  void measureRefuseText();

  qint64 _windowId;
  std::shared_ptr<UbwBadgeCreditApplyModel> _model;
  std::unique_ptr<vn::toolkit::Timer> _refuseTimer;
  int _windowHeight = 0;
  bool _closing = false;
};
