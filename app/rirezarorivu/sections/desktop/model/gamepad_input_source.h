#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

#include "gamepad_data_builder.h"

namespace vn::toolkit {
class Timer;
}

// The local game controllers, as one stream of events in the Android input names: buttons
// "KEYCODE_BUTTON_*" and "KEYCODE_DPAD_*" (0 pressed, 1 released), sticks "AXIS_X", "AXIS_Y",
// "AXIS_Z", "AXIS_RZ" in -1..1 and triggers "AXIS_LTRIGGER", "AXIS_RTRIGGER" in 0..1. The pad
// id is the controller's instance id as text. One source per engine, polled on its event loop
// while anything listens.
class GamepadInputSource final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPollIntervalMs = 4;

  static GamepadInputSource& instance();

  // One connected game controller as the settings list it: its instance id and its name (empty
  // when the device has none).
  struct ConnectedGamepad {
    int id = 0;
    QString name;
  };
  // The game controllers connected now, in the system's order; devices plugged in or out since
  // the last call are counted. Throws std::runtime_error when the controllers cannot be listed.
  static QList<ConnectedGamepad> connectedGamepads();
  ~GamepadInputSource() override;

  // Listeners count; the controllers are opened with the first and closed with the last.
  void acquire();
  void release();
  bool isRunning() const { return _running; }
  // Reads what the controllers did since the last poll (the timer calls it; tests may too).
  void poll();

  // Tests: the file SDL is opened from at the next use (nullptr: the system's SDL 2), forgetting
  // the one opened so far. Only while the source is stopped.
  static void setSdlLibraryForTest(const char* fileName);

 Q_SIGNALS:
  void gamepadEvent(const GamepadEvent& event);

 private:
  GamepadInputSource();
  void start();
  void stop();
  void open(int deviceIndex);

  int _users = 0;
  bool _running = false;
  // Open controllers by instance id (SDL_GameController*).
  QHash<int, void*> _controllers;
  std::unique_ptr<vn::toolkit::Timer> _timer;

  Q_DISABLE_COPY_MOVE(GamepadInputSource)
};
