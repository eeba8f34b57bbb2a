#include "ubw_badge_credit_apply_vm.h"

#include <QtCore/QCborArray>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>

#include <cmath>
#include <exception>

#include "app_localizations.h"
#include "app_window_create_manager.h"
#include "credit_apply_codes.h"
#include "l10n.h"
#include "multi_window.h"
#include "right_bottom_window_y_helper.h"
#include "ubw_notice_services.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char16_t kLogTag[] = u"[ubw_badge_credit_apply_view_model]";

QString creditText(const QCborValue& value) {
  if (value.isString()) return value.toString();
  if (value.isUndefined() || value.isNull()) return {};
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return {};
}

qint64 creditInteger(const QCborValue& value) {
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble() && std::isfinite(value.toDouble()) && std::fabs(value.toDouble()) < 9e15) {
    return qint64(value.toDouble());
  }
  if (value.isString()) {
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? number : 0;
  }
  return 0;
}

QMap<QString, QString> keyMapOf(const QCborValue& value) {
  QMap<QString, QString> keys;
  if (!value.isMap()) return keys;
  const QCborMap map = value.toMap();
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
    if (!it.key().isString() || !it.value().isString()) return {};
    keys.insert(it.key().toString(), it.value().toString());
  }
  return keys;
}

double defaultTextWidth(const QString& text, double pointSize) {
  QFont font = QGuiApplication::font();
  font.setPointSizeF(pointSize);
  return QFontMetricsF(font).horizontalAdvance(text);
}

}  // namespace

int creditBtnCode(CreditBtnType type) {
  switch (type) {
    case CreditBtnType::accept: return credit_apply_codes::kAccept;
    case CreditBtnType::refuse: return credit_apply_codes::kRefuse;
    case CreditBtnType::timeout: break;
  }
  return credit_apply_codes::kTimeout;
}

QString creditBtnName(CreditBtnType type) {
  switch (type) {
    case CreditBtnType::accept: return u"CreditBtnType.accept"_s;
    case CreditBtnType::refuse: return u"CreditBtnType.refuse"_s;
    case CreditBtnType::timeout: break;
  }
  return u"CreditBtnType.timeout"_s;
}

// ---- the model

UbwBadgeCreditApplyModel::UbwBadgeCreditApplyModel()
    : AppWindowBaseModel(false, u"creditApply"_s, QString(), u"-1"_s, false) {}

UbwBadgeCreditApplyModel UbwBadgeCreditApplyModel::fromFullJson(const QCborMap& map) {
  UbwBadgeCreditApplyModel model;
  const auto text = [&](const QString& key) {
    const QCborValue value = map.value(key);
    return value.isString() ? value.toString() : QString();
  };
  model.rootType = text(u"rootType"_s);
  model.keyCode = text(u"keyCode"_s);
  model.windowId = text(u"windowId"_s);
  model.refreshData(map);
  return model;
}

void UbwBadgeCreditApplyModel::refreshData(const QCborMap& map) {
  creditAuthId = creditText(map.value(u"creditAuthId"_s));
  controlHostName = creditText(map.value(u"controlHostName"_s));
  controlMark = creditText(map.value(u"controlMark"_s));
  controlPlatform = creditText(map.value(u"controlPlatform"_s));
  clientHostName = creditText(map.value(u"clientHostName"_s));
  creditIpLocation = creditText(map.value(u"creditIpLocation"_s));
  creditApplyType = creditInteger(map.value(u"creditApplyType"_s));
  creditClientId = creditText(map.value(u"creditClientId"_s));
  creditRemoteId = creditInteger(map.value(u"creditRemoteId"_s));
  creditPublicKey = keyMapOf(map.value(u"creditPublicKey"_s));
}

QCborMap UbwBadgeCreditApplyModel::toJsonFullMap() const {
  QCborMap keys;
  for (auto it = creditPublicKey.constBegin(); it != creditPublicKey.constEnd(); ++it) keys.insert(it.key(), it.value());
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, subWindowIsMore);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"creditAuthId"_s, creditAuthId);
  map.insert(u"controlHostName"_s, controlHostName);
  map.insert(u"controlMark"_s, controlMark);
  map.insert(u"controlPlatform"_s, controlPlatform);
  map.insert(u"clientHostName"_s, clientHostName);
  map.insert(u"creditIpLocation"_s, creditIpLocation);
  map.insert(u"creditApplyType"_s, creditApplyType);
  map.insert(u"creditClientId"_s, creditClientId);
  map.insert(u"creditRemoteId"_s, creditRemoteId);
  map.insert(u"creditPublicKey"_s, keys);
  return map;
}

std::optional<PersonalCreditApplyType> UbwBadgeCreditApplyModel::applyType() const {
  if (creditApplyType < 0 || creditApplyType > 7) return std::nullopt;
  return PersonalCreditApplyType(int(creditApplyType));
}

