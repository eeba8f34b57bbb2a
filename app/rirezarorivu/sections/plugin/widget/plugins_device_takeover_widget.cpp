#include "plugins_device_takeover_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <exception>
#include <vector>

#include "app_localizations.h"
#include "device_list_view_model.h"
#include "home_view_model.h"
#include "host_widget_parts_p.h"
#include "icon/glyph_icon.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "pop_menu/pexa_button_pop_menu.h"
#include "pop_menu/pexa_button_pop_menu_mgr.h"
#include "provider_scope.h"
#include "time_source.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "vn_account_mgr.h"
#include "vn_host.h"
#include "vn_host_takeover.h"
#include "vn_logger.h"
#include "vn_plugin_connect_utils.h"
#include "vn_remote_blacklist_mgr.h"
#include "vn_web_socket_mgr.h"
#include "ws_receivers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPersonGlyph = 59117;
constexpr int kArrowDownGlyph = 58949;
constexpr int kDropAllGlyph = 59361;
constexpr int kTakeoverGlyph = 59167;
constexpr double kMenuWidthWithoutBar = 263;

QString takeoverTrackPage() { return u"设备_设备详情"_s; }

void takeoverTrack(const QString& action, const QString& value = {}) {
  const auto& hook = DeviceTakeoverWidget::hooks().track;
  if (hook) {
    hook(takeoverTrackPage(), action, value);
    return;
  }
  TrackLog::Event event;
  event.clientPage = takeoverTrackPage();
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

QString decimal(qint64 value) { return QString::number(value); }

void closeAlert(QWidget* card) {
  if (card == nullptr) return;
  const auto& hook = DeviceTakeoverWidget::hooks().closeAlert;
  if (hook) {
    hook(card);
    return;
  }
  vn::kit::popKitRoute(card);
}

// Every button of the card closes its dialog page first, then does its part.
std::function<void()> closingFirst(std::shared_ptr<QPointer<QWidget>> card, std::function<void()> action) {
  return [card, action = std::move(action)] {
    if (*card) closeAlert(*card);
    if (action) action();
  };
}

void showAlert(QWidget* context, PexaAlertDialog::Options options) {
  auto card = std::make_shared<QPointer<QWidget>>();
  options.cancelCallback = closingFirst(card, std::move(options.cancelCallback));
  options.sureCallback = closingFirst(card, std::move(options.sureCallback));
  if (options.closeCallback) options.closeCallback = closingFirst(card, std::move(options.closeCallback));
  const auto& hook = DeviceTakeoverWidget::hooks().showAlert;
  if (hook) {
    hook(context, std::move(options));
    return;
  }
  host_widget_parts::runDetached(
      [](QPointer<QWidget> where, PexaAlertDialog::Options values,
         std::shared_ptr<QPointer<QWidget>> shownCard) -> QCoro::Task<> {
        if (!where) co_return;
        vn::kit::KitRouter::Builder builder = [values, shownCard](QWidget* parent) -> QWidget* {
          auto* dialog = new PexaAlertDialog(values, parent);
          *shownCard = dialog;
          return dialog;
        };
        QCoro::Task<QVariant> shown = vn::kit::showKitDialog(std::move(builder), where);
        co_await std::move(shown);
      }(context, std::move(options), card),
      u"[plugins_device_takeover_widget] [showAlert]"_s);
}

}  // namespace

// Reaches the bar while it lives; the push channel holds it.
class DeviceTakeoverWidget::ChannelListener final : public IChannelChangeListener {
 public:
  explicit ChannelListener(DeviceTakeoverWidget* bar) : _bar(bar) {}
  void onChannelOpen(const QString& clientId) override {
    if (_bar) _bar->onChannelOpen(clientId);
  }
  void onChannelRemove() override {
    if (_bar) _bar->onChannelRemove();
  }

 private:
  QPointer<DeviceTakeoverWidget> _bar;
};

DeviceTakeoverWidget::Hooks& DeviceTakeoverWidget::hooks() {
  static Hooks instance;
  return instance;
}

