#pragma once

#include <QtCore/QString>

#include <memory>

class QImage;

namespace vn::core_standin {

// One camera recording: the frames it is given, encoded as MPEG-4 Part 2 video into an MP4 file.
// Not thread-safe; its owner serialises the calls.
class CameraRecorder final {
 public:
  // Null, with `error` set, when the file cannot be made or the encoder does not start.
  static std::unique_ptr<CameraRecorder> open(const QString& path, int width, int height, int framesPerSecond,
                                              QString& error);
  ~CameraRecorder();

  // Frames of another size are scaled to the recording's.
  void write(const QImage& frame);
  // Drains the encoder and writes the file's index; the file is complete afterwards.
  void finish();
  int frames() const { return _frames; }

 private:
  CameraRecorder() = default;
  struct Codec;
  std::unique_ptr<Codec> _codec;
  int _frames = 0;
  bool _finished = false;
};

}  // namespace vn::core_standin
