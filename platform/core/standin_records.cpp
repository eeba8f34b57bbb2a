#include "standin_records.h"

#include <QtCore/QJsonObject>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

// Reads width, height, colour and highDpi by position; missing fields become 0, so [1920, 1080,
// 32] gives highDpi 0. Each value keeps its low 16 bits.
DisplaySettingItem_ modeOf(const QJsonValue& value) {
  const QJsonArray fields = value.toArray();
  DisplaySettingItem_ item{};
  item.width = static_cast<uint16_t>(fields.at(0).toInteger());
  item.height = static_cast<uint16_t>(fields.at(1).toInteger());
  item.colour = static_cast<uint16_t>(fields.at(2).toInteger());
  item.highDpi = static_cast<uint16_t>(fields.at(3).toInteger());
  return item;
}

}  // namespace

StandinRecords& StandinRecords::instance() {
  static StandinRecords records;
  return records;
}

StandinRecords::~StandinRecords() {
  for (const void* list : std::as_const(_displayLists)) {
    auto* settings = static_cast<DisplaySettings_*>(const_cast<void*>(list));
    // The item array is reached through the list, so it has to be freed first.
    std::free(settings->items);
    std::free(settings);
  }
  for (const void* item : std::as_const(_displayItems)) {
    std::free(const_cast<void*>(item));
  }
}

DisplaySettings_* StandinRecords::makeDisplayList(const QJsonValue& modes) {
  if (!modes.isArray()) {
    return nullptr;
  }
  const QJsonArray list = modes.toArray();
  auto* settings = static_cast<DisplaySettings_*>(std::calloc(1, sizeof(DisplaySettings_)));
  settings->count = static_cast<uint32_t>(list.size());
  // The extra element keeps the request above zero bytes for an empty list and leaves a zeroed
  // item after the last mode.
  settings->items = static_cast<DisplaySettingItem_*>(
      std::calloc(static_cast<size_t>(list.size()) + 1, sizeof(DisplaySettingItem_)));
  for (qsizetype i = 0; i < list.size(); ++i) {
    settings->items[i] = modeOf(list.at(i));
  }
  std::lock_guard lock(_mutex);
  // Registered only once it is filled in; from here on the list counts as outstanding.
  _displayLists.insert(settings);
  return settings;
}

DisplaySettingItem_* StandinRecords::makeDisplayItem(const QJsonValue& mode) {
  if (!mode.isArray()) {
    return nullptr;
  }
  auto* item = static_cast<DisplaySettingItem_*>(std::calloc(1, sizeof(DisplaySettingItem_)));
  *item = modeOf(mode);
  std::lock_guard lock(_mutex);
  _displayItems.insert(item);
  return item;
}

// Removal from the set decides who may free. A null, unknown or already released pointer is not
// found, gives false and is never dereferenced.
bool StandinRecords::releaseDisplayList(DisplaySettings_* list) {
  {
    std::lock_guard lock(_mutex);
    if (!_displayLists.remove(list)) {
      return false;
    }
  }
  // Freed outside the lock, as the entry is gone and no second release can find it.
  std::free(list->items);
  std::free(list);
  return true;
}

bool StandinRecords::releaseDisplayItem(DisplaySettingItem_* item) {
  {
    std::lock_guard lock(_mutex);
    if (!_displayItems.remove(item)) {
      return false;
    }
  }
  std::free(item);
  return true;
}

int StandinRecords::outstandingDisplayRecords() const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(_displayLists.size() + _displayItems.size());
}

LUMO_RGBPALETTE_* StandinRecords::makePalette(uint8_t blue, uint8_t green, uint8_t red) {
  std::lock_guard lock(_mutex);
  // Each palette has its own allocation, so the pointer handed out stays valid when the container
  // grows.
  _palettes.push_back(std::make_unique<LUMO_RGBPALETTE_>(LUMO_RGBPALETTE_{blue, green, red}));
  return _palettes.back().get();
}

