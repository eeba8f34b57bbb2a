#pragma once

#include <QtCore/QObject>

#include "l10n_locale.h"

// A locale that tells its listeners when it changes (by canonical language and country).
class LocaleNotifier final : public QObject {
  Q_OBJECT

 public:
  explicit LocaleNotifier(vn::l10n::Locale value, QObject* parent = nullptr)
      : QObject(parent), _value(std::move(value)) {}

  const vn::l10n::Locale& value() const { return _value; }
  void setValue(const vn::l10n::Locale& value) {
    // A locale read back from text may differ only in spelling; it is kept, but tells nobody.
    const bool same = _value == value;
    _value = value;
    if (!same) Q_EMIT changed();
  }

 Q_SIGNALS:
  void changed();

 private:
  vn::l10n::Locale _value;
};