DeviceTakeoverWidget::DeviceTakeoverWidget(std::shared_ptr<VNHost> host, QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _listener(std::make_shared<ChannelListener>(this)) {
  setObjectName(u"DeviceTakeoverWidget"_s);
  setFixedHeight(kHeight);
  setAttribute(Qt::WA_StyledBackground, false);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(4);
  auto* person = new GlyphIcon({.icon = PexaIconData(kPersonGlyph), .size = 14, .color = QColor(Qt::white)}, this);
  person->setObjectName(u"takeoverPerson"_s);
  row->addWidget(person);
  _text = host_widget_parts::textLabel(u"takeoverText"_s, {}, 12, this);
  QPalette white = _text->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  _text->setPalette(white);
  row->addWidget(_text);
  const QPointer<DeviceTakeoverWidget> self(this);
  _menuButton = new host_widget_parts::GlyphButton(kArrowDownGlyph, 20, [self] { if (self) self->toggleMenu(); }, this);
  _menuButton->setObjectName(u"takeoverMenuButton"_s);
  _menuButton->setColor(QColor(Qt::white));
  row->addWidget(_menuButton);
  row->addStretch(1);
  _dropAll = new host_widget_parts::GlyphButton(kDropAllGlyph, 24, [self] { if (self) self->showDropAllDialog(); }, this);
  _dropAll->setObjectName(u"takeoverDropAll"_s);
  _dropAll->setColor(QColor(Qt::white));
  row->addWidget(_dropAll);
  _divider = new QWidget(this);
  _divider->setObjectName(u"takeoverDivider"_s);
  _divider->setFixedSize(1, 12);
  _divider->setAutoFillBackground(true);
  QPalette line = _divider->palette();
  line.setColor(QPalette::Window, QColor(255, 255, 255, 128));
  _divider->setPalette(line);
  row->addWidget(_divider);
  _takeover = new host_widget_parts::GlyphButton(kTakeoverGlyph, 24, [self] { if (self) self->showTakeoverDialog(); }, this);
  _takeover->setObjectName(u"takeoverTakeover"_s);
  _takeover->setColor(QColor(Qt::white));
  row->addWidget(_takeover);

  _remoteId = _host ? _host->remoteId() : QString();
  _userCount = 0;
  if (auto* list = ProviderScope::maybeRead<DeviceListViewModel>()) {
    connect(list, &DeviceListViewModel::changed, this, &DeviceTakeoverWidget::dependenciesChanged);
  }
  rebuild();
  host_widget_parts::runDetached(reload(), u"[plugins_device_takeover_widget] [initState]"_s);
}

DeviceTakeoverWidget::~DeviceTakeoverWidget() {
  *_alive = false;
  listen(false);
  if (_menuOpen) PexaButtonPopMenuMgr::removeEntry();
}

QString DeviceTakeoverWidget::ownClientId() const {
  const auto& hook = hooks().clientId;
  if (hook) return hook();
  return VNAccountMgr::share().clientId().value_or(QString());
}

QString DeviceTakeoverWidget::ownUserId() const {
  const auto& hook = hooks().ownUserId;
  if (hook) return hook();
  return VNHost::localOwnerId();
}

void DeviceTakeoverWidget::listen(bool on) {
  if (on == _listening) return;
  _listening = on;
  std::shared_ptr<IChannelChangeListener> listener = on ? _listener : nullptr;
  const auto& hook = hooks().setChannelChangeListener;
  if (hook) {
    hook(std::move(listener));
    return;
  }
  VNWebSocketMgr::share().setChannelChangeListener(std::move(listener));
}

void DeviceTakeoverWidget::setHost(std::shared_ptr<VNHost> host) {
  if (!host) return;
  const QString remoteId = host->remoteId();
  _host = std::move(host);
  if (remoteId == _remoteId) return;
  _userCount = 0;
  _remoteId = remoteId;
  rebuild();
  if (_host->isConnected && _host->isOnline()) {
    host_widget_parts::runDetached(reload(), u"[plugins_device_takeover_widget] [didUpdateWidget]"_s);
  }
}

void DeviceTakeoverWidget::dependenciesChanged() {
  DeviceListViewModel* list = ProviderScope::maybeRead<DeviceListViewModel>();
  if (list == nullptr || !list->cableListRefreshNotice()) return;
  list->setCableListRefreshNotice(false);
  // The next host the panel hands in reloads the list, even the same one.
  _remoteId.clear();
}

QCoro::Task<> DeviceTakeoverWidget::reload() {
  const std::weak_ptr<bool> alive = _alive;
  std::shared_ptr<VNHost> host = _host;
  if (!host) co_return;
  const auto& hook = hooks().getRemotedUsers;
  QCoro::Task<Hooks::RemotedUsers> asking = hook ? hook(host) : ExtensionTakeoverOnVNHost::handleGetRemotedUserInfoApi(host);
  const Hooks::RemotedUsers answer = co_await std::move(asking);
  if (alive.expired()) co_return;
  QList<TakeOverRemotedUserData> users;
  QSet<QString> seen;
  for (const TakeOverRemotedUserData& user : answer.second.value_or(QList<TakeOverRemotedUserData>())) {
    const QString key = user.ccAccount + u"_"_s + user.clientId;
    if (seen.contains(key)) continue;
    seen.insert(key);
    users.append(user);
  }
  _users = users;
  if (users.isEmpty() && host->isConnected && answer.first) {
    host->isConnected = false;
    const auto& notify = hooks().notifyHome;
    if (notify) {
      notify();
    } else {
      HomeViewModel::share().notifyListeners();
    }
  }
  VnLogger::debug(u"[plugins_device_takeover_widget] [_getRemotedAllUserInfo] length="_s +
                  QString::number(users.size()));
  if (alive.expired()) co_return;
  controllerLabel(0);
  rebuild();
}

void DeviceTakeoverWidget::reloadLater(int delayMs) {
  const QPointer<DeviceTakeoverWidget> self(this);
  // Fired timers are dropped as new ones come; the bar's end cancels the rest.
  std::erase_if(_timers, [](const std::unique_ptr<vn::toolkit::Timer>& timer) { return !timer->isActive(); });
  _timers.push_back(vn::toolkit::singleShot(delayMs, [self] {
    if (!self) return;
    host_widget_parts::runDetached(self->reload(), u"[plugins_device_takeover_widget] [reloadLater]"_s);
  }));
}

void DeviceTakeoverWidget::onChannelOpen(const QString& clientId) {
  VnLogger::debug(u"[plugins_device_takeover_widget] [onChannelOpen] channel opened for client: "_s + clientId);
  reloadLater(kReloadAfterChangeMs);
}

void DeviceTakeoverWidget::onChannelRemove() {
  VnLogger::debug(u"[plugins_device_takeover_widget] [onChannelRemove] onChannelRemove"_s);
  reloadLater(kReloadAfterChangeMs);
}

QString DeviceTakeoverWidget::controllerLabel(int index) {
  if (_users && !_users->isEmpty() && index >= 0 && index < _users->size()) {
    _userCount = int(_users->size());
    updateMenuOffset();
    const TakeOverRemotedUserData& user = _users->at(index);
    const QString location = user.cn.isEmpty() ? getLocalizations(this).unknown() : user.cn;
    const QString name = decimal(user.ccUserid) == ownUserId() ? user.pcName : user.ccAccount;
    _label = name + u"("_s + location + u")"_s;
    return _label;
  }
  _label.clear();
  _userCount = 0;
  return _label;
}

void DeviceTakeoverWidget::updateMenuOffset() {
  if (width() <= 0 || _menuButton->width() <= 0 || !isVisible()) return;
  const QPoint barLeft = mapToGlobal(QPoint(0, 0));
  const QPoint buttonLeft = _menuButton->mapToGlobal(QPoint(0, 0));
  const double offset = (barLeft.x() + width()) - (buttonLeft.x() + _menuButton->width());
  if (offset == _menuOffset) return;
  _menuOffset = offset;
}

void DeviceTakeoverWidget::rebuild() {
  const AppLocalizations& texts = getLocalizations(this);
  QString text = texts.takeoverControling();
  if (_userCount != 0) text += u"("_s + QString::number(_userCount) + u")"_s;
  _text->setText(text);
  _menuButton->setVisible(_userCount >= 1);
  _menuButton->setFlipped(_menuOpen);
  const QString clientId = ownClientId();
  const bool actions =
      _userCount > 1 || (_userCount == 1 && _users && !_users->isEmpty() && _users->first().clientId != clientId);
  _dropAll->setVisible(actions);
  _divider->setVisible(actions);
  _takeover->setVisible(actions);
  _dropAll->setToolTip(texts.hangUpAll());
  _takeover->setToolTip(texts.takeoverDevice());
  update();
}

QList<PexaButtonPopMenuItem> DeviceTakeoverWidget::menuItems() {
  QList<PexaButtonPopMenuItem> items;
  if (!_users || _users->isEmpty()) {
    _userCount = 0;
    return items;
  }
  const AppLocalizations& texts = getLocalizations(this);
  items.append({.title = texts.controlTerminal()});
  const bool closable = _host && _host->isSupportExitSpecifyRemote();
  const QList<TakeOverRemotedUserData> users = *_users;
  for (int i = 0; i < users.size(); ++i) {
    PexaButtonPopMenuItem item;
    item.title = texts.takeoverDeviceManager();
    item.desc = controllerLabel(i);
    item.closable = closable;
    item.remoteId = users.at(i).remoteId;
    item.fastCode = users.at(i).fastCode;
    item.clientId = users.at(i).clientId;
    items.append(item);
  }
  controllerLabel(0);
  return items;
}

void DeviceTakeoverWidget::toggleMenu() {
  if (!_users || _users->isEmpty()) return;
  if (_menuOpen) {
    _menuOpen = false;
    PexaButtonPopMenuMgr::removeEntry();
    rebuild();
    return;
  }
  if (_menuOffset == 0) updateMenuOffset();
  const QPointer<DeviceTakeoverWidget> self(this);
  PexaButtonPopMenu::Callback callback = [self](const PexaButtonPopMenuItem& item, bool isClose) {
    if (!self) return;
    // Either tap closes the menu: its rows would not follow the list an end changes.
    self->_menuOpen = false;
    PexaButtonPopMenuMgr::removeEntry();
    self->rebuild();
    if (isClose) {
      host_widget_parts::runDetached(self->endController(item), u"[plugins_device_takeover_widget] [endController]"_s);
    }
  };
  const double menuWidth = width() > 0 ? width() : kMenuWidthWithoutBar;
  _menuOpen = true;
  PexaButtonPopMenuMgr::showMenu(std::move(callback), this, _menuOffset, menuItems(), _menuButton,
                                 [self] {
                                   if (!self) return;
                                   self->_menuOpen = false;
                                   self->rebuild();
                                 },
                                 menuWidth);
  rebuild();
}

QCoro::Task<> DeviceTakeoverWidget::endController(PexaButtonPopMenuItem item) {
  const std::weak_ptr<bool> alive = _alive;
  std::shared_ptr<VNHost> host = _host;
  if (!host) co_return;
  const auto& hook = hooks().interrupt;
  QCoro::Task<bool> request = hook ? hook(host, item.remoteId, item.fastCode, item.clientId)
                                   : ExtensionTakeoverOnVNHost::handleInterruptUserRemoteApi(host, item.remoteId,
                                                                                               item.fastCode, item.clientId);
  const bool ended = co_await std::move(request);
  const QString line = u" remoteId: "_s + item.remoteId + u", fastCode: "_s + item.fastCode + u", clientId: "_s +
                       item.clientId;
  if (ended) {
    VnLogger::info(u"[device_takeover_control_bar] [_sendInterruptUserRemoteReq] Interrupt success!"_s + line);
  } else {
    VnLogger::error(u"[device_takeover_control_bar] [_sendInterruptUserRemoteReq] Interrupt failed!"_s + line);
  }
  if (!alive.expired()) {
    if (ended && _users) {
      _users->removeIf([&item](const TakeOverRemotedUserData& user) {
        return user.remoteId == item.remoteId && user.clientId == item.clientId && user.fastCode == item.fastCode;
      });
      controllerLabel(0);
      rebuild();
      reloadLater(kReloadAfterEndMs);
    }
    if (!ended) {
      const QString text = getLocalizations(this).takeoverInterruptFailed();
      const auto& toast = hooks().showToast;
      if (toast) {
        toast(window(), text);
      } else {
        PexaToastOptions options;
        options.position = ToastPosition::center;
        options.rootOverlay = true;
        PexaToast::showToast(window(), text, options);
      }
    }
  }
  takeoverTrack(u"被控状态_断开指定远控"_s);
}

void DeviceTakeoverWidget::showDropAllDialog() {
  const AppLocalizations& texts = getLocalizations(this);
  const QPointer<DeviceTakeoverWidget> self(this);
  PexaAlertDialog::Options options;
  options.title = texts.hangUpAll();
  options.content = texts.hangUpAllDes();
  options.showCloseButton = true;
  options.cancelText = texts.cancel();
  options.sureText = texts.confirm();
  options.cancelCallback = [] {};
  options.sureCallback = [self] {
    if (!self) return;
    host_widget_parts::runDetached(self->sendTakeoverReq(true), u"[device_takeover_control_bar] [_sendTakeoverReq]"_s);
    takeoverTrack(u"断开所有"_s);
  };
  showAlert(window(), std::move(options));
}

void DeviceTakeoverWidget::showTakeoverDialog() {
  const AppLocalizations& texts = getLocalizations(this);
  const QPointer<DeviceTakeoverWidget> self(this);
  PexaAlertDialog::Options options;
  options.title = texts.takeoverDevice();
  options.content = texts.takeoverDeviceDes();
  options.tipText = texts.takeoverAttention();
  options.showCloseButton = true;
  options.closeCallback = [] { takeoverTrack(u"接管设备"_s, u"右上角关闭"_s); };
  options.cancelText = texts.takeoverAndAddBlacklist();
  options.sureText = texts.takeoverOnly();
  options.cancelCallback = [self] {
    if (!self) return;
    host_widget_parts::runDetached(self->takeOverRemoteControl(true), u"[device_takeover_control_bar] [takeover]"_s);
    takeoverTrack(u"拉黑并接管"_s);
  };
  options.sureCallback = [self] {
    if (!self) return;
    host_widget_parts::runDetached(self->takeOverRemoteControl(false), u"[device_takeover_control_bar] [takeover]"_s);
    takeoverTrack(u"接管设备"_s, u"仅接管"_s);
  };
  showAlert(window(), std::move(options));
}

QCoro::Task<> DeviceTakeoverWidget::takeOverRemoteControl(bool isNeedAddBlacklist) {
  const std::weak_ptr<bool> alive = _alive;
  std::shared_ptr<VNHost> host = _host;
  QPointer<QWidget> context(window());
  if (isNeedAddBlacklist && _users) {
    const QString own = ownUserId();
    QList<QString> ids;
    for (const TakeOverRemotedUserData& user : *_users) {
      const QString id = decimal(user.ccUserid);
      if (id != own && !ids.contains(id)) ids.append(id);
    }
    // Every block runs at once; the take-over waits for all of them.
    std::vector<QCoro::Task<bool>> blocks;
    for (const QString& id : ids) {
      const auto& hook = hooks().blockUser;
      blocks.push_back(hook ? hook(id) : VNRemoteBlacklistMgr::share().blockUser(id));
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      bool blocked = false;
      try {
        blocked = co_await std::move(blocks[i]);
      } catch (const std::exception&) {
        blocked = false;
      }
      if (!blocked) {
        VnLogger::error(u"[device_takeover_control_bar] [_sendBlockUserRequest] block user failed! userId="_s + ids.at(qsizetype(i)));
      }
    }
  }
  if (alive.expired()) co_return;
  QCoro::Task<> takingOver = sendTakeoverReq(false);
  co_await std::move(takingOver);
  if (!host || host->isSelfClient()) co_return;
  PluginItemModel item;
  item.type = PluginItemType::control;
  item.title = l10n().desktopCtrl();
  const auto& connect = hooks().pluginItemConnect;
  QCoro::Task<> opening = connect ? connect(context, host, item) : VnPluginConnectUtils::pluginItemConnect(context, host, item);
  co_await std::move(opening);
}

QCoro::Task<> DeviceTakeoverWidget::sendTakeoverReq(bool isTerminateAll) {
  std::shared_ptr<VNHost> host = _host;
  if (!host) co_return;
  TakeoverApiParams params = TakeoverApiParams::forHost(*host, isTerminateAll);
  params.clientId = ownClientId();
  if (params.remoteId.isEmpty() || params.fastcode.isEmpty()) {
    VnLogger::warning(u"[device_takeover_control_bar] [_sendTakeoverReq] takeover failed, remoteId or fastCode is empty"_s);
    co_return;
  }
  try {
    const auto& hook = hooks().takeover;
    QCoro::Task<bool> request = hook ? hook(params) : ExtensionTakeoverOnVNHost::handleTakeoverApi(params);
    const bool done = co_await std::move(request);
    if (done) {
      VnLogger::info(u"[device_takeover_control_bar] [_sendTakeoverReq] takeover success!"_s);
    } else {
      VnLogger::warning(u"[device_takeover_control_bar] [_sendTakeoverReq] takeover failed, maybe no remote connected"_s);
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[device_takeover_control_bar] [_sendTakeoverReq] takeover error: "_s + QString::fromUtf8(error.what()));
  }
}

void DeviceTakeoverWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 51));
}

void DeviceTakeoverWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  listen(true);
}

void DeviceTakeoverWidget::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  listen(false);
}

void DeviceTakeoverWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateMenuOffset();
}
