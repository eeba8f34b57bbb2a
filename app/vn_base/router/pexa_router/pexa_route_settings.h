#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

// What a named push hands to the page builder: the route name and the caller's arguments (an
// invalid QVariant when none were given).
struct PexaRouteSettings {
  QString name;
  QVariant arguments;
};
