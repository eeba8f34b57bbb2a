#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "personal_credit_request.h"
#include "personal_credit_request_queue.h"

class PersonalCreditReviewController;

// Presents the queued requests for review one at a time, while the app is in the foreground.
class PersonalCreditIncomingCoordinator final {
 public:
  using ControllerFactory = std::function<std::shared_ptr<PersonalCreditReviewController>(
      const PersonalCreditQueuedRequest& entry, std::function<void(const PersonalCreditQueuedRequest&)> onFinished)>;
  using Presenter = std::function<void(std::shared_ptr<PersonalCreditReviewController> controller)>;
  // Nothing (an empty optional) counts as foreground.
  using ForegroundProvider = std::function<std::optional<bool>()>;
  using EntryFinished = std::function<void(const PersonalCreditQueuedRequest& entry)>;

  explicit PersonalCreditIncomingCoordinator(ControllerFactory factory = {});
  PersonalCreditIncomingCoordinator(const PersonalCreditIncomingCoordinator&) = delete;
  PersonalCreditIncomingCoordinator& operator=(const PersonalCreditIncomingCoordinator&) = delete;

  static PersonalCreditIncomingCoordinator& share();

  void setPresenter(Presenter presenter) { _presenter = std::move(presenter); }
  void setForegroundProvider(ForegroundProvider provider) { _isForegroundProvider = std::move(provider); }
  void setOnEntryFinished(EntryFinished callback) { _onEntryFinished = std::move(callback); }

  PersonalCreditRequestQueue& queue() { return _queue; }
  bool isPresenting() const { return _presenting; }
  std::shared_ptr<PersonalCreditReviewController> currentController() const { return _current; }

  void resumePresentation();
  // A review ended: its entry leaves the queue and the next one is presented.
  void finishEntry(const PersonalCreditQueuedRequest& entry);
  // Forgets what is queued and closes the review on show.
  void reset();
  void _tryPresent();
  bool _isForeground() const;

 private:
  static std::shared_ptr<PersonalCreditReviewController> _defaultControllerFactory(
      const PersonalCreditQueuedRequest& entry, std::function<void(const PersonalCreditQueuedRequest&)> onFinished);

  ControllerFactory _factory;
  PersonalCreditRequestQueue _queue;
  ForegroundProvider _isForegroundProvider;
  EntryFinished _onEntryFinished;
  Presenter _presenter;
  bool _presenting = false;
  std::shared_ptr<PersonalCreditReviewController> _current;
};
