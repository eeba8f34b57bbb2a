/*
 * Collects the method names told to the "floating_ball" tap, in a list guarded by one mutex.
 * Linking is enough, since kAttached calls attach() during static initialisation. The list is
 * emptied at both install and uninstall, so calls() must be read in between.
 */
#include "floating_ball_standin.h"

#include <QtCore/QJsonObject>

#include <mutex>

#include "native_tap.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::floating_ball {
namespace {

struct TestParts {
  std::mutex mutex;
  QStringList calls;
};

TestParts& parts() {
  static TestParts instance;
  return instance;
}

void cleared() {
  std::lock_guard lock(parts().mutex);
  parts().calls.clear();
}

void record(const QJsonObject& line) {
  std::lock_guard lock(parts().mutex);
  parts().calls << line.value(u"method"_s).toString();
}

const bool kAttached = [] {
  attach();
  return true;
}();

}  // namespace

void attach() { vn::plugins::setNativeTap(u"floating_ball"_s, {&record, {}, &cleared, &cleared}); }

QStringList calls() {
  std::lock_guard lock(parts().mutex);
  return parts().calls;
}

}  // namespace vn::plugins::floating_ball
