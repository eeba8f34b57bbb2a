#include "personal_credit_incoming_coordinator.h"

#include <utility>

#include "personal_credit_review_controller.h"

PersonalCreditIncomingCoordinator::PersonalCreditIncomingCoordinator(ControllerFactory factory)
    : _factory(factory ? std::move(factory) : ControllerFactory(&_defaultControllerFactory)) {}

PersonalCreditIncomingCoordinator& PersonalCreditIncomingCoordinator::share() {
  static PersonalCreditIncomingCoordinator coordinator;
  return coordinator;
}

std::shared_ptr<PersonalCreditReviewController> PersonalCreditIncomingCoordinator::_defaultControllerFactory(
    const PersonalCreditQueuedRequest& entry, std::function<void(const PersonalCreditQueuedRequest&)> onFinished) {
  return std::make_shared<PersonalCreditReviewController>(entry, std::move(onFinished));
}

bool PersonalCreditIncomingCoordinator::_isForeground() const {
  if (!_isForegroundProvider) return true;
  return _isForegroundProvider().value_or(true);
}

void PersonalCreditIncomingCoordinator::_tryPresent() {
  if (_presenting) return;
  if (!_isForeground() || !_presenter) return;
  const std::optional<PersonalCreditQueuedRequest> entry = _queue.peek();
  if (!entry) return;
  _presenting = true;
  const EntryFinished finished = _onEntryFinished;
  _current = _factory(*entry, [finished](const PersonalCreditQueuedRequest& done) {
    if (finished) finished(done);
  });
  _presenter(_current);
}

void PersonalCreditIncomingCoordinator::resumePresentation() {
  if (_isForeground()) _tryPresent();
}

void PersonalCreditIncomingCoordinator::reset() {
  _presenting = false;
  _queue.clear();
  const std::shared_ptr<PersonalCreditReviewController> current = std::exchange(_current, nullptr);
  if (current) current->close();
}

void PersonalCreditIncomingCoordinator::finishEntry(const PersonalCreditQueuedRequest& entry) {
  _queue.remove(entry.id());
  if (_current && _current->entry().id() == entry.id()) {
    const std::shared_ptr<PersonalCreditReviewController> done = std::exchange(_current, nullptr);
    _presenting = false;
    done->close();
  }
  resumePresentation();
}
