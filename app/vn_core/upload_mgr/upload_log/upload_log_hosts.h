#pragma once

#include <QtCore/QString>

namespace vn::upload_log {

// A host of the collection endpoints: `overridden` when set, else the installation setting
// [upload_log] `settingKey`, else the default back-end host.
QString collectionAuthority(const QString& overridden, const QString& settingKey);

// The override slots of the two collection hosts.
QString hostOverride(int slot);
void setHostOverride(int slot, const QString& authority);
inline constexpr int kRecordHostSlot = 0;
inline constexpr int kFileTransferHostSlot = 1;

}  // namespace vn::upload_log
