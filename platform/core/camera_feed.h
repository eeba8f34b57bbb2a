#pragma once

#include <cstdint>

namespace vn::core_standin {

// The stand-in's host cameras: per camera plug-in a moving test picture (colour bars, the
// camera's name, the frame number and the clock) painted into the bound view at the current
// picture size, 15 frames a second, each frame followed by its render message (scope 7, type 4).
// Safe from any thread; the painting runs on a thread of its own per plug-in.
class CameraFeeds final {
 public:
  static CameraFeeds& instance();

  // The core renders into the texture whose id is the decimal `viewId`; the pump starts.
  void bind(uint32_t pluginId, const char* viewId);
  void unbind(uint32_t pluginId);
  // Opens camera `device`; a size of 0 keeps the current one (640 x 480 at first). Posts the
  // picture size (type 3).
  void connect(uint32_t pluginId, int device, int width, int height);
  // Levels 1, 2 and 3 switch the picture to 640 x 480, 1280 x 720 and 1920 x 1080 and post the
  // size; false for any other level.
  bool setResolution(uint32_t pluginId, int level);
  void stop(uint32_t pluginId);
  // Writes the frames painted from now on into an MP4 file at `path`, ending a recording that
  // runs; false, printed to standard error, when the plug-in paints nothing or the file cannot
  // be made.
  bool startRecord(uint32_t pluginId, const char* path);
  // Finishes the file; false when nothing recorded.
  bool stopRecord(uint32_t pluginId);
  // Frames painted for the plug-in so far.
  uint64_t frames(uint32_t pluginId);

  ~CameraFeeds();

 private:
  CameraFeeds();
  struct Feed;
  struct State;
  State& state();
};

}  // namespace vn::core_standin
