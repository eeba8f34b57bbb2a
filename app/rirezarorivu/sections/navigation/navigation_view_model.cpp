#include "navigation_view_model.h"

#include <QtCore/QObject>

#include "vn_logger.h"

using namespace Qt::StringLiterals;

QList<NavigationViewModel::Entry>& NavigationViewModel::entries() {
  static QList<Entry> list;
  return list;
}

void NavigationViewModel::addListener(IMainNavigationListener* listener) {
  if (listener == nullptr) return;
  auto* object = dynamic_cast<QObject*>(listener);
  if (object == nullptr) {
    VnLogger::warning(u"[navigation_view_model] [addListener] the listener is not a QObject and cannot be held weakly"_s);
    return;
  }
  for (const Entry& entry : entries()) {
    if (!entry.target.isNull() && entry.listener == listener) return;
  }
  entries().append(Entry{QPointer<QObject>(object), listener});
}

void NavigationViewModel::notifyListeners(DestinationHandlerType type) {
  QList<Entry>& list = entries();
  // Walk by index from the newest entry: a callback may register another page (appended behind
  // the walk) or destroy one (its QPointer clears, and it is dropped when the walk reaches it).
  for (qsizetype i = list.size() - 1; i >= 0; --i) {
    if (i >= list.size()) continue;
    if (list[i].target.isNull()) {
      list.removeAt(i);
      continue;
    }
    IMainNavigationListener* listener = list[i].listener;
    listener->callbackMainNavigatioChange(type);
  }
}

int NavigationViewModel::entryCountForTest() { return static_cast<int>(entries().size()); }

void NavigationViewModel::resetForTest() { entries().clear(); }
