#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>

class PowerGlyph;
class QLabel;
class QVBoxLayout;
class VNHost;

// The power-on control of an offline host with bound hardware: a hover icon in list rows, or an
// icon with text filling the desktop preview. A click powers the host on (asking for the power-on
// password when the host needs one) and then waits up to 13 ticks of 10 s for the host to come
// online (PowerOnWaits). States: idle -> waking (started, or the password given) -> waiting
// (still waking) -> idle (online, time-out or failure, each with its toast). While waking a
// click does nothing. Without bound hardware the control shows nothing.
class PoweronIconWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<VNHost> host;
    bool isIconOnly = true;
    QColor color = Qt::white;
    int iconSize = 16;
  };

  explicit PoweronIconWidget(Options options, QWidget* parent = nullptr);
  ~PoweronIconWidget() override;

  const Options& options() const { return _options; }
  bool isWakeuping() const { return _isWakeuping; }
  // The power-on password typed last.
  const QString& password() const { return _pwd; }
  // What a click does.
  void startPowerOn();

  // Called by the power-on steps and the wait, only while the control exists.
  void _setWakeuping(bool value);
  void _showToast(const QString& text);

  // QWidget
  QSize sizeHint() const override;

 Q_SIGNALS:
  void toastShown(const QString& text);

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void rebuild();
  void showPasswordDialog();
  void startWait();
  void failed();

  Options _options;
  QString _pwd;
  bool _isWakeuping = false;
  bool _hovered = false;
  QVBoxLayout* _layout = nullptr;
  PowerGlyph* _glyph = nullptr;

  Q_DISABLE_COPY_MOVE(PoweronIconWidget)
};
