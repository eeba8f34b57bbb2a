#include "sentry_envelope.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// Low quality keeps a report small; it still shows which screen was open.
constexpr int kJpegQuality = 30;

QString isoTime(qint64 ms) {
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

QByteArray compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

QJsonObject widgetNode(const QWidget* widget) {
  QJsonObject node{{u"type"_s, QString::fromLatin1(widget->metaObject()->className())},
                   {u"x"_s, widget->x()},
                   {u"y"_s, widget->y()},
                   {u"width"_s, widget->width()},
                   {u"height"_s, widget->height()},
                   {u"visible"_s, widget->isVisible()}};
  QJsonArray children;
  const QList<QWidget*> childWidgets = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (const QWidget* child : childWidgets) {
    if (!child->isWindow()) children.append(widgetNode(child));
  }
  if (!children.isEmpty()) node.insert(u"children"_s, children);
  return node;
}

QList<QWidget*> shownWindows() {
  QList<QWidget*> windows;
  const QList<QWidget*> all = QApplication::topLevelWidgets();
  for (QWidget* widget : all) {
    if (widget->isVisible() && widget->isWindow() && widget->width() > 0 && widget->height() > 0) windows << widget;
  }
  return windows;
}

}  // namespace

QString SentryReport::newEventId() { return QUuid::createUuid().toString(QUuid::Id128); }

QJsonObject SentryReport::eventJson() const {
  QJsonObject exception{{u"type"_s, errorType}, {u"value"_s, errorText}};
  if (!stackTrace.isEmpty()) {
    QJsonArray frames;
    const QStringList lines = stackTrace.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) frames.append(QJsonObject{{u"function"_s, line.trimmed()}});
    exception.insert(u"stacktrace"_s, QJsonObject{{u"frames"_s, frames}});
  }
  QJsonObject event{{u"event_id"_s, eventId},
                    {u"timestamp"_s, isoTime(timestampMs)},
                    {u"platform"_s, u"native"_s},
                    {u"level"_s, level},
                    {u"release"_s, release},
                    {u"environment"_s, environment},
                    {u"exception"_s, QJsonObject{{u"values"_s, QJsonArray{exception}}}}};
  if (!breadcrumbs.isEmpty()) {
    QJsonArray values;
    for (const QJsonObject& crumb : breadcrumbs) values.append(crumb);
    event.insert(u"breadcrumbs"_s, QJsonObject{{u"values"_s, values}});
  }
  return event;
}

QByteArray SentryReport::envelope(const QString& dsnText) const {
  const QByteArray event = compact(eventJson());
  QByteArray out = compact({{u"event_id"_s, eventId}, {u"dsn"_s, dsnText}, {u"sent_at"_s, isoTime(timestampMs)}});
  auto item = [&out](QJsonObject header, const QByteArray& payload) {
    header.insert(u"length"_s, qint64(payload.size()));
    out += '\n' + compact(header) + '\n' + payload;
  };
  item({{u"type"_s, u"event"_s}}, event);
  if (!screenshotJpeg.isEmpty()) {
    item({{u"type"_s, u"attachment"_s}, {u"filename"_s, u"screenshot.jpg"_s}, {u"content_type"_s, u"image/jpeg"_s}},
         screenshotJpeg);
  }
  if (!viewHierarchyJson.isEmpty()) {
    item({{u"type"_s, u"attachment"_s},
          {u"filename"_s, u"view-hierarchy.json"_s},
          {u"content_type"_s, u"application/json"_s},
          {u"attachment_type"_s, u"event.view_hierarchy"_s}},
         viewHierarchyJson);
  }
  out += '\n';
  return out;
}

QByteArray sentryScreenshotJpeg() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return {};
  const QList<QWidget*> windows = shownWindows();
  if (windows.isEmpty()) return {};
  QWidget* window = QApplication::activeWindow();
  if (window == nullptr || !windows.contains(window)) window = windows.first();
  const QImage image = window->grab().toImage();
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "JPEG", kJpegQuality)) return {};
  return bytes;
}

QByteArray sentryViewHierarchyJson() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return {};
  QJsonArray windows;
  const QList<QWidget*> shown = shownWindows();
  for (const QWidget* window : shown) windows.append(widgetNode(window));
  if (windows.isEmpty()) return {};
  return compact({{u"rendering_system"_s, u"qt-widgets"_s}, {u"windows"_s, windows}});
}

std::optional<QList<SentryEnvelopeItem>> parseSentryEnvelope(const QByteArray& bytes, QJsonObject* envelopeHeader) {
  qsizetype position = bytes.indexOf('\n');
  if (position < 0) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument head = QJsonDocument::fromJson(bytes.first(position), &error);
  if (error.error != QJsonParseError::NoError || !head.isObject()) return std::nullopt;
  if (envelopeHeader != nullptr) *envelopeHeader = head.object();
  QList<SentryEnvelopeItem> items;
  ++position;
  while (position < bytes.size()) {
    const qsizetype end = bytes.indexOf('\n', position);
    const QByteArray headerLine = bytes.mid(position, end < 0 ? -1 : end - position);
    if (headerLine.trimmed().isEmpty()) {
      if (end < 0) break;
      position = end + 1;
      continue;
    }
    const QJsonDocument header = QJsonDocument::fromJson(headerLine, &error);
    if (error.error != QJsonParseError::NoError || !header.isObject() || end < 0) return std::nullopt;
    const QJsonValue length = header.object().value(u"length"_s);
    if (!length.isDouble() || length.toInteger() < 0) return std::nullopt;
    const qsizetype size = qsizetype(length.toInteger());
    if (end + 1 + size > bytes.size()) return std::nullopt;
    items.append({header.object(), bytes.mid(end + 1, size)});
    position = end + 1 + size;
    if (position < bytes.size() && bytes.at(position) == '\n') ++position;
  }
  return items;
}
