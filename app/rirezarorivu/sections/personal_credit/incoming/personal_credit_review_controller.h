#pragma once

#include <QtCore/QObject>

#include <functional>

#include "personal_credit_request.h"

// What the review screen of one queued request works on. Closing it is final.
class PersonalCreditReviewController final : public QObject {
  Q_OBJECT

 public:
  using OnFinished = std::function<void(const PersonalCreditQueuedRequest& entry)>;

  PersonalCreditReviewController(PersonalCreditQueuedRequest entry, OnFinished onFinished, QObject* parent = nullptr);

  const PersonalCreditQueuedRequest& entry() const { return _entry; }
  bool isClosed() const { return _closed; }
  // The review ended: the owner of the queue hears of it (once; nothing once closed).
  void finish();
  // Does nothing once closed.
  void close();

 Q_SIGNALS:
  void changed();

 private:
  PersonalCreditQueuedRequest _entry;
  OnFinished _onFinished;
  bool _closed = false;
  bool _finished = false;
};