// ---- the view model

UBWBadgeCreditApplyVM::UBWBadgeCreditApplyVM(qint64 windowId, std::shared_ptr<UbwBadgeCreditApplyModel> model,
                                             QObject* parent)
    : UbwVmResetFrame(parent),
      authorizingText(l10n().creditApplyAuthorizing()),
      textWidth(defaultTextWidth),
      _windowId(windowId),
      _model(model ? std::move(model) : std::make_shared<UbwBadgeCreditApplyModel>()) {
  if (_model->applyType() == PersonalCreditApplyType::personalCreditApplying) initRefuseTimer();
}

UBWBadgeCreditApplyVM::~UBWBadgeCreditApplyVM() { stopRefuseTimer(); }

double UBWBadgeCreditApplyVM::contentHeight() const {
  const std::optional<PersonalCreditApplyType> type = _model->applyType();
  if (!type) return 122;
  switch (*type) {
    case PersonalCreditApplyType::personalCreditApplyGet: return 312;
    case PersonalCreditApplyType::personalCreditApplying: return 266;
    case PersonalCreditApplyType::personalCreditApplyAlways: return 186;
    case PersonalCreditApplyType::personalCreditApplyOnce:
    case PersonalCreditApplyType::personalCreditApplyOther: return 122;
    case PersonalCreditApplyType::personalCreditApplyTimeout:
    case PersonalCreditApplyType::personalCreditApplyRefuseOnce: return 88;
    case PersonalCreditApplyType::personalCreditApplyRefuseAll: return refuseTextHeight - 22 + 144;
  }
  return 122;
}

void UBWBadgeCreditApplyVM::measureRefuseText() {
  const double width = textWidth ? textWidth(refuseText, 16) : 0;
  const int lines = int(std::ceil(width / 360));
  refuseTextHeight = lines < 2 ? 22 : lines * 24;
}

void UBWBadgeCreditApplyVM::setRadioType(CreditRadioType type) {
  if (radioType == type) return;
  radioType = type;
  Q_EMIT changed();
}

QCoro::Task<> UBWBadgeCreditApplyVM::updateWindowSize() {
  if (_model->applyType() == PersonalCreditApplyType::personalCreditApplyRefuseAll) measureRefuseText();
  const int height = int(contentHeight()) + 64;
  _windowHeight = height;
  Q_EMIT changed();
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) co_return;
  try {
    vn::toolkit::WindowController window(*host, _windowId);
    co_await window.setAlignmentPosition(kWidth, height, vn::toolkit::WindowAlignment::bottomRight, 0, 0,
                                         vn::toolkit::MonitorPlacement::root);
    QString operation = u"setCornerRadius"_s;
    QCborMap radius{{u"radius"_s, 10}};
    co_await host->windowOperation(_windowId, std::move(operation), std::move(radius));
  } catch (const std::exception& error) {
    windowDebugPrint(u"credit apply updateWindowSize error:"_s + QString::fromUtf8(error.what()));
  }
}

QString UBWBadgeCreditApplyVM::rightBtnText() const {
  if (isAuthorizing) return authorizingText;
  const AppLocalizations& texts = l10n();
  switch (_model->applyType().value_or(PersonalCreditApplyType::personalCreditApplyOnce)) {
    case PersonalCreditApplyType::personalCreditApplyGet: return texts.creditApplyAutoBtn();
    case PersonalCreditApplyType::personalCreditApplying: return texts.accept();
    case PersonalCreditApplyType::personalCreditApplyRefuseAll: return texts.close();
    default: return texts.creditApplyOkBtn();
  }
}

void UBWBadgeCreditApplyVM::initRefuseTimer() {
  stopRefuseTimer();
  refuseSeconds = kCountdownSeconds;
  isRefuseCounting = true;
  _refuseTimer = vn::toolkit::periodic(1000, [this] { tick(); });
  Q_EMIT changed();
}

void UBWBadgeCreditApplyVM::stopRefuseTimer() {
  if (_refuseTimer) _refuseTimer->cancel();
  _refuseTimer.reset();
}

void UBWBadgeCreditApplyVM::tick() {
  refuseSeconds -= 1;
  if (refuseSeconds <= 0) {
    isRefuseCounting = false;
    stopRefuseTimer();
    // Nothing is posted: the request simply lapses on the back end.
    _changeCreditApplyType(PersonalCreditApplyType::personalCreditApplyTimeout);
  }
  Q_EMIT changed();
}

void UBWBadgeCreditApplyVM::_changeCreditApplyType(PersonalCreditApplyType type) {
  _model->creditApplyType = int(type);
  updateWindowSize();  // not awaited
}

