#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

#include "personal_credit_request.h"

// The incoming requests waiting for review, oldest first. Listeners hear of every change.
class PersonalCreditRequestQueue final : public QObject {
  Q_OBJECT

 public:
  explicit PersonalCreditRequestQueue(QObject* parent = nullptr) : QObject(parent) {}

  std::optional<PersonalCreditQueuedRequest> peek() const;
  // Appends an entry; an entry with the id of a queued one replaces nothing and is dropped.
  bool enqueue(const PersonalCreditQueuedRequest& entry);
  // Removes the first entry with this id; false when there is none.
  bool remove(const QString& id);
  // Nothing happens, and nobody hears, when the queue is already empty.
  void clear();
  qsizetype size() const { return _entries.size(); }
  bool isEmpty() const { return _entries.isEmpty(); }

 Q_SIGNALS:
  void changed();

 private:
  QList<PersonalCreditQueuedRequest> _entries;
};
