#pragma once

#include <QtCore/QString>

class QWidget;

// The icons of quick apps: an online picture with the default icon in its place when it cannot be
// loaded, and the default icon itself.
namespace AppListIconMixin {

inline constexpr int kIconSize = 32;
inline constexpr auto kDefaultAppIcon = u"assets/images/app_icons/default_app.png";

// Square, covering its box; the default icon when `url` does not load.
QWidget* buildNetworkAppIcon(const QString& url, QWidget* parent, int size = kIconSize);
QWidget* buildDefaultAppIcon(QWidget* parent, int size = kIconSize);
// The picture of an asset path (the placeholder apps), the default icon when it does not load.
QWidget* buildAssetAppIcon(const QString& path, QWidget* parent, int size = kIconSize);

}  // namespace AppListIconMixin
