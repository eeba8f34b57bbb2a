#pragma once

#include <QtCore/QString>

// The analytics page of a session window's tab strip and its close confirmation.
inline QString tabStripTrackPage() { return QStringLiteral("远程电脑桌面_标签栏"); }
