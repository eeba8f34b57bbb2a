#pragma once

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

// QR pictures of the controlled side: rendering a text into a picture file that other windows and
// processes read, the place of the installation's QR pictures, and the framed QR card.
class QrcodeUtils final {
 public:
  QrcodeUtils() = delete;

  static constexpr int kImageSize = 640;

  // Writes the QR picture of `content` (level L, smallest version that holds it) as a 640 × 640
  // PNG at `imagePath`, through a temporary file in the same folder and a rename, so readers never
  // see half a picture. `imagePath` on success, "" on any failure (logged; no temporary file
  // stays).
  static QCoro::Task<QString> generateExtendScreenQrCodeImageFile(QString content, QString imagePath);

  // <root>/Pexa/Tarvel/image/<fileName>, the root being `qrCodeBmpFilePath` when given and not
  // empty, else the machine-wide program-data folder. The first answer for a file name is kept
  // for the life of the engine, whatever root a later call names. "" for an empty name.
  static QString getQrCodeImagePath(const QString& fileName,
                                    const std::optional<QString>& qrCodeBmpFilePath = std::nullopt);

  // The per-user root for QR pictures: the user application-support folder without its trailing
  // "Tarvel" and then "Pexa" components.
  static QCoro::Task<QString> getbuildQrCodeImagePathFromLocal();
  // The rule above applied to a given folder.
  static QString stripProductFolders(const QString& folder);

  // The QR card: `child` in a white framed card, greyed out while `masked`. Sizes in logical
  // pixels; `frameBorderColor` none: the theme's border colour.
  static QWidget* buildFrame(QWidget* context, double height, QWidget* child, bool masked,
                             double radius, double opacity, double padding, double width,
                             std::optional<QColor> frameBorderColor = std::nullopt,
                             double frameBorderWidth = 1);

  // The QR picture of `content` in memory (white background, black modules); null for a text
  // the encoder refuses, and when the encoder's module is missing (qr_encoder_port.h).
  static QImage renderQrImage(const QString& content, int size = kImageSize);

  // Forgets the path cache (tests).
  static void resetCacheForTest();
};
