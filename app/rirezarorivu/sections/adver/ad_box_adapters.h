#pragma once

#include <QtCore/QHashFunctions>

#include "box_record_codec.h"

// How the two ad boxes keep the ad records: a field count, then each field's number and its value
// in the store's tagged encoding (nested records through their own adapters). A field that is not
// present keeps the record's starting value.
#define VN_AD_RECORD_ADAPTER(Name, Id)                                  \
  class Name final : public BoxTypeAdapter {                            \
   public:                                                              \
    static constexpr int kTypeId = Id;                                  \
    int typeId() const override { return kTypeId; }                     \
    QMetaType valueType() const override;                               \
    QVariant read(BoxBinaryReader& reader) const override;              \
    void write(BoxBinaryWriter& writer, const QVariant& value) const override; \
    bool operator==(const Name&) const { return true; }                 \
  };                                                                    \
  inline size_t qHash(const Name&, size_t seed = 0) { return ::qHash(Id, seed); }

VN_AD_RECORD_ADAPTER(CampaignAdapter, 0)
VN_AD_RECORD_ADAPTER(AdvertisementPositionAdapter, 1)
VN_AD_RECORD_ADAPTER(AdvertisementAdapter, 2)
VN_AD_RECORD_ADAPTER(RuleAdapter, 3)
VN_AD_RECORD_ADAPTER(MediaAdapter, 4)
VN_AD_RECORD_ADAPTER(AdvertisementCacheAdapter, 10)

#undef VN_AD_RECORD_ADAPTER

// Registers the campaign box's adapters (0 to 4), unless done, in the order campaign, position,
// ad, media, rule.
void registerCampaignAdapters(BoxTypeRegistry& registry);
// Registers the counter box's adapter (10), unless done.
void registerCounterAdapters(BoxTypeRegistry& registry);
