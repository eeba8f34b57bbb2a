#pragma once

#include <QtCore/QString>

// How the account's contacts are shown where others may look at the screen.
class AccountUtils final {
 public:
  AccountUtils() = delete;

  // The first 3 characters, "****", then everything from the 8th; shorter than 7 stays as is.
  static QString maskPhoneNumber(const QString& text);
  // The characters from the 4th up to the at sign become "*"; unchanged when the at sign stands
  // before the 5th character or is missing.
  static QString maskEmail(const QString& text);
};
