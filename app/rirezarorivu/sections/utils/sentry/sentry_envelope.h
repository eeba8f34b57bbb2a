#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// What one report carries and its wire form (an envelope: a header line, then each item as a
// header line and its bytes).
struct SentryReport {
  QString eventId;  // 32 hexadecimal digits
  QString errorType;
  QString errorText;
  QString stackTrace;
  QString level = QStringLiteral("error");
  QString release;
  QString environment;
  qint64 timestampMs = 0;
  QList<QJsonObject> breadcrumbs;
  QByteArray screenshotJpeg;    // empty: none
  QByteArray viewHierarchyJson;  // empty: none

  static QString newEventId();
  QJsonObject eventJson() const;
  QByteArray envelope(const QString& dsnText) const;
};

// The engine's visible top-level windows as one low-quality JPEG, the active one when there is
// one; empty when no window is shown.
QByteArray sentryScreenshotJpeg();
// The widget trees of the visible top-level windows: class names, geometry and visibility only
// (no object names, no texts).
QByteArray sentryViewHierarchyJson();

// The items of an envelope, for readers of stored reports (the stand-in, tests): header and
// payload per item; none when the bytes are not an envelope.
struct SentryEnvelopeItem {
  QJsonObject header;
  QByteArray payload;
};
std::optional<QList<SentryEnvelopeItem>> parseSentryEnvelope(const QByteArray& bytes,
                                                             QJsonObject* envelopeHeader = nullptr);
