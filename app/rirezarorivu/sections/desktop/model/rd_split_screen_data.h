#pragma once

#include <QtCore/QList>
#include <QtCore/QVariantMap>

#include <optional>
#include <utility>

#include "r_display_setting_item.h"

// One split-screen window of a session: its sub-display channel, whether the window said it is
// ready (events wait in `pendingEvents` until then) and the channel's display settings.
struct RdSplitScreenData {
  int channelId = 0;
  bool isReady = false;
  QList<QVariantMap> pendingEvents;
  QList<RDisplaySettingItem> displaySettingList;
  std::optional<RDisplaySettingItem> originDisplaySetting;
  RDisplaySettingItem currentDisplaySetting;
  RDisplaySettingType currentDisplaySettingType;
};

// The split-screen records by screen index, in the order they were added (screen 0 never has
// one). A record for a screen that has one replaces it in its place.
class RdSplitScreenRecords {
 public:
  RdSplitScreenData* get(int screenIndex);
  const RdSplitScreenData* get(int screenIndex) const;
  void set(const RdSplitScreenData& data, int screenIndex);
  void remove(int screenIndex);
  void clear() { _records.clear(); }
  bool isEmpty() const { return _records.isEmpty(); }
  qsizetype size() const { return _records.size(); }
  // The first record (in insertion order) of the channel, and its screen index.
  RdSplitScreenData* byChannel(int channelId);
  std::optional<int> indexOfChannel(int channelId) const;
  const QList<std::pair<int, RdSplitScreenData>>& entries() const { return _records; }

 private:
  QList<std::pair<int, RdSplitScreenData>> _records;
};
