#pragma once

#include <QtWidgets/QWidget>

// One port of a hardware host: a 6-pixel dot, green while a cable is plugged in, and the port's
// name, in a fixed width (124 wide, 110 compact).
class CablesInfoWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kConnectedColor = 0xFF00B42A;

  CablesInfoWidget(bool isConnected, QString name, bool isWide, QWidget* parent = nullptr);
  ~CablesInfoWidget() override;

  bool isConnected() const { return _isConnected; }
  const QString& name() const { return _name; }
  bool isWide() const { return _isWide; }
  int fontPixelSize() const { return _isWide ? 14 : 12; }
  // What the dot and the name are painted in, in the palette in effect.
  QColor dotColor() const;
  QColor textColor() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  bool _isConnected = false;
  QString _name;
  bool _isWide = false;

  Q_DISABLE_COPY_MOVE(CablesInfoWidget)
};
