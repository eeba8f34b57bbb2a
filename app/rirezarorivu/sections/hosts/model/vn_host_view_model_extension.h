#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

#include "app_list_mixin.h"
#include "system_type.h"

class VNHost;

// The questions every host view asks of a host, answered from the record alone: no request, no
// cache change, no notification.
namespace VNHostViewModelExtension {
inline constexpr qint64 kFileFlashVersionBit = 0x8000;

bool supportControl(const VNHost& host);
bool supportFile(const VNHost& host);
QString showFastcode(const VNHost& host);
// A glyph of the icon font "PexaIcon".
int osIconData(const VNHost& host);
bool isSupportFileFlash(const VNHost& host);
bool _isSupportFileFlashForVersion(const VNHost& host);
bool canSetFileFlash(const VNHost& host);
bool isFileFlashHost(const VNHost& host);
bool isSystemType(const VNHost& host, SystemType type);

// Where isFileFlashHost reads the signed-in account's flash-transfer host; the account side
// installs it, and without one no host is the target.
using FileFlashRemoteIdSource = std::function<std::optional<QString>()>;
void setFileFlashRemoteIdSource(FileFlashRemoteIdSource source);
}  // namespace VNHostViewModelExtension
