#include "module_name.h"

#include "argument_error.h"

using namespace Qt::Literals::StringLiterals;

QString wireName(ModuleName module) {
  switch (module) {
    case ModuleName::remoteTemplate:
      return u"remote-template"_s;
    case ModuleName::littlez:
      return u"littlez"_s;
    case ModuleName::common:
      break;
  }
  return u"common"_s;
}

ModuleName fromWireName(const QString& text) {
  for (const ModuleName module : {ModuleName::common, ModuleName::remoteTemplate, ModuleName::littlez}) {
    if (wireName(module) == text) {
      return module;
    }
  }
  throw ArgumentError(u"module"_s, u"Unsupported module name"_s, text);
}

QString toString(ModuleName module) {
  switch (module) {
    case ModuleName::remoteTemplate:
      return u"ModuleName.remoteTemplate"_s;
    case ModuleName::littlez:
      return u"ModuleName.littlez"_s;
    case ModuleName::common:
      break;
  }
  return u"ModuleName.common"_s;
}
