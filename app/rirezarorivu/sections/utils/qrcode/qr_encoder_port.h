#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The QR encoder as the QR pictures see it. Linked into the program, the encoding library would
// be mapped and bound at every start, though a start draws no QR code; so the encoder module
// (module/) links it and the app opens the module when it first draws one. The module uses Qt's
// core types and nothing of the app.

// One code's modules, row by row from the top left, `width` to a row; a dark module is 1.
struct QrMatrix {
  int width = 0;
  QByteArray modules;
};

struct QrEncoderApi {
  // `text` at level L in the smallest version that holds it; width 0 for a text the encoder
  // refuses.
  QrMatrix (*encode)(const QByteArray& text);
};

// The module's one entry point, a C function of this name returning const QrEncoderApi*.
inline constexpr char kQrEncoderEntryPoint[] = "vn_qr_encoder";
// The module's base name (lib<name>.so beside the program).
inline constexpr char kQrEncoderModuleName[] = "vn_qr_encoder";

// The encoder's table, its module loaded on the first call; none when the module is missing or
// cannot be loaded (qrEncoderLoadError() says why), which the QR pictures take as a text that
// cannot be drawn. Later calls give the same answer. Any thread.
const QrEncoderApi* qrEncoderApi();
QString qrEncoderLoadError();

// Opens the module from the first of `paths` that holds one and gives its table; none, with
// `error` saying why, when none does. qrEncoderApi() opens the usual places with it, once.
const QrEncoderApi* openQrEncoderModule(const QStringList& paths, QString* error);
