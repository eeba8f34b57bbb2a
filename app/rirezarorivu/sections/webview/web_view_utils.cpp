#include "web_view_utils.h"

#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

#include "web/web_view_controller.h"

using namespace Qt::Literals::StringLiterals;

namespace WebViewUtils {

QCoro::Task<std::optional<QString>> getCurrentHref(std::shared_ptr<WebViewController> controller) {
  if (!controller) co_return std::nullopt;
  std::optional<QString> href = co_await controller->evaluate(u"location.href"_s);
  co_return href;
}

std::optional<QString> urlQueryValue(const QString& url, const QString& key) {
  const QUrl parsed(url);
  if (!parsed.isValid()) return std::nullopt;
  const QUrlQuery query(parsed);
  if (query.hasQueryItem(key)) return query.queryItemValue(key, QUrl::FullyDecoded);
  const QString fragment = parsed.fragment(QUrl::FullyEncoded);
  const qsizetype at = fragment.indexOf(u'?');
  if (at < 0) return std::nullopt;
  const QUrlQuery inner(fragment.mid(at + 1));
  if (inner.hasQueryItem(key)) return inner.queryItemValue(key, QUrl::FullyDecoded);
  return std::nullopt;
}

QString getThemeValue(const QWidget* context) {
  if (context == nullptr) return u"light"_s;
  return context->palette().color(QPalette::Window).lightness() < 128 ? u"dark"_s : u"light"_s;
}

}  // namespace WebViewUtils
