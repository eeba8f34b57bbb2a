/*
 * Holds the state of one incoming request and carries its answer to the service. Construction
 * measures the title and starts the risk lookup, whose result goes to the button row, the service
 * and the changed signal. An answer passes from onClick() through postData() to
 * closeMyselfWindow(); accepting and refusing close the window only when the service took the
 * answer, a timeout closes it regardless. Coroutines that touch the object again after an await
 * check a QPointer first, since the window can go in the meantime.
 */
#include "ubw_badge_will_connect_vm.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>
#include <exception>

#include "app_localizations.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "l10n.h"
#include "multi_window.h"
#include "right_bottom_window_y_helper.h"
#include "ubw_badge_request_services.h"
#include "ubw_will_connect_badge_widgets.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

UbwBadgeRequestServices& requestServices() { return UbwBadgeRequestServices::instance(); }

QString requestText(qint64 pluginType) {
  const AppLocalizations& texts = l10n();
  switch (pluginType) {
    case 0: return texts.requestingTempControl();
    case 1: return texts.requestingTransferFile();
    case 2: return texts.requestingControlComputer(u"CMD"_s);
    case 3: return texts.requestingControlComputer(u"SSH"_s);
    // An unknown kind adds nothing, so the title is then just the peer name.
    default: return {};
  }
}

}  // namespace

UBWBadgeWillConnectVM::UBWBadgeWillConnectVM(UbwBadgeWillConnectModel model, qint64 windowId, bool syncClipboardOn,
                                             bool fileTransferOn, QObject* parent)
    : UbwVmResetFrame(parent),
      _model(std::move(model)),
      _windowId(windowId),
      _syncClipboardOn(syncClipboardOn),
      _fileTransferOn(fileTransferOn) {
  _titleText = titleFor(_model);
  // One line measures 20, which the minimum below raises to 24; two lines measure 2 * 16 * 1.5 =
  // 48 and are kept.
  const double measure = _getTextHeight(_titleText);
  if (measure > 20) _textHeight = measure;
  _textHeight = std::max(_textHeight, 24.0);
  // Comes last because the coroutine runs up to its first suspension inside this call and already
  // reads the model.
  _getData();  // not awaited
}

QString UBWBadgeWillConnectVM::titleFor(const UbwBadgeWillConnectModel& model) {
  return model.peerNameText() + requestText(model.pluginType);
}

double UBWBadgeWillConnectVM::_getTextHeight(const QString& text) {
  QFont font = QGuiApplication::font();
  font.setPixelSize(16);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  int lines = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width decides where this line breaks, so it has to be set before the next line is
    // created.
    line.setLineWidth(kTextWidth);
    ++lines;
  }
  layout.endLayout();
  if (lines <= 1) return 20;
  return lines * 16 * 1.5;
}

// A one-line title gives 24 + 4 + 20 + 16 + 48 = 112, plus 64 for the button row = 176. A
// hand-over makes it 206, the rights block 248, both together 278.
int UBWBadgeWillConnectVM::windowHeight() const {
  double h = _textHeight + 4 + 20 + 16 + 48;
  if (_model.isChangeControl == 1) h += 30;
  if (_model.showsPermissions()) h += 72;
  return int(h + 64);
}

void UBWBadgeWillConnectVM::setKeyboardMouseOn(bool on) {
  _keyboardMouseOn = on;
  // Turning keyboard and mouse on again does not bring the other two back; the user has to tick
  // them anew.
  if (!on) {
    _syncClipboardOn = false;
    _fileTransferOn = false;
  }
  Q_EMIT changed();
}

void UBWBadgeWillConnectVM::setSyncClipboardOn(bool on) {
  _syncClipboardOn = on;
  Q_EMIT changed();
}

void UBWBadgeWillConnectVM::setFileTransferOn(bool on) {
  _fileTransferOn = on;
  Q_EMIT changed();
}

QCoro::Task<> UBWBadgeWillConnectVM::_getData() {
  const QPointer<UBWBadgeWillConnectVM> self(this);
  _loadState = IdLoadState::loading;
  Q_EMIT changed();
  if (_buttonRow) _buttonRow->reloadWithRisk(false);
  const QString clientId = requestServices().serviceProperty(8, QString::number(_model.index));
  std::optional<UbwBadgeRiskLevelModel> risk;
  try {
    QString requester = clientId;
    // A failed lookup is only logged and leaves the rating empty, which becomes the fail state
    // below.
    risk = co_await requestServices().getRiskLevelInfo(std::move(requester));
  } catch (...) {
    windowDebugPrint(u"getRiskLevelInfo error: "_s + windowErrorText(std::current_exception()));
  }
  if (!self) co_return;
  _riskModel = risk;
  // With a rating the state stays at loading. That does not show, because the requester block
  // looks at the rating first and uses the load state only without one.
  if (!_riskModel) _loadState = IdLoadState::fail;
  // A risky rating starts the caution countdown on the Accept button; an absent one counts as not
  // risky.
  if (_buttonRow) _buttonRow->reloadWithRisk(_riskModel && _riskModel->isRisky());
  updateRiskInfo();
  Q_EMIT changed();
}

// Hands the rating to the service as compact JSON, under the client id and session looked up by
// the request's index. Without a rating there is nothing to send and only changed is emitted. Runs
// after the lookup and again whenever the updateBadgeCppRiskInfo method is called on the window.
void UBWBadgeWillConnectVM::updateRiskInfo() {
  if (!_riskModel) {
    Q_EMIT changed();
    return;
  }
  const QString name = QString::number(_model.index);
  const QString clientId = requestServices().serviceProperty(8, name);
  const QString session = requestServices().serviceProperty(9, name);
  const QString json =
      QString::fromUtf8(QJsonDocument(_riskModel->toJsonFullMap().toJsonObject()).toJson(QJsonDocument::Compact));
  const bool ok = requestServices().setRiskInfo(clientId, session, json);
  windowDebugPrint(u"setRiskInfo: "_s + (ok ? u"true"_s : u"false"_s));
}

