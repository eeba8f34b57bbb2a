// The catalogue of smart hardware the app can add: GET "vornic/get.logo" logs its "Content-Range"
// header and answers a "smartplug" category with the seven known models, a model the app does
// not know and a "SmartPlug" category of another case, in the object form. The pictures come from
// GET "hardware/pictures/{model}.svg". The control command "catalog.set" switches the answer:
// {"form":"object"|"array"|"empty"} or {"body": any JSON} (scripted as it stands).

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace smart_device_catalog_detail {

struct Catalog {
  QString form = u"object"_s;
  QJsonValue body = QJsonValue(QJsonValue::Undefined);  // undefined: the form answers
};

const QList<std::pair<QString, QString>>& models() {
  static const QList<std::pair<QString, QString>> list{
      {u"H3Pro BLE"_s, u"4"_s}, {u"J7"_s, u"4"_s}, {u"H6"_s, u"6"_s}, {u"J5Pro"_s, u"4"_s},
      {u"H4 BLE"_s, u"4"_s},    {u"J9"_s, u"4"_s}, {u"J9Pro"_s, u"4"_s}, {u"X9 Unknown"_s, u"4"_s}};
  return list;
}

QString pictureUrl(const StandinRouteCall& call, const QString& model) {
  QString file = model;
  file.replace(u' ', u'-');
  return u"https://"_s + call.host + u":"_s + QString::number(call.ports.value(call.host)) + u"/hardware/pictures/"_s +
         file + u".svg"_s;
}

QJsonValue answerData(const Catalog& catalog, const StandinRouteCall& call) {
  if (catalog.form == u"empty"_s) return QJsonArray();
  if (catalog.form == u"array"_s) {
    QJsonArray entries;
    for (const auto& [model, type] : models()) {
      entries.append(QJsonObject{{u"modelName"_s, model}, {u"url"_s, pictureUrl(call, model)}, {u"name"_s, model},
                                 {u"type"_s, type}});
    }
    return QJsonArray{QJsonObject{{u"dataType"_s, u"smartplug"_s}, {u"name"_s, u"Smart sockets"_s}, {u"model"_s, entries}},
                      QJsonObject{{u"dataType"_s, u"SmartPlug"_s}, {u"name"_s, u"Other case"_s},
                                  {u"model"_s, QJsonArray{entries.first()}}}};
  }
  QJsonObject entries;
  for (const auto& [model, type] : models()) {
    entries.insert(model, QJsonObject{{u"url"_s, pictureUrl(call, model)}, {u"name"_s, model}, {u"type"_s, type}});
  }
  return QJsonObject{{u"smartplug"_s, QJsonObject{{u"name"_s, u"Smart sockets"_s}, {u"model"_s, entries}}},
                     {u"SmartPlug"_s, QJsonObject{{u"name"_s, u"Other case"_s},
                                                  {u"model"_s, QJsonObject{{u"J7"_s, entries.value(u"J7"_s)}}}}}};
}

// A plain picture of ours: a rounded socket with the model's name on it.
QByteArray picture(const QString& model) {
  QString text = model.toHtmlEscaped();
  return (u"<svg xmlns='http://www.w3.org/2000/svg' width='174' height='80' viewBox='0 0 174 80'>"
          u"<rect x='47' y='4' width='80' height='72' rx='14' fill='#F2F4F7' stroke='#C9CED6' stroke-width='2'/>"
          u"<circle cx='72' cy='34' r='5' fill='#8A94A6'/><circle cx='102' cy='34' r='5' fill='#8A94A6'/>"
          u"<text x='87' y='64' font-family='sans-serif' font-size='12' text-anchor='middle' fill='#4A5568'>"_s +
          text + u"</text></svg>"_s)
      .toUtf8();
}

}  // namespace smart_device_catalog_detail

void registerSmartDeviceCatalogRoutes(StandinRoutes& routes) {
  using namespace smart_device_catalog_detail;
  auto catalog = std::make_shared<Catalog>();
  routes.add(u"GET"_s, u"/vornic/get.logo"_s, [catalog](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    call.log.append({{u"route"_s, u"vornic/get.logo"_s}, {u"contentRange"_s, call.request.header(u"content-range"_s)}});
    if (!catalog->body.isUndefined()) return jsonAnswer(200, catalog->body);
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}, {u"data"_s, answerData(*catalog, call)}});
  });
  routes.add(u"GET"_s, u"/hardware/pictures/*"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    QString name = call.request.path.section(u'/', -1);
    name.chop(4);
    StandinAnswer answer;
    answer.headers.append({u"Content-Type"_s, u"image/svg+xml"_s});
    answer.body = picture(name.replace(u'-', u' '));
    return answer;
  });
  routes.addCommand(u"catalog.set"_s, [catalog](const QJsonObject& request, const QHash<QString, quint16>&) {
    if (request.contains(u"body"_s)) {
      catalog->body = request.value(u"body"_s);
      return QJsonObject{{u"ok"_s, true}};
    }
    const QString form = request.value(u"form"_s).toString();
    if (form != u"object"_s && form != u"array"_s && form != u"empty"_s) {
      return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"form must be object, array or empty"_s}};
    }
    catalog->form = form;
    catalog->body = QJsonValue(QJsonValue::Undefined);
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([catalog] { *catalog = Catalog(); });
}

}  // namespace vn::backend
