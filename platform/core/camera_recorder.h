#pragma once

#include <QtCore/QString>

#include <memory>

class QImage;

namespace vn::core_standin {

// One camera recording: the frames it is given, encoded as MPEG-4 Part 2 video into an MP4 file.
// Not thread-safe; its owner serialises the calls.
//
// The encoder lives in a module of its own beside this library, loaded at the first recording: the
// video libraries it needs bring a hundred more libraries and some 16 MB of memory into every
// process that loads the core, where only a recording camera uses them.
class CameraRecorder {
 public:
  // Null, with `error` set, when the module does not load, the file cannot be made or the encoder
  // does not start.
  static std::unique_ptr<CameraRecorder> open(const QString& path, int width, int height, int framesPerSecond,
                                              QString& error);
  virtual ~CameraRecorder() = default;

  // Frames of another size are scaled to the recording's.
  virtual void write(const QImage& frame) = 0;
  // Drains the encoder and writes the file's index; the file is complete afterwards.
  virtual void finish() = 0;
  virtual int frames() const = 0;
};

// The encoder module's file and its one export, of type `CameraRecorderOpen`.
inline constexpr char kCameraRecorderModule[] = "libvn_core_camera_av.so";
inline constexpr char kCameraRecorderOpen[] = "vn_core_camera_recorder_open";
using CameraRecorderOpen = CameraRecorder* (*)(const QString& path, int width, int height, int framesPerSecond,
                                               QString& error);

}  // namespace vn::core_standin
