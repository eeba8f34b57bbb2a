#pragma once

#include <QtWidgets/QWidget>

class QVBoxLayout;

// The phone and tablet panel: the QR code a phone scans to become this PC's extended screen or,
// while one runs, the card with its state and the "End" button. Rebuilt whenever the model calls.
class ExtendScreenAppControlledWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit ExtendScreenAppControlledWidget(QWidget* parent = nullptr);
  ~ExtendScreenAppControlledWidget() override;

  // The QR frame dims the code and shows this text; "" when the panel is not busy.
  QString busyText() const { return _busyText; }
  bool showsCard() const { return _showsCard; }
  // The QR image stands in for the placeholder.
  bool showsQrImage() const { return _showsQrImage; }
  // The address of the picture shown while no QR image exists.
  static QString placeholderAddress();

 private:
  void rebuild();
  QWidget* buildQrArea();
  QWidget* buildCard();

  QVBoxLayout* _column = nullptr;
  QWidget* _body = nullptr;
  QString _busyText;
  bool _showsCard = false;
  bool _showsQrImage = false;
};
