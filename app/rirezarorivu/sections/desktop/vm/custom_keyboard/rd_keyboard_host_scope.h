#pragma once

#include <QtCore/QObject>

#include <functional>
#include <memory>

#include "system_type.h"

class QWidget;
class VNHost;

// The session's host as the keys and previews below a widget see it. The session screen puts
// one on its root with a getter of the session's host; keys read the platform from the nearest
// scope above them whenever they build their faces. Without a scope, or while the session has no
// host, keys show a Windows host's faces.
class RdKeyboardHostScope final : public QObject {
  Q_OBJECT

 public:
  using HostGetter = std::function<std::shared_ptr<const VNHost>()>;

  // Owned by `root`.
  RdKeyboardHostScope(QWidget* root, HostGetter host);
  ~RdKeyboardHostScope() override;

  static RdKeyboardHostScope* maybeOf(const QWidget* widget);
  // The host's platform, `windows` without a host.
  SystemType platform() const;
  // The platform of the nearest scope above `widget`, `windows` without one.
  static SystemType platformOf(const QWidget* widget);

 private:
  HostGetter _host;

  Q_DISABLE_COPY_MOVE(RdKeyboardHostScope)
};

// `host`'s platform, `windows` for none.
SystemType rdKeyboardPlatformOf(const VNHost* host);
