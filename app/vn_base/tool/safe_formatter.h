#pragma once

#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include <memory>

#include "text_editing_value.h"
#include "text_pattern.h"

// Input filters that remove characters from every edit and put the caret back among the
// characters it stood after. While an input method is composing they leave the edit alone: the
// filter applies once the composition is committed. They never fail: an expression that does not
// compile leaves every edit as it is.
class SafeFormatter : public TextInputFormatter {
 public:
  ~SafeFormatter() override;

  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                    const TextEditingValue& newValue) const final;
  // The text with the unwanted characters removed.
  virtual QString filterText(const QString& text) const = 0;

  // Where the caret goes in `filtered` when it stood at `cursor` in `text`: after the kept
  // characters that stood before it. The cursor is clamped to the text first.
  static int calcCursorAfterFilter(const QString& text, const QString& filtered, int cursor);

 protected:
  explicit SafeFormatter(std::shared_ptr<const TextPattern> pattern);

  std::shared_ptr<const TextPattern> _pattern;
};

// Keeps each UTF-16 code unit in which the pattern finds a match and drops the others.
class SafeAllowFormatter final : public SafeFormatter {
 public:
  explicit SafeAllowFormatter(QRegularExpression pattern);
  explicit SafeAllowFormatter(std::shared_ptr<const TextPattern> pattern);

  QString filterText(const QString& text) const override;
};

// Drops each user-perceived character (extended grapheme cluster: an emoji with its modifiers and
// joiners is one) in which the pattern finds a match.
class SafeDenyFormatter final : public SafeFormatter {
 public:
  explicit SafeDenyFormatter(QRegularExpression pattern);
  explicit SafeDenyFormatter(std::shared_ptr<const TextPattern> pattern);

  QString filterText(const QString& text) const override;
};
