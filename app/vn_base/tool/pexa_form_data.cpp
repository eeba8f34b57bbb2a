#include "pexa_form_data.h"

#include <QtCore/QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

void insertNested(QCborMap& root, const QStringList& path, int index, const QCborValue& value) {
  const QString& key = path.at(index);
  if (index == path.size() - 1) {
    root.insert(key, value);
    return;
  }
  QCborValue inner = root.value(key);
  QCborMap innerMap = inner.isMap() ? inner.toMap() : QCborMap();
  insertNested(innerMap, path, index + 1, value);
  root.insert(key, innerMap);
}

}  // namespace

QCborMap PexaFormData::toMap(const PexaFormData& formData) {
  QCborMap result;
  for (const auto& [name, value] : formData._fields) {
    QString cleaned = name;
    cleaned.remove(u']');
    const QStringList parts = cleaned.split(u'[');
    insertNested(result, parts, 0, value);
  }
  for (const File& file : formData._files) {
    result.insert(file.field, QCborMap{{u"filename"_s, file.filename},
                                       {u"contentType"_s, file.contentType},
                                       {u"length"_s, static_cast<qint64>(file.bytes.size())}});
  }
  return result;
}
