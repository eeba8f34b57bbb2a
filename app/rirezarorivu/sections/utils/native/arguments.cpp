#include "arguments.h"

#include <QtCore/QCommandLineParser>

#include "vn_core_link_base_interface.h"

using namespace Qt::Literals::StringLiterals;

QString Arguments::toString() const {
  return u"--mod=fastcontrol --fastcode="_s + ExtensionEncryptOnString::encrypt(fastcode, true) +
         u" --control="_s + ExtensionEncryptOnString::encrypt(control, true);
}

std::optional<Arguments::Parsed> Arguments::parse(const QStringList& pieces) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  for (const QString& name : {u"mod"_s, u"admin"_s, u"fastcode"_s, u"control"_s, u"N"_s}) {
    parser.addOption(QCommandLineOption(QStringList{name}, QString(), name));
  }
  // The parser takes the first piece for the program's name.
  if (!parser.parse(QStringList{u"app"_s} + pieces)) return std::nullopt;
  Parsed parsed;
  parsed.raw = pieces;
  parsed.mod = parser.value(u"mod"_s);
  if (parser.isSet(u"fastcode"_s)) parsed.fastcode = parser.value(u"fastcode"_s);
  if (parser.isSet(u"control"_s)) parsed.control = parser.value(u"control"_s);
  return parsed;
}
