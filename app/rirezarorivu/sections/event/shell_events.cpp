/*
 * Gives fixed text, type name, dot and value name, for three of the shell's event enums.
 */
#include "shell_events.h"

using namespace Qt::Literals::StringLiterals;

QString toString(ExceptionEventType type) {
  switch (type) {
    case ExceptionEventType::networkFailure:
      return u"ExceptionEventType.networkFailure"_s;
    case ExceptionEventType::badCertificate:
      return u"ExceptionEventType.badCertificate"_s;
    case ExceptionEventType::none:
      break;
  }
  // Reached for none and for a value outside the enum, so every input gets text.
  return u"ExceptionEventType.none"_s;
}

QString toString(ExceptionDesc desc) {
  return desc == ExceptionDesc::networkNormal ? u"ExceptionDesc.networkNormal"_s
                                              : u"ExceptionDesc.ignoreCertificate"_s;
}

QString toString(WebLoginPageEventType) { return u"WebLoginPageEventType.disposeState"_s; }
