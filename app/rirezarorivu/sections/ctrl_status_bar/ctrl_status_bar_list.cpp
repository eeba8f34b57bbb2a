#include "ctrl_status_bar_list.h"

#include <QtCore/QCborArray>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <exception>

#include "app_localizations.h"
#include "app_main_windows_listener_manager.h"
#include "ctrl_status_bar_services.h"
#include "ctrl_status_group_vm.h"
#include "fold_button.h"
#include "fold_list_widget.h"
#include "global.h"
#include "l10n.h"
#include "safe_cast.h"
#include "sub_window_utils.h"
#include "time_source.h"
#include "vn_logger.h"
#include "window_method_record.h"

using namespace Qt::Literals::StringLiterals;

namespace {

CtrlStatusBarServices& barServices() { return CtrlStatusBarServices::instance(); }

void runBarTask(QCoro::Task<> task, QString label) {
  [](QCoro::Task<> inner, QString what) -> QCoro::Task<> {
    try {
      co_await std::move(inner);
    } catch (const std::exception& e) {
      VnLogger::debug(u"[CtrlStatusBarList] "_s + what + u" "_s + QString::fromUtf8(e.what()));
    }
  }(std::move(task), std::move(label));
}

const QString kPage = u"导航_首页"_s;

}  // namespace

CtrlStatusBarList::CtrlStatusBarList(std::shared_ptr<UbwGroupItemList> startList, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"CtrlStatusBarList"_s);
  setFixedWidth(kWidth);
  _vm = new CtrlStatusGroupVM(std::move(startList), this);
  _timer = std::make_unique<RecursiveTimer>(kTimerIntervalMs, [this](vn::toolkit::Timer*) { tick(); });
  _animation = new QVariantAnimation(this);
  _animation->setDuration(kAnimationMs);
  _animation->setEasingCurve(QEasingCurve::OutCubic);
  connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    setFixedHeight(value.toInt());
    if (QWidget* box = parentWidget(); box != nullptr && box->objectName() == u"ctrlStatusBarBox"_s) {
      // The home page anchors the box at its bottom edge; it grows and shrinks upwards.
      const QRect old = box->geometry();
      box->setGeometry(old.x(), old.bottom() + 1 - value.toInt(), old.width(), value.toInt());
    }
    updateGeometry();
  });
  connect(_vm, &CtrlStatusGroupVM::changed, this, &CtrlStatusBarList::rebuild);
  registerHandlers();
  rebuild();
}

CtrlStatusBarList::~CtrlStatusBarList() {
  *_alive = false;
  _timer->stop();
}

int CtrlStatusBarList::barHeight() const {
  const qsizetype count = _vm->list().size();
  if (count == 0) return 0;
  if (!_vm->isExpanded()) return kFoldedHeight;
  const double expanded = count * kRowHeight + (count >= 2 ? kFoldGap + kFoldButtonHeight : 0);
  return static_cast<int>(std::min(expanded, kMaxExpandedHeight));
}

QSize CtrlStatusBarList::sizeHint() const { return QSize(kWidth, isVisible() ? height() : barHeight()); }

QList<CtrlStatusHeaderWidget*> CtrlStatusBarList::rows() const {
  QList<CtrlStatusHeaderWidget*> found;
  if (_content == nullptr) return found;
  for (CtrlStatusHeaderWidget* row : _content->findChildren<CtrlStatusHeaderWidget*>()) found << row;
  std::sort(found.begin(), found.end(), [](const QWidget* a, const QWidget* b) {
    return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
  });
  return found;
}

CtrlStatusHeaderWidget* CtrlStatusBarList::makeRow(qsizetype position, QWidget* parent, bool tapExpands) {
  const UbwGroupItemModel& item = *_vm->list().at(position);
  const UbwGroupItemAuthorCppControlModel& entry = item.cppControlModel;
  CtrlStatusHeaderWidget::Options options;
  options.osType = SubMasterOsTypes::fromString(entry.os());
  options.plugin = entry.plugin();
  options.text = entry.peername() + getPluginTypeTip(entry.plugin()) + u"("_s +
                 ctrlControlTimeText(entry.time(), vn::toolkit::nowMs() / 1000) + u")"_s;
  options.isVoicing = item.isVoicing;
  options.onOption = [self = QPointer<CtrlStatusBarList>(this), position](CtrlConnectGroupOption option) {
    if (self) self->onRowOption(position, option);
  };
  if (tapExpands) {
    options.onTap = [self = QPointer<CtrlStatusBarList>(this)] {
      if (self) self->expandByHand();
    };
  }
  return new CtrlStatusHeaderWidget(std::move(options), parent);
}

