#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

#include "app_window_base_model.h"
#include "remote_desktop_info_model.h"
#include "ubw_badge_models.h"

inline constexpr int kCppVoiceTypeCount = 11;
inline constexpr int kUbwVoiceWindowTypeCount = 5;
inline constexpr int kKmStatusWindowTypeCount = 7;

// The start data of a voice alert on the controlled PC: which connection, the code that led to
// it and the step it shows.
class UbwBadgeVoiceWindowModel final : public AppWindowBaseModel {
 public:
  UbwBadgeVoiceWindowModel();

  qint64 index = 0;
  qint64 clientIdx = 0;
  CppVoiceType voiceType = CppVoiceType::support;
  UbwVoiceWindowType voiceWindowType = UbwVoiceWindowType::selfStart;

  // Lenient: texts empty, numbers and kinds 0 when missing, of another kind or out of range.
  static UbwBadgeVoiceWindowModel fromFullJson(const QCborMap& map);
  QCborMap toJsonFullMap() const override;
};

// The start data of a session's own request window (voice, and the permission window's status):
// the host's name and its session record.
class UbwBadgeSelfChatVoideWindowModel : public AppWindowBaseModel {
 public:
  UbwBadgeSelfChatVoideWindowModel();

  qint64 index = 0;
  qint64 clientIdx = 0;
  std::optional<QString> peerName;
  std::optional<RemoteDesktopInfoModel> remoteDesktopInfo;

  static UbwBadgeSelfChatVoideWindowModel fromFullJson(const QCborMap& map);
  QCborMap toJsonFullMap() const override;

  // The status the window shows; `wating` when the record names none.
  RemoteDesktopUbwKmStatusWindowType status() const;
  QString remoteId() const;
  std::optional<PluginType> pluginType() const;
};

namespace ubw_talk {

// A session record read leniently: texts as given, the feature and the status by their index
// (0 when not a number or out of range); every field unset for a value that is no map.
RemoteDesktopInfoModel remoteDesktopInfoOf(const QCborValue& value);
QCborMap remoteDesktopInfoMap(const RemoteDesktopInfoModel& info);

}  // namespace ubw_talk
