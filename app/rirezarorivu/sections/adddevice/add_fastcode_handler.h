#pragma once

#include <functional>

#include "home_history_services.h"

// The add-device pages' handler of a partner ID, installed as AddFastcodeHandler at start.
class AddDeviceFastcodeHandler final : public AddFastcodeHandler {
 public:
  QCoro::Task<RequestStatus> handleAddFastCode(QWidget* context, FsModel model) override;

  // The whole add: request, toasts, local list, host store and, with `navigateToList`, the jump
  // to the device list's partner-ID group. `onResult` hears every status, `onSuccess` a success.
  static QCoro::Task<RequestStatus> handle(QWidget* context, FsModel model, bool navigateToList,
                                           std::function<void(RequestStatus)> onResult = {},
                                           std::function<void()> onSuccess = {});
};