void CtrlStatusBarList::rebuild() {
  // The old content may hold the button whose click led here: it goes at the next turn.
  if (_content != nullptr) {
    _content->hide();
    _content->deleteLater();
  }
  _content = nullptr;
  _scroll = nullptr;
  _foldButton = nullptr;
  _foldList = nullptr;
  const qsizetype count = _vm->list().size();
  if (count == 0) {
    _animation->stop();
    setFixedHeight(0);
    hide();
    return;
  }
  _content = new QWidget(this);
  _content->setObjectName(u"ctrlStatusContent"_s);
  auto* column = new QVBoxLayout(_content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (_vm->isExpanded()) {
    _scroll = new QScrollArea(_content);
    _scroll->setObjectName(u"ctrlStatusScroll"_s);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    auto* rowsBox = new QWidget;
    rowsBox->setAutoFillBackground(false);
    auto* rowsColumn = new QVBoxLayout(rowsBox);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    for (qsizetype i = 0; i < count; ++i) rowsColumn->addWidget(makeRow(i, rowsBox, false));
    _scroll->setWidget(rowsBox);
    const int listHeight = barHeight() - (count >= 2 ? kFoldGap + kFoldButtonHeight : 0);
    _scroll->setFixedHeight(listHeight);
    column->addWidget(_scroll);
    if (count >= 2) {
      column->addSpacing(kFoldGap);
      _foldButton = new FoldButton([self = QPointer<CtrlStatusBarList>(this)] {
        if (self) self->foldByHand();
      }, _content);
      column->addWidget(_foldButton, 0, Qt::AlignHCenter);
    }
  } else {
    _foldList = new FoldListWidget(makeRow(0, nullptr, true), [self = QPointer<CtrlStatusBarList>(this)] {
      if (self) self->expandByHand();
    }, _content);
    column->addWidget(_foldList, 0, Qt::AlignHCenter | Qt::AlignTop);
  }
  column->addStretch(1);
  _content->setGeometry(0, 0, kWidth, barHeight());
  _content->show();
  show();
  applyHeight();
}

void CtrlStatusBarList::applyHeight() {
  const int target = barHeight();
  if (_content != nullptr) _content->resize(kWidth, target);
  if (height() == target && _animation->state() != QAbstractAnimation::Running) return;
  _animation->stop();
  _animation->setStartValue(height());
  _animation->setEndValue(target);
  _animation->start();
}

void CtrlStatusBarList::expandByHand() {
  _vm->setUserExpanded(true);
  _vm->setIsExpanded(true);
}

void CtrlStatusBarList::foldByHand() {
  _vm->setUserExpanded(false);
  _vm->setIsExpanded(false);
  barServices().sendDataAnalysisEvent(kPage, u"首页_被控状态_折叠"_s, QString());
}

void CtrlStatusBarList::onRowOption(qsizetype position, CtrlConnectGroupOption option) {
  if (position < 0 || position >= _vm->list().size() || !_vm->list().at(position)) return;
  const UbwGroupItemModel& item = *_vm->list().at(position);
  const auto os = SubMasterOsTypes::fromString(item.cppControlModel.os());
  const bool desktopPlatform = os == SubMasterOsType::windows || os == SubMasterOsType::linux || os == SubMasterOsType::macOS;
  runBarTask(runRowOption(QPointer<CtrlStatusBarList>(this), item.newsCppIndex(), item.cppControlModel.peername(),
                        item.cppControlModel.plugin(), desktopPlatform, item.isVoicing, position, option),
           u"[_listBodyWidget]"_s);
}

QCoro::Task<> CtrlStatusBarList::runRowOption(QPointer<CtrlStatusBarList> self, qint64 index, QString peer,
                                              QString plugin, bool desktopPlatform, bool voicing, qsizetype position,
                                              CtrlConnectGroupOption option) {
  bool local = true;
  try {
    const std::optional<bool> answer = co_await barServices().isLocalMouse();
    local = answer.value_or(true);
  } catch (const std::exception& e) {
    VnLogger::info(u"[CtrlStatusBarList] [_listBodyWidget] isLocal error "_s + QString::fromUtf8(e.what()));
  }
  // A controller's own pointer cannot use the bar.
  if (!local || !self) co_return;
  CtrlStatusGroupVM* vm = self->_vm;
  const bool desktopRow = plugin == u"desktop"_s;
  switch (option) {
    case CtrlConnectGroupOption::fold: co_return;
    case CtrlConnectGroupOption::voice:
      if (!desktopRow || !desktopPlatform) co_return;
      if (!voicing) {
        barServices().sendDataAnalysisEvent(kPage, u"首页_被控状态提示"_s, u"语音"_s);
        co_await vm->startVoiceAction(index);
      } else {
        co_await vm->askCloseThisConnectAction(index, CancelConfirmInterruptType::voice, position);
      }
      co_return;
    case CtrlConnectGroupOption::chat:
      if (!desktopRow || !desktopPlatform) co_return;
      barServices().sendDataAnalysisEvent(kPage, u"首页_被控状态提示"_s, u"聊天"_s);
      co_await vm->chatWithThisConnectAction(index, peer);
      co_return;
    case CtrlConnectGroupOption::close:
      barServices().sendDataAnalysisEvent(kPage, u"首页_被控状态提示"_s, u"结束远控"_s);
      co_await vm->askCloseThisConnectAction(index, CancelConfirmInterruptType::connect, position);
      co_return;
  }
}

UbwGroupItemPtr CtrlStatusBarList::itemFrom(const QCborValue& entry, const QCborValue& allowControl) const {
  if (!entry.isMap() || entry.toMap().isEmpty()) return nullptr;
  QString error;
  const std::optional<UbwGroupItemAuthorCppControlModel> model =
      UbwGroupItemAuthorCppControlModel::tryFromFullJson(entry.toMap(), &error);
  if (!model) {
    VnLogger::warning(u"[CtrlStatusBarList] [connectGroupAddItem] the entry cannot be read: "_s + error);
    return nullptr;
  }
  auto item = std::make_shared<UbwGroupItemModel>();
  item->cppControlModel = *model;
  item->isVoicing = false;
  // A payload that says nothing of control keeps the entry's own flag.
  item->mBAllowControl = allowControl.isUndefined() ? model->mBAllowControl() : allowControl.isTrue();
  return item;
}

void CtrlStatusBarList::stopTimerWhenEmpty() {
  if (_vm->list().isEmpty()) _timer->stop();
}

void CtrlStatusBarList::handleRpcDisconnect() {
  _vm->rpcDisconnectClearData();
  _timer->stop();
}

void CtrlStatusBarList::tick() {
  if (!barServices().isRpcConnected()) {
    handleRpcDisconnect();
    runBarTask(barServices().closeControlledWindows(), u"[rpcDisconnectCloseControlledAllWindows]"_s);
  }
  rebuild();
}

void CtrlStatusBarList::registerHandlers() {
  AppMainWindowsListenerManager& listeners = AppMainWindowsListenerManager::share();
  const QPointer<CtrlStatusBarList> self(this);
  const auto on = [&listeners, self](const QString& name, std::function<void(CtrlStatusBarList&, const QCborMap&)> handler) {
    listeners.addMethodListener(name, syncWindowMethod([self, handler](const QCborMap& payload) {
      if (self) handler(*self, payload);
      return QCborValue(QCborValue::Null);
    }));
  };
  on(u"connectGroupAddItem"_s, [](CtrlStatusBarList& bar, const QCborMap& payload) {
    const UbwGroupItemPtr item = bar.itemFrom(payload.value(u"cppItemMap"_s), payload.value(u"mBAllowControl"_s));
    if (!item) return;
    bar._vm->addDataAction(item);
    bar._timer->start();
  });
  on(u"connectGroupAddList"_s, [](CtrlStatusBarList& bar, const QCborMap& payload) {
    const QCborValue list = payload.value(u"cppItemMapList"_s);
    if (!list.isArray() || list.toArray().isEmpty()) return;
    UbwGroupItemList items;
    for (const QCborValue& element : list.toArray()) {
      const UbwGroupItemPtr item = bar.itemFrom(element, payload.value(u"mBAllowControl"_s));
      if (!item) {
        VnLogger::warning(u"[CtrlStatusBarList] [connectGroupAddList] an element cannot be read; the list stays"_s);
        return;
      }
      items << item;
    }
    bar._vm->clearList();
    bar._vm->addDataListAction(items);
    bar._timer->start();
  });
  on(u"connectGroupRemoveItem"_s, [](CtrlStatusBarList& bar, const QCborMap& payload) {
    bar._vm->removeDataAction(SafeCast::toInt(payload.value(u"newsCppIndex"_s).toVariant(), -1));
    bar.stopTimerWhenEmpty();
  });
  on(u"connectGroupCloseAllConnection"_s, [](CtrlStatusBarList& bar, const QCborMap& payload) {
    bar._vm->closeAllConnectAction(SafeCast::toStringValue(payload.value(u"clientid"_s).toVariant()));
    bar.stopTimerWhenEmpty();
  });
  on(u"connectGroupCppRpcDisconnect"_s, [](CtrlStatusBarList& bar, const QCborMap&) { bar.handleRpcDisconnect(); });
  on(u"connectGroupCancelConfirmClick"_s, [](CtrlStatusBarList& bar, const QCborMap& payload) {
    if (!payload.contains(u"enumIndex"_s)) return;
    const qint64 kind = SafeCast::toInt(payload.value(u"enumIndex"_s).toVariant(), -1);
    const qint64 index = SafeCast::toInt(payload.value(u"newsCppIndex"_s).toVariant(), 0);
    if (kind == static_cast<int>(CancelConfirmInterruptType::connect)) {
      runBarTask(
          [](QPointer<CtrlStatusBarList> owner, qint64 which) -> QCoro::Task<> {
            co_await owner->_vm->hangUpDisconnectAction(which);
            if (owner) owner->stopTimerWhenEmpty();
          }(QPointer<CtrlStatusBarList>(&bar), index),
          u"[hangUpDisconnectAction]"_s);
      return;
    }
    if (kind == static_cast<int>(CancelConfirmInterruptType::voice)) bar._vm->hangUpVoiceAction(index);
    bar.stopTimerWhenEmpty();
  });
  on(u"connectGroupItemVoiceStatus"_s, [](CtrlStatusBarList& bar, const QCborMap& payload) {
    if (!payload.contains(u"newsCppIndex"_s)) return;
    const qint64 index = SafeCast::toInt(payload.value(u"newsCppIndex"_s).toVariant(), -1);
    const bool voicing = SafeCast::toBool(payload.value(u"isVoicing"_s).toVariant());
    for (const UbwGroupItemPtr& item : bar._vm->list()) {
      if (item && item->newsCppIndex() == index) item->isVoicing = voicing;
    }
    bar._vm->publish();
  });
  on(u"cppIAuthorStatusChange"_s, [](CtrlStatusBarList& bar, const QCborMap& payload) {
    const QCborValue map = payload.value(u"authorInfoMap"_s);
    if (!map.isMap() || map.toMap().isEmpty()) return;
    QString error;
    const std::optional<UbwGroupItemAuthorInfoModel> rights = UbwGroupItemAuthorInfoModel::fromFullJson(map.toMap(), &error);
    if (!rights) {
      VnLogger::warning(u"[CtrlStatusBarList] [cppIAuthorStatusChange] "_s + error);
      return;
    }
    for (const UbwGroupItemPtr& item : bar._vm->list()) {
      if (item && item->newsCppIndex() == rights->newsCppIndex.value_or(0)) {
        item->authorInfoModel = *rights;
        break;
      }
    }
    bar._vm->publish();
  });
  on(u"isVerifyCodeControl"_s, [](CtrlStatusBarList& bar, const QCborMap& payload) {
    const qint64 index = SafeCast::toInt(payload.value(u"newsCppIndex"_s).toVariant(), -1);
    for (const UbwGroupItemPtr& item : bar._vm->list()) {
      if (item && item->newsCppIndex() == index) {
        item->mBAllowControl = payload.value(u"mBAllowControl"_s).isTrue();
        break;
      }
    }
    bar._vm->publish();
  });
  on(u"loginStateChange"_s, [](CtrlStatusBarList& bar, const QCborMap&) { bar._vm->notify(); });
  on(u"verifyCodeRuleChange"_s, [](CtrlStatusBarList& bar, const QCborMap&) { bar._vm->notify(); });
  on(u"connectRemoteLoginTips"_s, [](CtrlStatusBarList& bar, const QCborMap& payload) { bar.showLoginTip(payload); });
}

void CtrlStatusBarList::showLoginTip(const QCborMap& payload) {
  barServices().showMainWindow(this);
  if (_loginTipShowing) return;
  _loginTipShowing = true;
  const QCborValue inner = payload.value(u"innerMap"_s);
  const QCborMap innerMap = inner.isMap() ? inner.toMap() : QCborMap();
  CtrlStatusBarServices::LoginTip tip;
  tip.title = SafeCast::toStringValue(innerMap.value(u"newname"_s).toVariant());
  tip.content = SafeCast::toStringValue(innerMap.value(u"chatMsg"_s).toVariant());
  tip.cancelText = l10n().freeRegister();
  tip.sureText = l10n().accountLogin();
  tip.onCancel = [](QWidget*) { barServices().requestSignIn(Global::appContextOrNull(), true); };
  tip.onSure = [](QWidget* dialogContext) { barServices().requestSignIn(dialogContext, false); };
  runBarTask(
      [](QPointer<CtrlStatusBarList> self, CtrlStatusBarServices::LoginTip shown) -> QCoro::Task<> {
        // The bar may be hidden (no controller yet): the dialog opens over the main window's root.
        QWidget* root = Global::appContextOrNull();
        co_await barServices().showLoginTip(root != nullptr ? root : self.data(), std::move(shown));
        if (self) self->_loginTipShowing = false;
      }(QPointer<CtrlStatusBarList>(this), std::move(tip)),
      u"[connectRemoteLoginTips]"_s);
}
