#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

class QDBusVariant;

namespace vn::platform {

enum class Brightness { light, dark };

// The desktop's light or dark preference. Qt 6.4 has no colour-scheme API, so this reads the
// desktop portal's "color-scheme" (namespace org.freedesktop.appearance; 1 is dark, anything else
// light) over the session bus and follows its SettingChanged signal. Until the portal answered,
// and where there is none, the application palette decides (a dark window colour is dark).
// Used on the thread that created it.
class PlatformBrightness final : public QObject {
  Q_OBJECT
  Q_MOC_INCLUDE(<QtDBus/QDBusVariant>)

 public:
  // The process's reader on the session bus, created at first use.
  static PlatformBrightness& share();

  // `busAddress`: a bus to read from instead of the session bus (tests run a private one).
  explicit PlatformBrightness(const QString& busAddress = {}, QObject* parent = nullptr);
  ~PlatformBrightness() override;

  Brightness brightness() const;
  // Whether the portal has answered (a read or a change) since the start.
  bool portalAnswered() const { return _portalValue.has_value(); }

 Q_SIGNALS:
  // The value brightness() gives has changed.
  void brightnessChanged(vn::platform::Brightness brightness);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private Q_SLOTS:
  void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

 private:
  void takePortalValue(unsigned int colorScheme);
  void notifyIfChanged(Brightness before);

  struct Bus;
  std::unique_ptr<Bus> _bus;
  std::optional<unsigned int> _portalValue;
  Brightness _paletteBrightness = Brightness::light;

  Q_DISABLE_COPY_MOVE(PlatformBrightness)
};

}  // namespace vn::platform
