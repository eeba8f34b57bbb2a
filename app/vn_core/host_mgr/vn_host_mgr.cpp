#include "vn_host_mgr.h"

#include <cstdio>

#include "extension_detail_on_vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

VNHostMgr::ConsolePrinter& printerSlot() {
  static VNHostMgr::ConsolePrinter printer;
  return printer;
}

}  // namespace

VNHostMgr& VNHostMgr::share() {
  static VNHostMgr manager;
  return manager;
}

VNHostMgr::VNHostMgr()
    : _self(this, [](VNHostMgr*) {}), _selfHost(VNHost::fromRemotesJson(QCborMap())) {}

VNHostMgr::~VNHostMgr() = default;

void VNHostMgr::setConsolePrinter(ConsolePrinter printer) { printerSlot() = std::move(printer); }

void VNHostMgr::consolePrint(const QString& line) {
  if (const auto& printer = printerSlot()) {
    printer(line);
    return;
  }
  const QByteArray text = line.toUtf8() + '\n';
  std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
  std::fflush(stdout);
}

void VNHostMgr::adopt(const std::shared_ptr<VNHost>& host) {
  host->hostDataSource = std::weak_ptr<_IHostDataSource>(_self);
}

void VNHostMgr::clearData() {
  ++_clearCount;
  _keptList = false;
  _remoteTotal.reset();
  _loaded = false;
  _hostMap.clear();
  _groupMap.clear();
  _childGroupMap.clear();
  _childTagIds.clear();
  _tagIdsByRemoteId.reset();
  _recentMap.clear();
  _recentFastcodeMap.clear();
  _fastcodeMap.clear();
  _grantCount = 0;
  _grantRemote = 0;
  _grantTotalRemote = 0;
  _grantRemoteIds.clear();
}

QList<std::shared_ptr<VNHost>> VNHostMgr::remoteHosts() const { return _hostMap.values(); }

QList<std::shared_ptr<VNHost>> VNHostMgr::fastcodeHosts() const {
  QList<std::shared_ptr<VNHost>> hosts;
  for (const QString& key : _fastcodeMap.keys()) {
    if (!key.isEmpty()) hosts.append(_fastcodeMap.value(key));
  }
  return hosts;
}

QList<std::shared_ptr<VNHost>> VNHostMgr::recentHosts() const {
  QList<std::shared_ptr<VNHost>> hosts;
  for (const QString& key : _recentMap.keys()) {
    if (key.isEmpty()) continue;
    // The host map's object first, so a recent account host is always the current one.
    if (auto host = _hostMap.value(key)) {
      hosts.append(std::move(host));
    } else if (auto partner = _recentFastcodeMap.value(key)) {
      hosts.append(std::move(partner));
    }
  }
  return hosts;
}

std::optional<QList<std::shared_ptr<VNHostGroup>>> VNHostMgr::firstLvGroups() const {
  if (!_childGroupMap.contains(QLatin1String(kTopLevelKey))) return std::nullopt;
  return _childGroupMap.value(QLatin1String(kTopLevelKey));
}

std::shared_ptr<VNHostGroup> VNHostMgr::notGroupedGroup() const {
  return _groupMap.value(QLatin1String(VNHostGroup::kNotGroupedTagId));
}

std::shared_ptr<VNHostGroup> VNHostMgr::getGroup(const QString& tagId) const {
  return _groupMap.value(tagId);
}

std::optional<QList<std::shared_ptr<VNHostGroup>>> VNHostMgr::hostGroupGetChildGroups(
    const VNHostGroup& group) const {
  if (!_childGroupMap.contains(group.tagId)) return std::nullopt;
  return _childGroupMap.value(group.tagId);
}

std::shared_ptr<VNHost> VNHostMgr::hostGroupGetHost(const QString& remoteId) const {
  if (auto host = _hostMap.value(remoteId)) return host;
  // This PC while it is not bound to the account: the host list holds it under "-1".
  if (auto unbound = _hostMap.value(u"-1"_s); unbound && VNHost::localRemoteId() == remoteId) {
    return unbound;
  }
  return nullptr;
}

std::shared_ptr<VNHost> VNHostMgr::fastcodeGroupGetHost(const QString& key) const {
  return _fastcodeMap.value(key);
}

QList<std::shared_ptr<VNHost>> VNHostMgr::notGroupedGroupGetHosts() const {
  QList<std::shared_ptr<VNHost>> hosts;
  for (const QString& key : _hostMap.keys()) {
    auto host = _hostMap.value(key);
    if (host->tagIds().isEmpty()) hosts.append(std::move(host));
  }
  return hosts;
}

void VNHostMgr::addRemoteHost(const std::shared_ptr<VNHost>& host) {
  if (!host || host->remoteId().isEmpty()) return;
  _hostMap.insert(host->remoteId(), host);
  _notifyListenersRemotesChanged();
}

void VNHostMgr::deleteRemoteHost(const std::shared_ptr<VNHost>& host) {
  if (!host || host->remoteId().isEmpty()) return;
  _hostMap.remove(host->remoteId());
  _notifyListenersRemotesChanged();
}

void VNHostMgr::addFastcodeHost(const std::shared_ptr<VNHost>& host) {
  if (!host || host->remoteId().isEmpty()) return;
  adopt(host);
  _fastcodeMap.insert(host->remoteId(), host);
  _notifyListenersRemotesChanged();
}

void VNHostMgr::deleteFastcodeHost(const std::shared_ptr<VNHost>& host) {
  if (!host || host->remoteId().isEmpty()) return;
  _fastcodeMap.remove(host->remoteId());
  _notifyListenersRemotesChanged();
}

void VNHostMgr::updateState(const std::shared_ptr<VNHost>& host, const event::RemoteState& state) {
  if (!host || host->remoteId().isEmpty()) return;
  ExtensionDetailOnVNHost::updateState(host, state);
  _notifyListenersRemotesChanged();
}

std::optional<QList<std::shared_ptr<VNHostGroup>>> VNHostMgr::hostGetGroupList(
    const std::shared_ptr<VNHost>& host) const {
  if (!host) return std::nullopt;
  QString id = host->_remoteId.value_or(QString());
  if (id.isEmpty() && host->fcStateInfo) id = host->originFastcode();
  if (!_tagIdsByRemoteId) {
    QHash<QString, QStringList> index;
    for (const QString& tagId : _groupMap.keys()) {
      const auto group = _groupMap.value(tagId);
      if (!group->remoteIds) continue;
      for (const QString& member : *group->remoteIds) {
        QStringList& tags = index[member];
        if (tags.isEmpty() || tags.last() != tagId) tags.append(tagId);
      }
    }
    _tagIdsByRemoteId = std::move(index);
  }
  const QStringList tagIds = id.isEmpty() ? QStringList() : _tagIdsByRemoteId->value(id);
  QList<std::shared_ptr<VNHostGroup>> groups;
  groups.reserve(tagIds.size());
  for (const QString& tagId : tagIds) groups.append(_groupMap.value(tagId));
  host->groupTagIds = tagIds;
  if (groups.isEmpty()) return std::nullopt;
  return groups;
}

bool VNHostMgr::isGroupNameExist(const QString& name) const {
  for (const QString& tagId : _groupMap.keys()) {
    if (_groupMap.value(tagId)->name == name) return true;
  }
  return false;
}

void VNHostMgr::addRemoteTagid(const QString& remoteId, const QStringList& tagIds) {
  const auto host = _hostMap.value(remoteId);
  if (!host || tagIds.isEmpty()) return;
  for (const QString& tagId : tagIds) {
    if (!tagId.isEmpty()) host->addTagId(tagId);
  }
}
