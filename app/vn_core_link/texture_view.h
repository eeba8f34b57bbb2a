#pragma once

#include <QtWidgets/QWidget>

#include <atomic>
#include <memory>

// Paints the latest frame of one texture of the registry, scaled to the widget; repaints when a
// new frame is written (from any thread).
class TextureView final : public QWidget {
  Q_OBJECT
 public:
  explicit TextureView(qint64 textureId, QWidget* parent = nullptr);
  ~TextureView() override;

  qint64 textureId() const { return _textureId; }
  // Frames painted so far.
  quint64 paintedFrames() const { return _painted; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qint64 _textureId;
  quint64 _painted = 0;
  std::shared_ptr<std::atomic<bool>> _repaintQueued = std::make_shared<std::atomic<bool>>(false);
};
