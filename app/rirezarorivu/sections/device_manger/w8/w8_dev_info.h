#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The box's identity as this engine last read it. The main window's copy follows the float window
// only through "w8MsgDevInfoChanged"; the float window's is fed by "getW8DevInfo".
class W8DevInfo final : public QObject {
  Q_OBJECT

 public:
  static W8DevInfo& share();
  explicit W8DevInfo(QObject* parent = nullptr);
  Q_DISABLE_COPY_MOVE(W8DevInfo)

  QString deviceName = QStringLiteral("W0.8");
  QString sn;
  QString hdmiStatus = QStringLiteral("0");
  QString hwVersion = QStringLiteral("1.0.0");

  // Name, serial number, HDMI state, firmware version, as many as `list` has (more are ignored).
  // Notifies once when anything changed; tells whether anything did.
  bool updateFromList(const QStringList& list);

 Q_SIGNALS:
  void changed();
};