QCoro::Task<> UBWBadgeWillConnectVM::updateWindowSize() {
  const QPointer<UBWBadgeWillConnectVM> self(this);
  // Taken once, so that the window and its stack entry get the same height.
  const int height = windowHeight();
  try {
    if (vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance()) {
      vn::toolkit::WindowController window(*host, _windowId);
      co_await window.setAlignmentPosition(kWidth, height, vn::toolkit::WindowAlignment::bottomRight, 0, 0,
                                           vn::toolkit::MonitorPlacement::root);
      if (!self) co_return;
      co_await window.setCornerRadius(10);
      if (!self) co_return;
    }
  } catch (...) {
    windowDebugPrint(u"updateWindowSize error:"_s + windowErrorText(std::current_exception()));
  }
  if (!self) co_return;
  Q_EMIT changed();
  // Reached even when there is no window host or the sizing threw, so the window still gets its
  // place in the bottom-right stack.
  RBWindowYModel stack;
  stack.keyCode = _model.keyCode;
  stack.subWindowId = _model.windowId;
  stack.height = height;
  stack.width = kWidth;
  stack.x = 0;
  stack.y = 0;
  stack.isUpdatePosition = true;
  co_await RightBottomWindowYHelper::update(std::move(stack));
}

QCoro::Task<> UBWBadgeWillConnectVM::onClick(BtnClickEventType event) {
  // A timeout is left out, being no choice of the user.
  if (_model.isChangeControl == 1 && event != BtnClickEventType::timeout) {
    requestServices().sendDataAnalysisEvent(u"被控角标"_s, u"主控接受换边的弹层"_s,
                                     event == BtnClickEventType::accept ? u"接受"_s : u"拒绝"_s);
  }
  co_await postData(event);
}

QCoro::Task<> UBWBadgeWillConnectVM::postData(BtnClickEventType event, bool isClose) {
  const QPointer<UBWBadgeWillConnectVM> self(this);
  // The enum value is the service's code: accept 0, refuse 1, timeout 2. The three rights go along
  // with each answer, not just an accept.
  const int code = int(event);
  const bool ok = requestServices().responseRemoteControlRequest(_model.index, code, _keyboardMouseOn, _syncClipboardOn,
                                                          _fileTransferOn);
  windowDebugPrint(QString::number(code) + (ok ? u":UbwBadgeCloseWidget请求成功:"_s : u":UbwBadgeCloseWidget请求失败:"_s) +
                   (ok ? u"true"_s : u"false"_s));
  switch (event) {
    case BtnClickEventType::timeout:
      // Closes even when the service did not take the answer, as nobody may be there to try again.
      co_await closeMyselfWindow();
      co_return;
    case BtnClickEventType::refuse: {
      // A failed refusal keeps the window open for another try.
      if (!ok) co_return;
      bool signedIn = false;
      // Only a refusal by the button asks for the sign-in state; if that question fails, the user
      // counts as not signed in and no offer is made.
      if (!isClose) {
        try {
          signedIn = co_await requestServices().accountIsLogined();
        } catch (...) {
          windowDebugPrint(u"getAccountIsLogined error: "_s + windowErrorText(std::current_exception()));
        }
        if (!self) co_return;
      }
      // The offer leaves before the window is gone.
      if (signedIn) _badgeAddBlack();
      co_await closeMyselfWindow();
      co_return;
    }
    case BtnClickEventType::accept:
      if (ok) co_await closeMyselfWindow();
      co_return;
  }
}

// Offers to block the refused requester by passing the service's visitor record to the main
// window. An empty, malformed or non-object record ends it without an offer.
void UBWBadgeWillConnectVM::_badgeAddBlack() {
  const QString record = requestServices().serviceProperty(16, QString::number(_model.index));
  if (record.isEmpty()) return;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(record.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    windowDebugPrint(u"badgeAddBlack parse blockInfo error: "_s + error.errorString());
    return;
  }
  if (!document.isObject()) return;
  const BlockInfoModel info = BlockInfoModel::fromJson(QCborMap::fromJsonObject(document.object()));
  QCborMap payload{{u"uid"_s, info.uid},
                   {u"clientId"_s, info.clientId},
                   {u"peerName"_s, info.peerName},
                   {u"osName"_s, info.osName},
                   {u"entSubAccount"_s, info.entSubAccount}};
  // The payload is moved into the coroutine's parameter, so it outlives this function. Nothing in
  // it uses the view model, so the window may close while the message is under way.
  [](QCborMap message) -> QCoro::Task<> {
    try {
      QString method = u"addBlackBadge"_s;
      co_await AppWindowManager::share().sendMessageToMain(std::move(method), std::move(message));
    } catch (...) {
      windowDebugPrint(u"addBlackBadge error: "_s + windowErrorText(std::current_exception()));
    }
  }(std::move(payload));
}

QCoro::Task<> UBWBadgeWillConnectVM::closeMyselfWindow() {
  // A click and the countdown can both get here; the flag is set before the first suspension, so
  // the second caller returns at once.
  if (_closing) co_return;
  _closing = true;
  // Copied out before the first await; nothing after that touches this object, which may be gone
  // by then.
  QString keyCode = _model.keyCode;
  co_await RightBottomWindowYHelper::deleteWindow(std::move(keyCode));
  co_await AppWindowCreateManager::share().closeWindow();
}
