#include "gamepad_input_source.h"

#include <SDL2/SDL.h>

#include <QtCore/QPointer>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString buttonName(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return u"KEYCODE_BUTTON_A"_s;
    case SDL_CONTROLLER_BUTTON_B:
      return u"KEYCODE_BUTTON_B"_s;
    case SDL_CONTROLLER_BUTTON_X:
      return u"KEYCODE_BUTTON_X"_s;
    case SDL_CONTROLLER_BUTTON_Y:
      return u"KEYCODE_BUTTON_Y"_s;
    case SDL_CONTROLLER_BUTTON_BACK:
      return u"KEYCODE_BUTTON_SELECT"_s;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return u"KEYCODE_BUTTON_MODE"_s;
    case SDL_CONTROLLER_BUTTON_START:
      return u"KEYCODE_BUTTON_START"_s;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return u"KEYCODE_BUTTON_THUMBL"_s;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return u"KEYCODE_BUTTON_THUMBR"_s;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return u"KEYCODE_BUTTON_L1"_s;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return u"KEYCODE_BUTTON_R1"_s;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return u"KEYCODE_DPAD_UP"_s;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return u"KEYCODE_DPAD_DOWN"_s;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return u"KEYCODE_DPAD_LEFT"_s;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return u"KEYCODE_DPAD_RIGHT"_s;
    default:
      return QString();
  }
}

QString axisName(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return u"AXIS_X"_s;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return u"AXIS_Y"_s;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return u"AXIS_Z"_s;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return u"AXIS_RZ"_s;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return u"AXIS_LTRIGGER"_s;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return u"AXIS_RTRIGGER"_s;
    default:
      return QString();
  }
}

bool isTrigger(Uint8 axis) { return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT; }

}  // namespace

GamepadInputSource& GamepadInputSource::instance() {
  static GamepadInputSource* source = new GamepadInputSource;
  return *source;
}

GamepadInputSource::GamepadInputSource() = default;

QList<GamepadInputSource::ConnectedGamepad> GamepadInputSource::connectedGamepads() {
  // Initialised once for the engine's life, beside whatever the input stream opens and closes.
  static const bool ready = [] {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  }();
  if (!ready) throw std::runtime_error(std::string("joysticks unavailable: ") + SDL_GetError());
  // Picks up devices added or removed since the last look.
  SDL_JoystickUpdate();
  const int count = SDL_NumJoysticks();
  if (count < 0) throw std::runtime_error(std::string("joysticks not listed: ") + SDL_GetError());
  QList<ConnectedGamepad> pads;
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_JoystickNameForIndex(i);
    pads.append({SDL_JoystickGetDeviceInstanceID(i), name != nullptr ? QString::fromUtf8(name) : QString()});
  }
  return pads;
}

GamepadInputSource::~GamepadInputSource() { stop(); }

void GamepadInputSource::acquire() {
  if (_users++ == 0) start();
}

void GamepadInputSource::release() {
  if (_users == 0) return;
  if (--_users == 0) stop();
}

void GamepadInputSource::start() {
  // A session window has no SDL window: controller events must arrive without one having focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    VnLogger::error(u"[gamepad_input_source] [start] "_s + QString::fromUtf8(SDL_GetError()));
    return;
  }
  _running = true;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
  QPointer<GamepadInputSource> self(this);
  _timer = vn::toolkit::periodic(kPollIntervalMs, [self] {
    if (self) self->poll();
  });
}

void GamepadInputSource::stop() {
  if (_timer) _timer->cancel();
  _timer.reset();
  if (!_running) return;
  for (void* controller : std::as_const(_controllers)) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
  _controllers.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  _running = false;
}

void GamepadInputSource::open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (_controllers.contains(id)) {
    SDL_GameControllerClose(controller);
    return;
  }
  _controllers.insert(id, controller);
}

void GamepadInputSource::poll() {
  if (!_running) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) {
    switch (event.type) {
      case SDL_CONTROLLERDEVICEADDED:
        open(event.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (void* controller = _controllers.take(event.cdevice.which)) {
          SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        const QString name = buttonName(event.cbutton.button);
        if (name.isEmpty()) break;
        // The Android key convention: 0 is the press.
        Q_EMIT gamepadEvent({QString::number(event.cbutton.which), GamepadEvent::Kind::button, name,
                             event.type == SDL_CONTROLLERBUTTONDOWN ? 0.0 : 1.0});
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        const QString name = axisName(event.caxis.axis);
        if (name.isEmpty()) break;
        const double raw = event.caxis.value;
        const double value = isTrigger(event.caxis.axis) ? std::clamp(raw / 32767.0, 0.0, 1.0)
                                                         : std::clamp(raw / 32767.0, -1.0, 1.0);
        Q_EMIT gamepadEvent({QString::number(event.caxis.which), GamepadEvent::Kind::analog, name, value});
        break;
      }
      default:
        break;
    }
  }
}
