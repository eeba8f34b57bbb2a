#include "p2p_server_info.h"

#include "vn_core_link_connector_interface.h"

VN_P2PServerInfo_* convertToVNP2PServerInfo(VNCoreLinkConnectorInterface& lib,
                                            const std::optional<P2PServerInfo>& info) {
  if (!info) {
    return nullptr;
  }
  return lib.create_p2pserver_info(info->serverAddress, info->ipv4Address, QString(),
                                   info->ipv6Address, QString(), QString());
}
