#include "ubw_badge_connect_group_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_sub_window_manger.h"
#include "app_sub_windows_listener_manager.h"
#include "kit/kit_theme.h"
#include "multi_window.h"
#include "ubw_badge_connect_group_vm.h"
#include "ubw_connect_group_rows.h"
#include "ubw_connect_group_views.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void runDetached(QCoro::Task<> task, QString what) {
  [](QCoro::Task<> inner, QString label) -> QCoro::Task<> {
    try {
      co_await std::move(inner);
    } catch (...) {
      windowDebugPrint(label + windowErrorText(std::current_exception()));
    }
  }(std::move(task), std::move(what));
}

}  // namespace

UbwBadgeConnectGroupWidget::UbwBadgeConnectGroupWidget(const QCborMap& startData, qint64 windowId, QWidget* parent)
    : QWidget(parent), _listenerTarget(u"badgeConnectGroup-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  setObjectName(u"UbwBadgeConnectGroupWidget"_s);
  setFocusPolicy(Qt::StrongFocus);
  QString error;
  std::optional<UbwBadgeConnectGroupWindowModel> read = UbwBadgeConnectGroupWindowModel::fromFullJson(startData, &error);
  if (!read) {
    // A start model that cannot be read leaves the window without rows.
    windowDebugPrint(u"连接组子窗口 start data error:"_s + error);
    read = UbwBadgeConnectGroupWindowModel();
  }
  UbwBadgeConnectGroupWindowModel model = std::move(*read);
  model.windowId = QString::number(windowId);
  if (model.keyCode.isEmpty()) model.keyCode = u"badgeConnectGroup"_s;
  AppSubWindowManger::share().initData(model, model.windowId);
  UbwBadgeConnectGroupServices& services = UbwBadgeConnectGroupServices::instance();
  if (model.connectGroupList) {
    for (const UbwGroupItemAuthorCppControlModel& entry : *model.connectGroupList) {
      _list->append(std::make_shared<UbwGroupItemModel>(
          UbwGroupItemModel::fromEntry(entry, services.rightsMask(entry.newsCppIndex()))));
    }
  }
  ControlUtils::setControllingDataList(_list);
  const bool isLogin = model.isLogin;
  const QString rule = model.verifyCodeRule.value_or(u"0"_s);
  _baseVM = std::make_unique<UBWBadgeConnectGroupVM>(_list, isLogin, rule, windowId, std::move(model));

  _refresh.setSingleShot(true);
  _refresh.setInterval(0);
  connect(&_refresh, &QTimer::timeout, this, &UbwBadgeConnectGroupWidget::refreshNow);
  connect(_baseVM.get(), &UBWBadgeConnectGroupVM::changed, this, &UbwBadgeConnectGroupWidget::scheduleRefresh);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _content = new QWidget(this);
  _stack = new QStackedLayout(_content);
  UBWBadgeConnectGroupVM* vm = _baseVM.get();
  _expanded = new UbwConnectGroupExpandedWidget(vm, _content);
  _fold = new UbwConnectGroupFoldWidget(
      {.hasVoicing = false,
       .onExpand =
           [vm] {
             vm->expandAction(true);
             UbwBadgeConnectGroupServices::instance().sendDataAnalysisEvent(ubwConnectGroupPage(), u"展开"_s, {});
           },
       .onHangUpVoice =
           [vm] {
             UbwBadgeConnectGroupServices::instance().sendDataAnalysisEvent(ubwConnectGroupPage(), u"结束语音"_s, {});
             const UbwGroupItemList& rows = *vm->dataList();
             for (qsizetype i = 0; i < rows.size(); ++i) {
               if (rows.at(i) && rows.at(i)->isVoicing) {
                 vm->askCloseThisConnectAction(rows.at(i)->newsCppIndex(), CancelConfirmInterruptType::voice, i);
                 return;
               }
             }
           },
       .onDragStart = [vm] { vm->startDragging(); }},
      _content);
  _stack->addWidget(_expanded);
  _stack->addWidget(_fold);
  layout->addWidget(_content);
  refreshNow();

  QPointer<UbwBadgeConnectGroupWidget> self(this);
  runDetached(
      [](QPointer<UbwBadgeConnectGroupWidget> window, qint64 id) -> QCoro::Task<> {
        co_await window->_baseVM->updateWindowSize();
        vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
        if (!window || host == nullptr) co_return;
        vn::toolkit::WindowController controller(*host, id);
        co_await controller.show();
        co_await controller.setDragDashedBox(true);
      }(self, windowId),
      u"连接组子窗口 start error:"_s);
  _baseVM->autoFoldAfterFiveSeconds();
  registerHandlers();
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_baseVM->resetFrame(self->_baseVM->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);
}

UbwBadgeConnectGroupWidget::~UbwBadgeConnectGroupWidget() {
  _refresh.stop();
  if (vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance()) {
    runDetached(
        [](vn::toolkit::MultiWindow* windows, qint64 id) -> QCoro::Task<> {
          vn::toolkit::WindowController controller(*windows, id);
          co_await controller.setDragDashedBox(false);
        }(host, _baseVM->windowId()),
        u"连接组子窗口 setDragDashedBox error:"_s);
  }
  // Every connection still listed ends with the window.
  ControlUtils::closeAllConnectAction();
  AppSubWindowsListenerManager::share().removeMethodListener(u"onDragEnd"_s, _listenerTarget);
  UbwResetFrame::removeListener(_listenerTarget);
}

