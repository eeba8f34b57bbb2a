#include "pexa_navigation_type.h"

using namespace Qt::StringLiterals;

QString pexaNavigationTypeKey(PexaNavigationType type) {
  switch (type) {
    case PexaNavigationType::pure: return u"pure"_s;
    case PexaNavigationType::rail: return u"rail"_s;
    case PexaNavigationType::drawer: return u"drawer"_s;
  }
  return u"drawer"_s;
}

PexaNavigationType pexaNavigationTypeFromKey(const QString& key) {
  if (key == u"pure"_s) return PexaNavigationType::pure;
  if (key == u"rail"_s) return PexaNavigationType::rail;
  return PexaNavigationType::drawer;
}
