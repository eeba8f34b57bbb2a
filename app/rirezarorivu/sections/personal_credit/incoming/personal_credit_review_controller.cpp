#include "personal_credit_review_controller.h"

#include <utility>

PersonalCreditReviewController::PersonalCreditReviewController(PersonalCreditQueuedRequest entry, OnFinished onFinished,
                                                               QObject* parent)
    : QObject(parent), _entry(std::move(entry)), _onFinished(std::move(onFinished)) {}

void PersonalCreditReviewController::finish() {
  if (_closed || _finished) return;
  _finished = true;
  if (_onFinished) _onFinished(_entry);
}

void PersonalCreditReviewController::close() {
  if (_closed) return;
  _closed = true;
  Q_EMIT changed();
}
