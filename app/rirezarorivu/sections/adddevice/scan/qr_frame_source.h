#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>

class QTimer;

// Where the scanner's camera pictures come from. The page starts and stops it and shows and
// decodes what it delivers.
class QrFrameSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~QrFrameSource() override = default;

  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool running() const = 0;

  // The product's source: the camera folder of VN_QR_CAMERA_DIR when set (the demo's and the
  // tests' camera), else the machine's default camera, else none.
  static QrFrameSource* createDefault(QObject* parent);

 Q_SIGNALS:
  void frame(QImage picture);
};

// Plays the newest picture of a folder as 1280 × 720 camera frames, ten a second, and looks at
// the folder again each second, so a picture copied in shows at once.
class QrFolderFrameSource final : public QrFrameSource {
  Q_OBJECT

 public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  QrFolderFrameSource(QString folder, QObject* parent = nullptr);
  ~QrFolderFrameSource() override;

  void start() override;
  void stop() override;
  bool running() const override;

  // `picture` fitted into a white 1280 × 720 frame, centred and never enlarged past the frame.
  static QImage framed(const QImage& picture);
  // The newest readable picture of the folder; null when none.
  QImage newest();

 private:
  void tick();

  QString _folder;
  QTimer* _timer = nullptr;
  QImage _frame;
  QString _file;
  QDateTime _modified;
  int _ticks = 0;

  Q_DISABLE_COPY_MOVE(QrFolderFrameSource)
};
