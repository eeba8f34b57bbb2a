#include "setup_navigation_view_model.h"

#include <algorithm>
#include <utility>

#include "account_mgr_listeners.h"
#include "app_localizations.h"
#include "vn_account_mgr.h"

using T = SetupNavigationHandlerType;

class SetupNavigationViewModel::Relay final : public IAccountMgrStateListener {
 public:
  explicit Relay(SetupNavigationViewModel* model) : _model(model) {}
  void accountMgrStateModify(LoginState state) override {
    if (_model != nullptr) _model->accountMgrStateModify(state);
  }
  void detach() { _model = nullptr; }

 private:
  SetupNavigationViewModel* _model;
};

namespace {

// The pages that exist only for a signed-in account.
bool signedInOnly(T type) { return type == T::account || type == T::assistant || type == T::setupMcp; }

}  // namespace

SetupNavigationViewModel::SetupNavigationViewModel(VNAccountMgr* accounts, bool international, QObject* parent)
    : QObject(parent), _accounts(accounts) {
  using L = const AppLocalizations&;
  _entries = {
      {58974, [](L l) { return l.selfClientInfo(); }, T::thisHost, true, true},
      {58970, [](L l) { return l.accountManage(); }, T::account, true, false},
      {59121, [](L l) { return l.general(); }, T::general, true, true},
      {58974, [](L l) { return l.desktopControl(); }, T::control, true, true},
      {58985, [](L l) { return l.safe(); }, T::safe, true, true},
      {59281, international ? std::function<QString(L)>([](L l) { return l.flashFile(); })
                            : std::function<QString(L)>([](L l) { return l.assistant(); }),
       T::assistant, true, false},
      {58960, [](L l) { return l.netWorkSetting(); }, T::network, true, true},
      {58975, [](L l) { return l.messageRemind(); }, T::message, true, true},
      {58977, [](L l) { return l.checkNewVersion(); }, T::upgrade, true, true},
      {58981, [](L l) { return l.lockApp(); }, T::lockApp, false, true},
  };
  if (_accounts != nullptr) {
    _relay = std::make_shared<Relay>(this);
    _accounts->addWeakListener(_relay);
  }
}

SetupNavigationViewModel::~SetupNavigationViewModel() { dispose(); }

QList<SetupNavigationModel> SetupNavigationViewModel::navigations() const {
  QList<SetupNavigationModel> listed;
  for (const SetupNavigationModel& entry : _entries) {
    if (entry.isShow) listed << entry;
  }
  return listed;
}

void SetupNavigationViewModel::setNavigations(QList<SetupNavigationModel> entries) {
  if (_disposed || entries == _entries) return;
  _entries = std::move(entries);
  Q_EMIT changed();
}

QList<T> SetupNavigationViewModel::navigationViews() const {
  QList<T> views;
  for (const SetupNavigationModel& entry : _entries) {
    if (entry.isShow && entry.hasContent) views << entry.type;
  }
  return views;
}

std::optional<T> SetupNavigationViewModel::selectedNavWidget() const {
  const QList<T> views = navigationViews();
  if (views.contains(_selected)) return _selected;
  return std::nullopt;
}

void SetupNavigationViewModel::setSelectedHandlerType(T type) {
  if (_disposed || type == _selected) return;
  _selected = type;
  Q_EMIT changed();
}

void SetupNavigationViewModel::accountMgrStateModify(LoginState state) {
  if (_disposed || state == _lastState) return;
  _lastState = state;
  const bool signedIn = state == LoginState::success;
  // Falls back without a notification of its own: the list change below notifies.
  if (!signedIn && signedInOnly(_selected)) _selected = T::thisHost;
  QList<SetupNavigationModel> entries = _entries;
  const bool differs = std::any_of(entries.cbegin(), entries.cend(), [signedIn](const SetupNavigationModel& entry) {
    return signedInOnly(entry.type) && entry.isShow != signedIn;
  });
  if (!differs) return;
  for (SetupNavigationModel& entry : entries) {
    if (signedInOnly(entry.type)) entry.isShow = signedIn;
  }
  setNavigations(std::move(entries));
}

void SetupNavigationViewModel::dispose() {
  if (_disposed) return;
  _disposed = true;
  if (_relay) {
    _relay->detach();
    if (_accounts != nullptr) _accounts->removeWeakListener(_relay);
    _relay.reset();
  }
}

int SetupNavigationViewModel::contentPadding(T type) {
  return type == T::account || type == T::control ? 0 : 8;
}
