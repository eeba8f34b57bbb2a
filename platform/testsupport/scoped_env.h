#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

namespace vn::test {

// Sets an environment variable (a null value unsets it) for one scope and puts back what was
// there before, so one test's folders never leak into the next.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : _name(name), _had(qEnvironmentVariableIsSet(name)), _old(qgetenv(name)) {
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }
  ~ScopedEnv() {
    if (_had) {
      qputenv(_name, _old);
    } else {
      qunsetenv(_name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* _name;
  bool _had;
  QByteArray _old;
};

}  // namespace vn::test
