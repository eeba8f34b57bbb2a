#pragma once

#include <QtCore/QString>

#include <memory>

namespace vn::l10n::gen {

// ICU's "Hans-Hant" transliterator: tells whether a Simplified text reads differently in
// Traditional characters. A check only; the Traditional texts are written by hand.
class HantTransliterator final {
 public:
  HantTransliterator();
  ~HantTransliterator();

  // False when ICU has no such transliterator; the check must then fail rather than pass.
  bool isValid() const { return _impl != nullptr; }
  QString errorText() const { return _error; }
  QString toTraditional(const QString& simplified) const;

 private:
  // ICU's namespace is an alias, which cannot be declared ahead.
  struct Impl;
  std::unique_ptr<Impl> _impl;
  QString _error;

  Q_DISABLE_COPY_MOVE(HantTransliterator)
};

}  // namespace vn::l10n::gen
