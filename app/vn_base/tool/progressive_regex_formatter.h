#pragma once

#include <QtCore/QRegularExpression>

#include "text_editing_value.h"

// Keeps an edit only as far as it still fits the expression: a text that matches passes as it
// is; otherwise it is rebuilt from the start, each code unit staying when the text kept so far
// plus that unit still matches, and the caret goes after the kept units that stood before it.
// Meant for anchored expressions ("^[0-9]*$"), where a match means the whole text fits. An
// expression that does not compile leaves every edit as it is, like the other filters.
class ProgressiveRegexFormatter final : public TextInputFormatter {
 public:
  explicit ProgressiveRegexFormatter(QRegularExpression regExp);

  const QRegularExpression& regExp() const { return _regExp; }

  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                    const TextEditingValue& newValue) const override;

 private:
  QRegularExpression _regExp;
};
