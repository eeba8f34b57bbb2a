#include "rd_split_screen_data.h"

#include "rd_property_data.h"

RdSplitScreenData* RdSplitScreenRecords::get(int screenIndex) {
  for (auto& [index, data] : _records) {
    if (index == screenIndex) return &data;
  }
  return nullptr;
}

const RdSplitScreenData* RdSplitScreenRecords::get(int screenIndex) const {
  for (const auto& [index, data] : _records) {
    if (index == screenIndex) return &data;
  }
  return nullptr;
}

void RdSplitScreenRecords::set(const RdSplitScreenData& data, int screenIndex) {
  if (RdSplitScreenData* existing = get(screenIndex)) {
    *existing = data;
    return;
  }
  _records.append({screenIndex, data});
}

void RdSplitScreenRecords::remove(int screenIndex) {
  _records.removeIf([screenIndex](const std::pair<int, RdSplitScreenData>& entry) { return entry.first == screenIndex; });
}

RdSplitScreenData* RdSplitScreenRecords::byChannel(int channelId) {
  for (auto& [index, data] : _records) {
    if (data.channelId == channelId) return &data;
  }
  return nullptr;
}

std::optional<int> RdSplitScreenRecords::indexOfChannel(int channelId) const {
  for (const auto& [index, data] : _records) {
    if (data.channelId == channelId) return index;
  }
  return std::nullopt;
}

RdSplitScreenData* RdPropertyData::getSplitScreenData(int screenIndex) { return splitScreenData.get(screenIndex); }

void RdPropertyData::setSplitScreenData(const RdSplitScreenData& data, int screenIndex) {
  splitScreenData.set(data, screenIndex);
}

void RdPropertyData::addSplitScreenChannelId(int screenIndex, int channelId) {
  RdSplitScreenData data;
  data.channelId = channelId;
  splitScreenData.set(data, screenIndex);
}

void RdPropertyData::deleteSplitScreenData(int screenIndex) { splitScreenData.remove(screenIndex); }

void RdPropertyData::clearSplitScreenData() { splitScreenData.clear(); }

std::optional<int> RdPropertyData::getSplitScreenChannelId(int screenIndex) const {
  const RdSplitScreenData* data = splitScreenData.get(screenIndex);
  return data ? std::optional<int>(data->channelId) : std::nullopt;
}

RdSplitScreenData* RdPropertyData::getSplitScreenDataByChannelId(int channelId) {
  return splitScreenData.byChannel(channelId);
}

std::optional<int> RdPropertyData::getSplitScreenIndexByChannelId(int channelId) const {
  return splitScreenData.indexOfChannel(channelId);
}

void RdPropertyData::initSplitScreenEnableList(int count) {
  splitScreenEnableList.clear();
  for (int i = 0; i < count; ++i) splitScreenEnableList.append(i);
}

void RdPropertyData::setSplitScreenEnable(int screenIndex, bool on) {
  if (on) {
    if (!splitScreenEnableList.contains(screenIndex)) splitScreenEnableList.append(screenIndex);
  } else {
    splitScreenEnableList.removeOne(screenIndex);
  }
}

void RdPropertyData::clearSplitScreenEnableList() { splitScreenEnableList.clear(); }
