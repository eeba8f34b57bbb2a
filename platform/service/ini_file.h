#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace vn::service_standin {

// A sectioned configuration file ("[section]" lines, then "key=value" lines). Section and key
// names are compared without regard to case; values are texts. Lines the file already has
// (comments included) are kept as they are; a write changes the value in place or adds the entry
// at the end of its section. Every write is saved at once when the file has a path.
class IniFile final {
 public:
  // Reads `path`; a missing file is an empty configuration. False when it exists but cannot be
  // read.
  bool load(const QString& path);

  std::optional<QString> value(const QString& section, const QString& key) const;
  // False (nothing written) for names or values that would break the file's lines: line breaks,
  // or "]" in a section, "=" in a key, an empty section, a key of blanks. The empty key is a key
  // of its own, kept as "=value".
  bool setValue(const QString& section, const QString& key, const QString& value);

  const QString& path() const { return _path; }

 private:
  // The index of the entry's line, or -1; `sectionEnd` gets the index after the section's last
  // line (-1 when the section is missing).
  qsizetype find(const QString& section, const QString& key, qsizetype* sectionEnd) const;
  bool save() const;

  QString _path;
  QStringList _lines;
};

}  // namespace vn::service_standin
