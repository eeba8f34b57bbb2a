#include "environment_collector.h"

using namespace Qt::Literals::StringLiterals;

EnvironmentCollector::EnvironmentCollector()
    : _text(u"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Config>\n"_s) {}

void EnvironmentCollector::setValue(const QString& name, const QString& value) {
  if (_closed) return;
  _text += u"   <"_s + name + u'>' + _escapeXml(value) + u"</"_s + name + u">\n"_s;
}

QString EnvironmentCollector::getInfo() {
  if (!_closed) {
    _text += u"</Config>\n"_s;
    _closed = true;
  }
  return _text;
}

QString EnvironmentCollector::_escapeXml(const QString& value) {
  QString escaped = value;
  escaped.replace(u'&', u"&amp;"_s);
  escaped.replace(u'<', u"&lt;"_s);
  escaped.replace(u'>', u"&gt;"_s);
  escaped.replace(u'"', u"&quot;"_s);
  escaped.replace(u'\'', u"&apos;"_s);
  return escaped;
}
