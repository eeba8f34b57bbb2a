/*
 * Routes each preference call to one of two backends with the same operations: window messages or
 * direct access. The choice is made anew per call, so a messenger installed later takes effect
 * from the next call on.
 */
#include "safe_shared_preferences_utils.h"

#include "i_main_window_messenger.h"
#include "shared_preferences_message_utils.h"
#include "shared_preferences_utils.h"

namespace {

bool inSubWindow() {
  // The null test comes first, as isSubWindow can only be asked of an installed messenger.
  const IMainWindowMessenger* messenger = SharedPreferencesMessageUtils::messenger();
  return messenger != nullptr && messenger->isSubWindow();
}

}  // namespace

QCoro::Task<QVariant> SafeSharedPreferencesUtils::getData(QString key, QVariant defaultValue) {
  if (inSubWindow()) {
    co_return co_await SharedPreferencesMessageUtils::getData(std::move(key),
                                                              std::move(defaultValue));
  }
  co_return co_await SharedPreferencesUtils::getData(std::move(key), std::move(defaultValue));
}

QCoro::Task<> SafeSharedPreferencesUtils::setData(QString key, QVariant value) {
  // KeyValueBox answers reads from memory, so a sub-window's change has to reach the main window's
  // box to be seen by later reads there.
  if (inSubWindow()) {
    co_await SharedPreferencesMessageUtils::setData(std::move(key), std::move(value));
  } else {
    co_await SharedPreferencesUtils::setData(std::move(key), std::move(value));
  }
}

QCoro::Task<> SafeSharedPreferencesUtils::deleteData(QString key) {
  if (inSubWindow()) {
    co_await SharedPreferencesMessageUtils::deleteData(std::move(key));
  } else {
    co_await SharedPreferencesUtils::deleteData(std::move(key));
  }
}
