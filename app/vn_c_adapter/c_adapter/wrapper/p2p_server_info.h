#pragma once

#include <QtCore/QString>

#include <optional>

class VNCoreLinkConnectorInterface;
struct VN_P2PServerInfo_;

// A peer-to-peer server of a feature connection, as the connector describes it. The third, fifth
// and sixth texts are always left empty by the connector.
struct P2PServerInfo {
  QString serverAddress;
  QString ipv4Address;
  QString text3;
  QString ipv6Address;
  QString text5;
  QString text6;
};

// The core's record for `info`: null without a description; otherwise made from its first,
// second and fourth texts with empty texts in the other places.
VN_P2PServerInfo_* convertToVNP2PServerInfo(VNCoreLinkConnectorInterface& lib,
                                            const std::optional<P2PServerInfo>& info);
