#pragma once

// A host cache, a hardware list and an accounts folder of the test's making, and a provider over
// them that counts the loads it starts.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "device_search_model.h"
#include "search_hardware_source.h"
#include "search_provider.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_path_provider.h"
#include "wakeup_device_item.h"
#include "qstring_print.h"

namespace search_test {

using namespace Qt::Literals::StringLiterals;

struct HostEntry {
  HostEntry(QString id, QString name, bool online = true, QString os = u"windows"_s, QString fastcode = {})
      : id(std::move(id)), name(std::move(name)), online(online), os(std::move(os)), fastcode(std::move(fastcode)) {}
  HostEntry& withIp(QString value) { ip = std::move(value); return *this; }
  HostEntry& withMac(QString value) { mac = std::move(value); return *this; }
  HostEntry& withNote(QString value) { description = std::move(value); return *this; }

  QString id;
  QString name;
  bool online;
  QString os;
  QString fastcode;
  QString ip;
  QString mac;
  QString description;
};

inline QCborMap hostJson(const HostEntry& h) {
  QCborMap state{{u"state"_s, h.online}, {u"osname"_s, QCborMap{{u"platform"_s, h.os}, {u"desktop"_s, true}}}};
  if (!h.fastcode.isEmpty()) state.insert(u"fastcode"_s, h.fastcode);
  if (!h.ip.isEmpty()) state.insert(u"ip"_s, h.ip);
  QCborMap info{{u"name"_s, h.name}, {u"os"_s, h.os}};
  if (!h.description.isEmpty()) info.insert(u"description"_s, h.description);
  QCborMap host{{u"remote_id"_s, h.id}, {u"info"_s, info}, {u"state"_s, state}};
  if (!h.mac.isEmpty()) host.insert(u"mac"_s, h.mac);
  return host;
}

inline void setRemotes(VNHostMgr& mgr, const QList<HostEntry>& hosts) {
  QCborArray remotes;
  for (const HostEntry& h : hosts) remotes.append(hostJson(h));
  mgr._handleRemotes(QCborMap{{u"remotes"_s, remotes}, {u"total"_s, static_cast<qint64>(hosts.size())}});
}

// A partner-ID host of `fastcode`, online or not.
inline std::shared_ptr<VNHost> fastcodeHost(const QString& fastcode, bool online = false, const QString& os = {}) {
  QCborMap state{{u"state"_s, online}, {u"fastcode"_s, fastcode}};
  if (!os.isEmpty()) state.insert(u"osname"_s, QCborMap{{u"platform"_s, os}});
  return VNHost::toClassOfMap(fastcode, QCborMap{{u"state"_s, state}});
}

// Groups of the tree: {tag id, name, parent tag id ("" for the top level), tag type}.
struct GroupEntry {
  QString tagId;
  QString name;
  QString parentId;
  qint64 tagType = 0;
};

inline void setGroups(VNHostMgr& mgr, const QList<GroupEntry>& groups) {
  QCborArray tags;
  for (const GroupEntry& g : groups) {
    QCborMap tag{{u"tag_id"_s, g.tagId}, {u"name"_s, g.name}, {u"tag_type"_s, g.tagType}};
    if (!g.parentId.isEmpty()) tag.insert(u"parent_id"_s, g.parentId);
    tags.append(tag);
  }
  mgr._handleGroups(QCborMap{{u"tags"_s, tags}});
}

inline QStringList titlesOf(const QList<SearchHostModelPtr>& rows) {
  QStringList titles;
  for (const auto& row : rows) titles.append(row->title);
  return titles;
}

class FakeHardware final : public ISearchHardwareSource {
 public:
  std::optional<QList<std::shared_ptr<WakeupDeviceItem>>> wakeupDevices() const override { return devices; }
  QCoro::Task<bool> loadWakeupDevices() override {
    ++loads;
    co_return true;
  }
  void add(qint64 type, const QString& name, const QString& description, const QString& logo = {}) {
    QCborMap raw{{u"type"_s, type}, {u"device_id"_s, static_cast<qint64>(devices ? devices->size() + 1 : 1)}};
    if (!name.isEmpty()) raw.insert(u"name"_s, name);
    if (!description.isEmpty()) raw.insert(u"description"_s, description);
    raw.insert(u"logo_x150"_s, logo.isEmpty() ? u"https://img.test/%1.png"_s.arg(name) : logo);
    if (!devices) devices.emplace();
    devices->append(std::make_shared<WakeupDeviceItem>(WakeupDeviceItem::fromJson(raw)));
  }

  std::optional<QList<std::shared_ptr<WakeupDeviceItem>>> devices;
  int loads = 0;
};

class SearchTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    VnPathProvider::reset();
    PathRoots roots;
    roots.appDataRoaming = filePath(u"roaming"_s);
    roots.appSupport = filePath(u"support/app"_s);
    roots.installDir = filePath(u"install/bin"_s);
    VnPathProvider::init(roots);
    hardware = std::make_shared<FakeHardware>();
    makeProvider();
  }
  void TearDown() override {
    StoreIoQueue::share().waitForIdle();
    provider.reset();
    VnPathProvider::reset();
  }

  // The tab of the last page at a shown position (0 all ... 6 other).
  const TabModel& tab(int position) const { return provider->pageModels().first().tabs.at(position); }
  QList<SectionModelPtr> sections(int position) const { return tab(position).sections.value_or(QList<SectionModelPtr>{}); }
  // The one section of a tab that has a single kind of rows.
  SectionModelPtr only(int position) const {
    const auto list = sections(position);
    return list.size() == 1 ? list.first() : nullptr;
  }

  void makeProvider() {
    SearchProvider::Sources sources;
    sources.refreshHosts = [this] { ++refreshes; };
    sources.hardware = hardware;
    sources.accountName = [this] { return account; };
    provider = std::make_unique<SearchProvider>(mgr, std::move(sources));
    provider->setJumpToFsTabCallback([this] { ++jumps; });
    QObject::connect(provider.get(), &SearchProvider::changed, [this] { ++notifications; });
  }

  VNHostMgr mgr;
  std::shared_ptr<FakeHardware> hardware;
  QString account = u"alice"_s;
  int refreshes = 0;
  int jumps = 0;
  int notifications = 0;
  std::unique_ptr<SearchProvider> provider;
};

}  // namespace search_test
