#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

#include <qcoro/qcorotask.h>

// The main window's handler of "upload_log_zip" {"days", "uploadParams"}: packs and uploads,
// answers the upload data's map or null. `appVersion` (version and build number) names the
// archives unless the start-up installed its own reader.
void registerUploadLogZipHandler(const QString& appVersion = {});

// The handler itself: "days" read as an integer (3 when missing or not a number),
// "uploadParams" as a map (none otherwise).
QCoro::Task<QCborValue> answerUploadLogZip(QCborMap request);