void UBWBadgeCreditApplyVM::setAuthorizing(bool authorizing, bool isAccept) {
  if (isAuthorizing == authorizing) return;
  isAuthorizing = authorizing;
  if (authorizing) {
    if (!isAccept) {
      stopRefuseTimer();
      isRefuseCounting = false;
    }
    authorizingText = isAccept ? l10n().creditApplyAuthorizing() : l10n().creditApplyRefusing();
  } else {
    UbwNoticeServices::instance().dismissToast();
  }
  Q_EMIT changed();
}

QCoro::Task<int> UBWBadgeCreditApplyVM::postData(CreditBtnType button) {
  if (_model->applyType() != PersonalCreditApplyType::personalCreditApplying || button == CreditBtnType::timeout) {
    co_await closeMyselfWindow();
    co_return 0;
  }
  VnLogger::info(QString::fromUtf16(kLogTag) + u" [postData] [credit] auth action "_s + creditBtnName(button));
  auto posting = _postCreditAuthAction(button);
  co_return co_await std::move(posting);
}

QCoro::Task<int> UBWBadgeCreditApplyVM::_postCreditAuthAction(CreditBtnType button) {
  UbwNoticeServices& services = UbwNoticeServices::instance();
  if (button != CreditBtnType::refuse) {
    std::optional<bool> controlled;
    try {
      auto asking = services.isDesktopControlled();
      controlled = co_await std::move(asking);
    } catch (const std::exception& error) {
      VnLogger::warning(QString::fromUtf16(kLogTag) + u" [isDesktopControlled] "_s + QString::fromUtf8(error.what()));
    }
    if (controlled.value_or(false)) co_return -100;
  }
  setAuthorizing(true, button == CreditBtnType::accept);
  QMap<QString, QString> keys = _model->creditPublicKey;
  if (radioType == CreditRadioType::currentDevice && _model->creditRemoteId > 0) {
    const QString id = QString::number(_model->creditRemoteId);
    keys = {{id, _model->creditPublicKey.value(id)}};
  }
  QString clientId = _model->creditClientId;
  QString authId = _model->creditAuthId;
  const qint64 remoteId = _model->creditRemoteId;
  CreditAuthActionApiInfo answer;
  try {
    auto sending = services.creditAuthAction(std::move(clientId), creditBtnCode(button), std::move(authId),
                                             std::move(keys), remoteId);
    answer = co_await std::move(sending);
  } catch (const std::exception& error) {
    VnLogger::error(QString::fromUtf16(kLogTag) + u" [postCreditAuthAction] "_s + QString::fromUtf8(error.what()));
    answer.code = -1;
  }
  if (_closing) co_return answer.code;
  if (button == CreditBtnType::refuse) {
    setAuthorizing(false, false);
    if (answer.refusedCount.value_or(0) < 3) {
      _changeCreditApplyType(PersonalCreditApplyType::personalCreditApplyRefuseOnce);
    } else {
      refuseText = l10n().creditApplyRefuseText() + _model->controlHostName;
      if (!_model->controlMark.isEmpty()) refuseText += u"("_s + _model->controlMark + u")"_s;
      _changeCreditApplyType(PersonalCreditApplyType::personalCreditApplyRefuseAll);
    }
    co_return 0;
  }
  const std::optional<CreditStatus> status = answer.workStatus;
  const bool rejected = status == CreditStatus::timeoutReject || status == CreditStatus::invalid ||
                        status == CreditStatus::reject;
  if (answer.code == 0 && !rejected) {
    setAuthorizing(false, false);
    stopRefuseTimer();
    isRefuseCounting = false;
    QString ownClientId;
    try {
      auto asking = services.getClientId();
      ownClientId = co_await std::move(asking);
    } catch (const std::exception& error) {
      VnLogger::warning(QString::fromUtf16(kLogTag) + u" [getClientId] "_s + QString::fromUtf8(error.what()));
    }
    _changeCreditApplyType(answer.opClientId.value_or(QString()) != ownClientId
                               ? PersonalCreditApplyType::personalCreditApplyOther
                               : PersonalCreditApplyType::personalCreditApplyAlways);
    co_return 0;
  }
  setAuthorizing(false, true);
  co_return answer.code == 0 ? -1 : answer.code;
}

QCoro::Task<> UBWBadgeCreditApplyVM::closeMyselfWindow() {
  if (_closing) co_return;
  _closing = true;
  stopRefuseTimer();
  QString keyCode = _model->keyCode;
  co_await RightBottomWindowYHelper::deleteWindow(std::move(keyCode));
  co_await AppWindowCreateManager::share().closeWindow();
}

void UBWBadgeCreditApplyVM::refreshData(const QCborMap& map) {
  VnLogger::debug(QString::fromUtf16(kLogTag) + u" [refreshData] [credit] recieve refrsh window"_s);
  if (map.isEmpty()) return;
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
    if (!it.key().isString()) return;
  }
  _model->refreshData(map);
  radioType = CreditRadioType::allDevices;
  updateWindowSize();  // not awaited
  initRefuseTimer();
}
