#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

#include "group_item_model.h"
#include "host_order.h"
#include "vn_rc_config_keys.h"

class VNHostMgr;
class VNRcConfig;

// The group entries of the device page (recent, all devices with the account's groups, partner
// IDs), the entry chosen and the sub-group opened in it. Built from the host cache; rebuilt when
// the device-list binding setting changes or the service link comes up. `changed` tells the
// views.
class GroupViewModel final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kRecentLimit = 20;

  // The engine's instance over VNHostMgr::share(), listening to the configuration and to the
  // service link's status.
  static GroupViewModel& share();
  // Tests and tools build their own over their cache; it listens to nothing by itself.
  explicit GroupViewModel(VNHostMgr& hostMgr, QObject* parent = nullptr);
  ~GroupViewModel() override;

  const QList<GroupItemModel>& groupList() const { return _groupList; }
  const std::optional<GroupItemModel>& currentGroupItem() const { return _currentGroupItem; }
  std::optional<GroupItemModel>& currentGroupItemRef() { return _currentGroupItem; }
  void setCurrentGroupItem(std::optional<GroupItemModel> item) { _currentGroupItem = std::move(item); }
  const std::shared_ptr<VNHostGroup>& currentSubGroup() const { return _currentSubGroup; }

  void updateGroupList(QList<GroupItemModel> list);
  void updateCurrentSubGroup(std::shared_ptr<VNHostGroup> group);
  void getRootGroupListData();
  QList<std::shared_ptr<VNHostGroup>> getAllGroupListData();
  std::optional<GroupItemModel> getRootGroupItemByType(std::optional<GroupItemType> type) const;
  void updateHostDetail(const std::shared_ptr<VNHost>& host);

  void callbackVNRcConfigChange(VNRcConfig& config, VNRcConfigKeys key);
  void callbackRpcVNRcConfigChange(VNRcConfigKeys key, const QVariantMap& map);
  void handleConfigChange(VNRcConfigKeys key, const std::optional<QVariantMap>& map = std::nullopt);
  void callbackVNRPCStateNotify(int status, const QVariantList& message);
  void handleState(int status, const QVariantList& message);

  // Registers this object with the configuration model and the service link, held weakly.
  void listenToConfigAndService(VNRcConfig& config);

 Q_SIGNALS:
  void changed();

 private:
  struct Listeners;

  VNHostMgr& _hostMgr;
  QList<GroupItemModel> _groupList;
  std::optional<GroupItemModel> _currentGroupItem = GroupItemModel{};
  std::shared_ptr<VNHostGroup> _currentSubGroup;
  std::shared_ptr<Listeners> _listeners;
};
