#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include "login_state.h"
#include "setup_anchor.h"

class AppLocalizations;
class VNAccountMgr;

// One entry of the settings navigation: its icon-font glyph, its title in the current language,
// its page, whether it has a page of its own (the lock entry is an action) and whether it is listed.
struct SetupNavigationModel {
  int icon = 0;
  std::function<QString(const AppLocalizations&)> title;
  SetupNavigationHandlerType type = SetupNavigationHandlerType::thisHost;
  bool hasContent = true;
  bool isShow = true;

  bool operator==(const SetupNavigationModel& other) const {
    return type == other.type && isShow == other.isShow && icon == other.icon && hasContent == other.hasContent;
  }
};

// The settings page's navigation: the entries in their fixed order, which are listed, and the
// selected page. One per settings page, made by it and released with it. It learns the sign-in
// state only from the account manager's callbacks (starting from logout): the account, assistant
// and MCP entries are listed exactly while signed in. UI thread only.
class SetupNavigationViewModel final : public QObject {
  Q_OBJECT

 public:
  // Registers with `accounts` (weakly) when given; `international` names the assistant entry for
  // the overseas edition.
  explicit SetupNavigationViewModel(VNAccountMgr* accounts, bool international = false, QObject* parent = nullptr);
  ~SetupNavigationViewModel() override;

  // The listed entries, in order.
  QList<SetupNavigationModel> navigations() const;
  // Every entry, listed or not.
  const QList<SetupNavigationModel>& allNavigations() const { return _entries; }
  // Replaces the entries and notifies; ignored when disposed or equal.
  void setNavigations(QList<SetupNavigationModel> entries);
  // The listed entries that have a page of their own.
  QList<SetupNavigationHandlerType> navigationViews() const;
  // The selected page when it is listed and has a page; none leaves the content area empty.
  std::optional<SetupNavigationHandlerType> selectedNavWidget() const;

  SetupNavigationHandlerType selectedHandlerType() const { return _selected; }
  // Stores and notifies; ignored when disposed or unchanged.
  void setSelectedHandlerType(SetupNavigationHandlerType type);

  void accountMgrStateModify(LoginState state);
  void dispose();
  bool disposed() const { return _disposed; }

  // The horizontal padding of a page: 8 px, none for the account and desktop pages.
  static int contentPadding(SetupNavigationHandlerType type);

 Q_SIGNALS:
  void changed();

 private:
  class Relay;

  QList<SetupNavigationModel> _entries;
  SetupNavigationHandlerType _selected = SetupNavigationHandlerType::thisHost;
  LoginState _lastState = LoginState::logout;
  bool _disposed = false;
  VNAccountMgr* _accounts = nullptr;
  std::shared_ptr<Relay> _relay;
};
