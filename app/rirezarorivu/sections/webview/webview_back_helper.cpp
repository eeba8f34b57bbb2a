#include "webview_back_helper.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include "web/web_view_controller.h"

using namespace Qt::Literals::StringLiterals;

namespace WebviewBackHelper {

QCoro::Task<bool> tryMyBenefitsToolPageBack(std::shared_ptr<WebViewController> controller) {
  if (!controller) co_return false;
  std::optional<QString> result;
  try {
    const QString reading = u"JSON.stringify({hash:location.hash||'',href:location.href||''})"_s;
    result = co_await controller->evaluate(reading);
  } catch (const std::exception&) {
    co_return false;
  }
  if (!result) co_return false;
  QString text = *result;
  // A result that is itself a JSON text once more.
  const QJsonDocument wrapped = QJsonDocument::fromJson(u"["_s.toUtf8() + text.toUtf8() + "]");
  if (wrapped.isArray() && wrapped.array().size() == 1 && wrapped.array().first().isString()) {
    text = wrapped.array().first().toString();
  }
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
  if (!document.isObject()) co_return false;
  const QString hash = document.object().value(u"hash"_s).toString();
  const QString href = document.object().value(u"href"_s).toString();
  QString view = hash.startsWith(u'#') ? hash.mid(1) : hash;
  const qsizetype mark = view.indexOf(u'?');
  if (mark >= 0) view = view.left(mark);
  const bool onTool = view == u"/my-benefits/tool"_s || view.startsWith(u"/my-benefits/tool/"_s) ||
                      href.contains(u"/my-benefits/tool"_s);
  if (!onTool) co_return false;
  QString query = hash.indexOf(u'?') >= 0 ? hash.mid(hash.indexOf(u'?')) : QString();
  if (query.isEmpty()) {
    const qsizetype sharp = href.indexOf(u'#');
    const QString part = sharp >= 0 ? href.mid(sharp) : href;
    const qsizetype at = part.indexOf(u'?');
    if (at >= 0) query = part.mid(at);
  }
  // The query comes from the page's own address; quotes and backslashes would end the script's text.
  query.replace(u'\\', u"%5C"_s).replace(u'\'', u"%27"_s);
  const QString script = u"location.hash='#/my-benefits/"_s + query + u"';"_s;
  co_await controller->runJavascript(script);
  co_return true;
}

}  // namespace WebviewBackHelper