void UbwBadgeConnectGroupWidget::registerHandlers() {
  AppSubWindowsListenerManager& listeners = AppSubWindowsListenerManager::share();
  QPointer<UbwBadgeConnectGroupWidget> self(this);
  using Handler = void (UbwBadgeConnectGroupWidget::*)(const QCborMap&);
  const auto add = [&](const QString& name, std::function<void(UbwBadgeConnectGroupWidget&, const QCborMap&)> run) {
    listeners.addMethodListener(
        name,
        syncWindowMethod([self, run](const QCborMap& payload) -> QCborValue {
          if (self) run(*self, payload);
          return QCborValue(QCborValue::Null);
        }),
        _listenerTarget);
  };
  const QList<std::pair<QString, Handler>> table{
      {u"connectGroupRestart"_s, &UbwBadgeConnectGroupWidget::connectGroupRestart},
      {u"connectGroupAddItem"_s, &UbwBadgeConnectGroupWidget::connectGroupAddItem},
      {u"connectGroupRemoveItem"_s, &UbwBadgeConnectGroupWidget::connectGroupRemoveItem},
      {u"connectGroupCancelConfirmClick"_s, &UbwBadgeConnectGroupWidget::connectGroupCancelConfirmClick},
      {u"connectGroupFileExplorer"_s, &UbwBadgeConnectGroupWidget::connectGroupFileExplorer},
      {u"connectGroupFileDelete"_s, &UbwBadgeConnectGroupWidget::connectGroupFileDelete},
      {u"connectGroupFileRename"_s, &UbwBadgeConnectGroupWidget::connectGroupFileRename},
      {u"isVerifyCodeControl"_s, &UbwBadgeConnectGroupWidget::isVerifyCodeControl},
      {u"connectGroupFileTransfer"_s, &UbwBadgeConnectGroupWidget::connectGroupFileTransfer},
      {u"loginStateChange"_s, &UbwBadgeConnectGroupWidget::loginStateChange},
      {u"verifyCodeRuleChange"_s, &UbwBadgeConnectGroupWidget::verifyCodeRuleChange},
      {u"cppIAuthorStatusChange"_s, &UbwBadgeConnectGroupWidget::cppIAuthorStatusChange},
      {u"connectGroupItemVoiceStatus"_s, &UbwBadgeConnectGroupWidget::connectGroupItemVoiceStatus},
      {u"connectGroupKMPermissionChange"_s, &UbwBadgeConnectGroupWidget::connectGroupKMPermissionChange}};
  for (const auto& [name, handler] : table) {
    add(name, [handler](UbwBadgeConnectGroupWidget& window, const QCborMap& payload) { (window.*handler)(payload); });
  }
  add(u"connectGroupCppRpcDisconnect"_s,
      [](UbwBadgeConnectGroupWidget& window, const QCborMap&) { window._baseVM->rpcDisconnectClearData(); });
  add(u"connectGroupCloseAllConnection"_s,
      [](UbwBadgeConnectGroupWidget& window, const QCborMap&) { window._baseVM->closeAllConnectAction(); });
  registerDragEnd();
}

void UbwBadgeConnectGroupWidget::registerDragEnd() {
  AppSubWindowsListenerManager& listeners = AppSubWindowsListenerManager::share();
  listeners.removeMethodListener(u"onDragEnd"_s, _listenerTarget);
  QPointer<UbwBadgeConnectGroupWidget> self(this);
  listeners.addMethodListener(
      u"onDragEnd"_s,
      [self](QCborMap) -> QCoro::Task<QCborValue> {
        if (self) co_await self->_baseVM->updateWindowsYPosion();
        co_return QCborValue(QCborValue::Null);
      },
      _listenerTarget);
}

void UbwBadgeConnectGroupWidget::scheduleRefresh() {
  if (!_refresh.isActive()) _refresh.start();
}

void UbwBadgeConnectGroupWidget::refreshNow() {
  _refresh.stop();
  const bool expanded = _baseVM->isWindowExpanded();
  QWidget* wanted = expanded ? static_cast<QWidget*>(_expanded) : static_cast<QWidget*>(_fold);
  if (_stack->currentWidget() != wanted) {
    _stack->setCurrentWidget(wanted);
    if (!expanded) registerDragEnd();
  }
  _fold->setHasVoicing(_baseVM->hasVoicing());
  // The unfolded view never paints into the badge: hidden from the fold until it has its size.
  _expanded->setVisible(expanded && _baseVM->showExpandedContent());
  _expanded->refresh();
}

QList<qsizetype> UbwBadgeConnectGroupWidget::matchingRows(const QCborValue& newsCppIndex) const {
  QList<qsizetype> positions;
  if (!newsCppIndex.isInteger()) return positions;
  const qint64 wanted = newsCppIndex.toInteger();
  for (qsizetype i = 0; i < _list->size(); ++i) {
    const UbwGroupItemPtr& row = _list->at(i);
    if (!row) continue;
    const QCborValue own = row->cppControlModel.values.value(u"newsCppIndex"_s);
    if (own.isInteger() && own.toInteger() == wanted) positions << i;
  }
  return positions;
}

void UbwBadgeConnectGroupWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
}

void UbwBadgeConnectGroupWidget::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  QWidget::mousePressEvent(event);
}

void UbwBadgeConnectGroupWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_focusedOnce) return;
  _focusedOnce = true;
  QPointer<UbwBadgeConnectGroupWidget> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->setFocus(Qt::OtherFocusReason);
  });
}
