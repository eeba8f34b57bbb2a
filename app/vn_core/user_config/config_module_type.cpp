#include "config_module_type.h"

using namespace Qt::Literals::StringLiterals;

QString name(ConfigModuleType type) {
  return type == ConfigModuleType::remote ? u"remote"_s : u"user"_s;
}

ConfigModuleType configModuleTypeFromName(const QString& text) {
  return text.compare(u"remote"_s, Qt::CaseInsensitive) == 0 ? ConfigModuleType::remote
                                                             : ConfigModuleType::user;
}

QString toString(ConfigModuleType type) { return u"ConfigModuleType."_s + name(type); }
