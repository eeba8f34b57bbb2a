#include "hardware_ad_view_model.h"

namespace {
QString positionKey() { return QString::fromLatin1(HardwareAdViewModel::kPosition); }
}  // namespace

std::optional<AdvertisementInfo> HardwareAdViewModel::getCacheAdInfo() const {
  const auto found = _slots.constFind(positionKey());
  return found == _slots.constEnd() ? std::nullopt : found->info;
}

bool HardwareAdViewModel::isAdClosed() const {
  const auto found = _slots.constFind(positionKey());
  return found != _slots.constEnd() && found->closed;
}

HardwareAdViewModel::HardwareAdSlot& HardwareAdViewModel::_slot() { return _slots[positionKey()]; }

void HardwareAdViewModel::setCacheAdInfo(const AdvertisementInfo& info) {
  HardwareAdSlot& slot = _slot();
  if (slot.closed) return;
  if (slot.info && *slot.info == info) return;
  slot.info = info;
  Q_EMIT changed();
}

void HardwareAdViewModel::closeAd() {
  HardwareAdSlot& slot = _slot();
  slot.closed = true;
  slot.info.reset();
  Q_EMIT changed();
}

void HardwareAdViewModel::changeInit() {
  _slots.clear();
  Q_EMIT changed();
}
