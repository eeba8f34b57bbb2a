#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>

// A multipart form body: text fields and file parts, in the order they were added.
class PexaFormData final {
 public:
  struct File {
    QString field;
    QString filename;
    // "type/subtype" followed by its parameters ("; charset=utf-8").
    QString contentType = QStringLiteral("application/octet-stream");
    QByteArray bytes;
  };

  void addField(const QString& name, const QString& value) { _fields.append({name, value}); }
  void addFile(File file) { _files.append(std::move(file)); }

  const QList<std::pair<QString, QString>>& fields() const { return _fields; }
  const QList<File>& files() const { return _files; }

  // A map for logs: "user[name]" goes under {"user": {"name": ...}}; a file becomes
  // {"filename", "contentType", "length"} under its field name. File bytes are never included.
  static QCborMap toMap(const PexaFormData& formData);

 private:
  QList<std::pair<QString, QString>> _fields;
  QList<File> _files;
};
