#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

#include "app_window_base_model.h"
#include "plugin_type.h"
#include "ubw_badge_models.h"

// The start data of a chat window: which end it serves, the host (controlling side) or the
// connection index (controlled side), its title and its first message.
class UbwBadgeChatWindowModel final : public AppWindowBaseModel {
 public:
  UbwBadgeChatWindowModel();

  std::optional<UbwChatWindowType> windowType;
  std::optional<bool> isFastCode;
  std::optional<QString> remoteId;
  std::optional<QString> title;
  std::optional<QString> fastCode;
  std::optional<PluginType> pluginType;
  qint64 index = 0;
  // The service-link client number of the engine that opened the window; carried only.
  qint64 clientIdx = 0;
  std::optional<UbwBadgeChatItemModel> chatItemModel;

  // Lenient: the two kinds by their index (0 when missing or no number), integers 0 when
  // missing, the optional values as given when of their kind, the first message from its map
  // (an empty item when the key is missing).
  static UbwBadgeChatWindowModel fromFullJson(const QCborMap& map);
  QCborMap toJsonFullMap() const override;
  // The title, else the fast code, else empty.
  QString displayTitle() const;
};
