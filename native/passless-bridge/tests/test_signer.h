#pragma once

#include <QtCore/QString>

namespace passless_bridge::test {

// A throw-away code-signing authority for tests: a CA certificate (written as the trust anchors)
// and a code-signing certificate under it that makes detached CMS signatures.
class TestSigner final {
 public:
  TestSigner();
  ~TestSigner();
  TestSigner(const TestSigner&) = delete;
  TestSigner& operator=(const TestSigner&) = delete;

  // Writes the CA certificate as PEM to `path`.
  bool writeAnchors(const QString& path) const;
  // Writes "<file>.p7s", a detached signature over the file's current bytes.
  bool sign(const QString& file) const;

 private:
  struct Keys;
  Keys* _keys;
};

}  // namespace passless_bridge::test
