#include "personal_credit_request_queue.h"

std::optional<PersonalCreditQueuedRequest> PersonalCreditRequestQueue::peek() const {
  if (_entries.isEmpty()) return std::nullopt;
  return _entries.first();
}

bool PersonalCreditRequestQueue::enqueue(const PersonalCreditQueuedRequest& entry) {
  for (const PersonalCreditQueuedRequest& queued : _entries) {
    if (queued.id() == entry.id()) return false;
  }
  _entries.append(entry);
  Q_EMIT changed();
  return true;
}

bool PersonalCreditRequestQueue::remove(const QString& id) {
  for (qsizetype i = 0; i < _entries.size(); ++i) {
    if (_entries.at(i).id() != id) continue;
    _entries.removeAt(i);
    Q_EMIT changed();
    return true;
  }
  return false;
}

void PersonalCreditRequestQueue::clear() {
  if (_entries.isEmpty()) return;
  _entries.clear();
  Q_EMIT changed();
}
