#pragma once

#include <variant>

// Tells the user why binding this PC to the account failed; the home page, the access-password
// dialog and the security settings hand it the outcome of their binding attempt.
class ProcessDialog final {
 public:
  ProcessDialog() = delete;

  // The binding's outcome as the binding operation answers it: an error code, or its flag.
  // True: nothing. -2 (the PC is not online): the offline dialog. Any other code, or a false
  // flag: the toast `operateFail` on the root context, and the code is logged.
  static void showAddHostFailed(const std::variant<int, bool>& outcome);
};
