/*
 * Holds one process-wide text behind a mutex; readers get a copy made under the lock, never a
 * reference.
 */
#include "image/app_user_agent.h"

#include <mutex>

namespace {

std::mutex& guard() {
  static std::mutex mutex;
  return mutex;
}

QString& stored() {
  static QString text;
  return text;
}

}  // namespace

QString AppUserAgent::text() {
  std::lock_guard lock(guard());
  return stored();
}

void AppUserAgent::setText(const QString& text) {
  std::lock_guard lock(guard());
  stored() = text;
}
