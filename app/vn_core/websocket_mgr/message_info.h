#pragma once

#include <QtCore/QString>

// The record of one request sent on the push channel: its dispatch target.
struct MessageInfo {
  QString message;
};

inline const QString kControlOpenTarget = QStringLiteral("mq://channel-counter/ControlOpen");
inline const QString kControlCloseTarget = QStringLiteral("mq://channel-counter/ControlClose");
inline const QString kControlKeepAliveTarget = QStringLiteral("mq://channel-counter/ControlKeepAlive");
