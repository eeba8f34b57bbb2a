#include "ini_file.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

bool isSectionLine(const QString& trimmed) {
  return trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

QString sectionName(const QString& trimmed) { return trimmed.mid(1, trimmed.size() - 2).trimmed(); }

bool hasLineBreak(const QString& text) {
  return text.contains(u'\n') || text.contains(u'\r');
}

}  // namespace

bool IniFile::load(const QString& path) {
  _path = path;
  _lines.clear();
  QFile file(path);
  if (!file.exists()) {
    return true;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    return false;
  }
  const QString text = QString::fromUtf8(file.readAll());
  _lines = text.split(u'\n');
  for (QString& line : _lines) {
    if (line.endsWith(u'\r')) {
      line.chop(1);
    }
  }
  if (!_lines.isEmpty() && _lines.last().isEmpty()) {
    _lines.removeLast();
  }
  return true;
}

qsizetype IniFile::find(const QString& section, const QString& key, qsizetype* sectionEnd) const {
  bool inSection = false;
  qsizetype found = -1;
  *sectionEnd = -1;
  for (qsizetype i = 0; i < _lines.size(); ++i) {
    const QString trimmed = _lines.at(i).trimmed();
    if (isSectionLine(trimmed)) {
      inSection = sectionName(trimmed).compare(section, Qt::CaseInsensitive) == 0;
      if (inSection) {
        *sectionEnd = i + 1;
      }
      continue;
    }
    if (!inSection) {
      continue;
    }
    if (!trimmed.isEmpty()) {
      *sectionEnd = i + 1;
    }
    const qsizetype equals = trimmed.indexOf(u'=');
    // "=value" is the empty key's line: per-account values use the account name as the key, and
    // without an account that name is empty.
    if (found < 0 && equals >= 0 && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#') &&
        trimmed.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
      found = i;
    }
  }
  return found;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
  qsizetype sectionEnd = -1;
  const qsizetype line = find(section, key, &sectionEnd);
  if (line < 0) {
    return std::nullopt;
  }
  const QString trimmed = _lines.at(line).trimmed();
  return trimmed.mid(trimmed.indexOf(u'=') + 1).trimmed();
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& value) {
  const bool blankKey = !key.isEmpty() && key.trimmed().isEmpty();
  if (section.trimmed().isEmpty() || blankKey || hasLineBreak(section) ||
      hasLineBreak(key) || hasLineBreak(value) || section.contains(u']') || key.contains(u'=')) {
    return false;
  }
  qsizetype sectionEnd = -1;
  const qsizetype line = find(section, key, &sectionEnd);
  if (line >= 0) {
    const QString trimmed = _lines.at(line).trimmed();
    _lines[line] = trimmed.left(trimmed.indexOf(u'=')).trimmed() + u'=' + value;
  } else if (sectionEnd >= 0) {
    _lines.insert(sectionEnd, key + u'=' + value);
  } else {
    _lines.append(u'[' + section + u']');
    _lines.append(key + u'=' + value);
  }
  return save();
}

bool IniFile::save() const {
  if (_path.isEmpty()) {
    return true;
  }
  QSaveFile file(_path);
  if (!file.open(QIODevice::WriteOnly)) {
    return false;
  }
  file.write(_lines.join(u'\n').toUtf8() + '\n');
  return file.commit();
}

}  // namespace vn::service_standin
