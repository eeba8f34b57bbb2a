#include "config_text_conversions.h"

using namespace Qt::Literals::StringLiterals;

QString value(AppUpdateMethod method) {
  switch (method) {
    case AppUpdateMethod::auto_:
      return u"0"_s;
    case AppUpdateMethod::no:
      return u"-1"_s;
    case AppUpdateMethod::remind:
      break;
  }
  return u"1"_s;
}

AppUpdateMethod toAppUpdateMethod(const QString& text) {
  if (text == u"0"_s) {
    return AppUpdateMethod::auto_;
  }
  if (text == u"-1"_s) {
    return AppUpdateMethod::no;
  }
  return AppUpdateMethod::remind;
}

bool valueBool(const QString& text) { return text == u"1"_s; }
