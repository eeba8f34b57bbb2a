#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

// Pieces of the session record lines: "<local time>|key:value|key:value...".
namespace vn::upload_log {

// The record time of now (the program's time source), local, yyyy/MM/dd:HH:mm:ss.
QString recordTime();

// Every "|"-separated field that starts with `key` + ":" gets `value`.
QString replaceFieldValue(const QString& text, const QString& key, const QString& value);
// The text without its fields that start with `key` + ":" (each with its separator).
QString removeField(const QString& text, const QString& key);
// Whether a field of `key` is in the text: "|key:" inside it, or "key:" at its start.
bool hasField(const QString& text, const QString& key);
// The text with its first field (the old time) replaced by recordTime().
QString restamp(const QString& text);

// A stored text completed with new fields: `stored` keeps the stored text's time (what goes back
// into the storage), `line` carries the time of now (what is sent).
struct CompletedRecord {
  QString stored;
  QString line;
};
CompletedRecord completeRecord(const QString& storedText, const QString& newFields,
                               const QString& connectionKind);

// A JSON member as an integer: doubles truncated, 0 when missing or not a number.
qint64 jsonInt(const QJsonObject& object, const QString& key);

// One counter of a transfer window: the traffic since the last counter in KiB and its rate over
// `elapsedSeconds` (0 under one second), truncated; `last` is the window's new last counter. A
// counter that went down (a new connection) gives nothing and keeps the last counter, so the
// next window measures from a sane base.
struct FlowStep {
  qint64 rate = 0;
  double trafficKiB = 0;
  qint64 last = 0;
};
FlowStep flowStep(qint64 counter, qint64 last, double elapsedSeconds);

// The three highest distinct samples, ascending, padded with zeros: "[0,3,5]"; empty for none.
QString peakText(const QList<qint64>& samples);
// The codec's name by index: "", "vp8", "vp9", "h264", "saddc", "h265", "av1"; "" outside.
QString codecName(qint64 index);
// The record's name of a desktop mode member name: intellect "work", game "game", realColor
// "truecolor", speed "speed", quality "hd"; "" for another name.
QString desktopModeText(const QString& memberName);

}  // namespace vn::upload_log