QJsonValue StandinRecords::describePalette(const LUMO_RGBPALETTE_* palette) const {
  if (palette == nullptr) {
    return QJsonValue::Null;
  }
  std::lock_guard lock(_mutex);
  for (const auto& kept : _palettes) {
    // Compares addresses before reading any field; a pointer not made here is reported as a plain
    // number instead of being followed.
    if (kept.get() == palette) {
      return QJsonObject{{u"blue"_s, palette->blue}, {u"green"_s, palette->green},
                         {u"red"_s, palette->red}};
    }
  }
  return QJsonValue(static_cast<qint64>(reinterpret_cast<quintptr>(palette)));
}

const void* StandinRecords::makeP2PServerInfo(const QStringList& texts) {
  std::lock_guard lock(_mutex);
  _p2pServers.push_back(std::make_unique<StandinP2PServerInfo>(StandinP2PServerInfo{texts}));
  return _p2pServers.back().get();
}

QJsonValue StandinRecords::describeP2PServerInfo(const void* record) const {
  if (record == nullptr) {
    return QJsonValue::Null;
  }
  std::lock_guard lock(_mutex);
  for (const auto& kept : _p2pServers) {
    // Same rule as for palettes: only a record found by address is read.
    if (kept.get() == record) {
      return QJsonObject{{u"p2pserver"_s, QJsonArray::fromStringList(kept->texts)}};
    }
  }
  return QJsonValue(static_cast<qint64>(reinterpret_cast<quintptr>(record)));
}

void* StandinRecords::makeTextProperty(const QByteArray& text) { return makeProperty(6, QString::fromUtf8(text)); }

// The tag selects the union member to fill: tag 6 takes a text, 7, 8 and 10 take a two-element
// list, and tags without a case of their own use the 64-bit integer.
void* StandinRecords::makeProperty(int32_t tag, const QJsonValue& value) {
  std::lock_guard lock(_mutex);
  auto record = std::make_unique<StandinProperty>();
  record->type = tag;
  // Clears the 64-bit member first, so a narrower one written below does not leave stray bytes
  // beside it.
  record->value.int64 = 0;
  const QJsonArray pair = value.toArray();
  switch (tag) {
    case 0: record->value.int32 = static_cast<int32_t>(value.toInteger()); break;
    case 1: record->value.uint32 = static_cast<uint32_t>(value.toInteger()); break;
    case 4: record->value.float32 = static_cast<float>(value.toDouble()); break;
    case 5: record->value.float64 = value.toDouble(); break;
    case 6:
      // The record holds only a pointer, so the bytes are kept here to outlive this call.
      _propertyTexts.push_back(value.toString().toUtf8());
      record->value.text = _propertyTexts.back().constData();
      break;
    case 7:
    case 8:
    case 10:
      // [3, 4] fills the pair with 3 and 4; a value that is not a list gives 0 and 0.
      record->value.pair[0] = static_cast<int32_t>(pair.at(0).toInteger());
      record->value.pair[1] = static_cast<int32_t>(pair.at(1).toInteger());
      break;
    default: record->value.int64 = value.toInteger(); break;
  }
  _properties.push_back(std::move(record));
  _outstandingProperties.insert(_properties.back().get());
  return _properties.back().get();
}

bool StandinRecords::releaseProperty(const void* record) {
  std::lock_guard lock(_mutex);
  // Only drops the record from the outstanding set; its memory stays, and a second release returns
  // false.
  return _outstandingProperties.remove(record);
}

int StandinRecords::outstandingProperties() const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(_outstandingProperties.size());
}

const char* StandinRecords::keepStatusText(const char* fn, const QByteArray& text) {
  std::lock_guard lock(_mutex);
  // There is one slot per function name, so a returned pointer holds only until the next call with
  // the same `fn`.
  QByteArray& slot = _statusTexts[QByteArray(fn)];
  slot = text;
  return slot.constData();
}

void StandinRecords::setPluginKind(uint32_t index, uint32_t kind) {
  std::lock_guard lock(_mutex);
  _pluginKinds.insert(index, kind);
}

int StandinRecords::pluginKind(uint32_t index) const {
  std::lock_guard lock(_mutex);
  const auto it = _pluginKinds.constFind(index);
  // An index that was never set gives -1, which keeps it apart from kind 0.
  return it == _pluginKinds.constEnd() ? -1 : static_cast<int>(*it);
}

}  // namespace vn::core_standin
