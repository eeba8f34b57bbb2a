/*
 * Maps each status enumerator to its "Enum.member" text through one switch per enum. The texts are
 * written out by hand, so renaming or adding an enumerator means editing its case here too.
 */
#include "status_enums.h"

using namespace Qt::Literals::StringLiterals;

QString toString(NetworkHealth value) {
  switch (value) {
    case NetworkHealth::unknown: return u"NetworkHealth.unknown"_s;
    case NetworkHealth::online: return u"NetworkHealth.online"_s;
    case NetworkHealth::offline: return u"NetworkHealth.offline"_s;
  }
  // Reached only by a value outside the enumerators, for example from a cast; the result is a null
  // string. With no default label, compilers can warn about an enumerator without a case.
  return {};
}

QString toString(NetworkStatus value) {
  switch (value) {
    case NetworkStatus::checking: return u"NetworkStatus.checking"_s;
    case NetworkStatus::online: return u"NetworkStatus.online"_s;
    case NetworkStatus::offline: return u"NetworkStatus.offline"_s;
  }
  return {};
}

QString toString(ReconnectResult value) {
  switch (value) {
    case ReconnectResult::success: return u"ReconnectResult.success"_s;
    case ReconnectResult::failed: return u"ReconnectResult.failed"_s;
    case ReconnectResult::verifyFailed: return u"ReconnectResult.verifyFailed"_s;
  }
  return {};
}

QString toString(ManualRefreshResult value) {
  switch (value) {
    case ManualRefreshResult::success: return u"ManualRefreshResult.success"_s;
    case ManualRefreshResult::failure: return u"ManualRefreshResult.failure"_s;
    case ManualRefreshResult::rateLimited: return u"ManualRefreshResult.rateLimited"_s;
  }
  return {};
}
