#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class QImage;

// The QR reader as the scanner sees it. Linked into the program, the reading library would be
// mapped and bound at every start, though a start reads no QR code; so the reader module
// (module/) links it and the app opens the module when it first reads a picture. The module uses
// Qt's core and picture types and nothing of the app.
struct QrReaderApi {
  // The texts of the QR codes (QR only) found in `picture`, in any pixel format; none for a
  // picture without one, and for a null picture.
  QStringList (*read)(const QImage& picture);
};

// The module's one entry point, a C function of this name returning const QrReaderApi*.
inline constexpr char kQrReaderEntryPoint[] = "vn_qr_reader";
// The module's base name (lib<name>.so beside the program).
inline constexpr char kQrReaderModuleName[] = "vn_qr_reader";

// The reader's table, its module loaded on the first call; none when the module is missing or
// cannot be loaded (qrReaderLoadError() says why), which the scanner takes as pictures without a
// code. Later calls give the same answer. Any thread.
const QrReaderApi* qrReaderApi();
QString qrReaderLoadError();

// Opens the module from the first of `paths` that holds one and gives its table; none, with
// `error` saying why, when none does. qrReaderApi() opens the usual places with it, once.
const QrReaderApi* openQrReaderModule(const QStringList& paths, QString* error);
