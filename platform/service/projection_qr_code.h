#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <chrono>
#include <optional>

namespace vn::service_standin {

// What the service does for refresh_projection_code: it asks for a new cast code and, some time
// later, writes the code's picture "ScreenQRCode.bmp" into its machine-wide data folder
// ($VN_PROGRAMDATA_DIR, else "/var/lib/vornic", then "Pexa/<product>/image"), where the client
// reads it. The picture appears whole (written beside, then renamed into place).
class ProjectionQrCode final {
 public:
  using Clock = std::chrono::steady_clock;

  // {"cmd":"qrcode", "delay_ms"?: number (from the call to the file, 0 by default),
  //  "product"?: text ("Tarvel" by default), "off"?: bool (write nothing)}
  void control(const QJsonObject& command);

  // A call came: the picture is due after the delay (a later call moves it on).
  void called(Clock::time_point now);
  // Milliseconds until the picture is due, -1 when none is waiting.
  int msUntilDue(Clock::time_point now) const;
  // Writes the picture when it is due; true when it was written.
  bool writeIfDue(Clock::time_point now);

  // Where the picture goes for the current settings.
  QString filePath() const;
  // The picture: a small black-and-white 24-bit bitmap.
  static QByteArray picture();

 private:
  std::chrono::milliseconds _delay{0};
  QString _product = QStringLiteral("Tarvel");
  bool _off = false;
  std::optional<Clock::time_point> _due;
};

}  // namespace vn::service_standin
