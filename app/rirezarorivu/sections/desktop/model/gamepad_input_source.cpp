#include "gamepad_input_source.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <QtCore/QPointer>

#include <algorithm>
#include <mutex>
#include <optional>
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

// SDL is opened when controllers are first wanted, not linked: linked, it and the audio, display
// and graphics libraries it needs would be loaded and bound at every start of the program, before
// its first window, for a device most sessions never see. Only the headers' types and constants
// are used here; every call goes through this table.
#define VN_SDL_FUNCTIONS(X)                                                                             \
  X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_GetError) X(SDL_JoystickUpdate)       \
  X(SDL_NumJoysticks) X(SDL_JoystickNameForIndex) X(SDL_JoystickGetDeviceInstanceID)                    \
  X(SDL_JoystickInstanceID) X(SDL_IsGameController) X(SDL_GameControllerOpen) X(SDL_GameControllerClose) \
  X(SDL_GameControllerGetJoystick) X(SDL_PollEvent)

struct Sdl {
#define VN_SDL_SLOT(function) decltype(&::function) function = nullptr;
  VN_SDL_FUNCTIONS(VN_SDL_SLOT)
#undef VN_SDL_SLOT
};

constexpr char kSdlFileName[] = "libSDL2-2.0.so.0";

struct SdlLibrary {
  std::mutex mutex;
  std::string fileName = kSdlFileName;
  bool tried = false;
  // Set when the library opened with every function of the table.
  bool loaded = false;
  Sdl functions;
  // Why there are no functions, when there are none.
  std::string error;
  // Whether the joystick subsystem came up for the listing, once per library opened.
  std::optional<bool> joysticksReady;
};

SdlLibrary& sdlLibrary() {
  static SdlLibrary library;
  return library;
}

void openSdl(SdlLibrary& library) {
  void* handle = ::dlopen(library.fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    library.error = reason != nullptr ? reason : library.fileName + ": not opened";
    return;
  }
  Sdl& table = library.functions;
  bool complete = true;
#define VN_SDL_BIND(function)                                                                  \
  if (complete) {                                                                              \
    table.function = reinterpret_cast<decltype(table.function)>(::dlsym(handle, #function));  \
    complete = table.function != nullptr;                                                      \
    if (!complete) library.error = library.fileName + " has no " #function;                  \
  }
  VN_SDL_FUNCTIONS(VN_SDL_BIND)
#undef VN_SDL_BIND
  if (!complete) {
    ::dlclose(handle);
    return;
  }
  library.loaded = true;
}

// The table, opening the library on the first call; nullptr with `error` set when the library
// cannot be opened or lacks a function, which means no game controllers. The library is never
// closed: SDL keeps threads of its own while a subsystem is up.
const Sdl* loadSdl(std::string& error) {
  SdlLibrary& library = sdlLibrary();
  std::lock_guard lock(library.mutex);
  if (!library.tried) {
    library.tried = true;
    openSdl(library);
  }
  error = library.error;
  return library.loaded ? &library.functions : nullptr;
}

// The joystick subsystem for the listing, brought up once per library opened, beside whatever the
// input stream opens and closes.
bool joysticksReady(const Sdl& sdl) {
  SdlLibrary& library = sdlLibrary();
  std::lock_guard lock(library.mutex);
  if (!library.joysticksReady) {
    sdl.SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    library.joysticksReady = sdl.SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  }
  return *library.joysticksReady;
}

// The table of the library a start found, for the calls of a running source.
const Sdl& openedSdl() { return sdlLibrary().functions; }

}  // namespace

GamepadInputSource& GamepadInputSource::instance() {
  static GamepadInputSource* source = new GamepadInputSource;
  return *source;
}

GamepadInputSource::GamepadInputSource() = default;

void GamepadInputSource::setSdlLibraryForTest(const char* fileName) {
  SdlLibrary& library = sdlLibrary();
  std::lock_guard lock(library.mutex);
  library.fileName = fileName != nullptr ? fileName : kSdlFileName;
  library.tried = false;
  library.loaded = false;
  library.functions = Sdl();
  library.error.clear();
  library.joysticksReady.reset();
}

QList<GamepadInputSource::ConnectedGamepad> GamepadInputSource::connectedGamepads() {
  std::string unavailable;
  const Sdl* functions = loadSdl(unavailable);
  if (functions == nullptr) throw std::runtime_error("joysticks unavailable: " + unavailable);
  const Sdl& sdl = *functions;
  if (!joysticksReady(sdl)) throw std::runtime_error(std::string("joysticks unavailable: ") + sdl.SDL_GetError());
  // Picks up devices added or removed since the last look.
  sdl.SDL_JoystickUpdate();
  const int count = sdl.SDL_NumJoysticks();
  if (count < 0) throw std::runtime_error(std::string("joysticks not listed: ") + sdl.SDL_GetError());
  QList<ConnectedGamepad> pads;
  for (int i = 0; i < count; ++i) {
    const char* name = sdl.SDL_JoystickNameForIndex(i);
    pads.append({sdl.SDL_JoystickGetDeviceInstanceID(i), name != nullptr ? QString::fromUtf8(name) : QString()});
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
  std::string unavailable;
  const Sdl* functions = loadSdl(unavailable);
  if (functions == nullptr) {
    VnLogger::error(u"[gamepad_input_source] [start] "_s + QString::fromStdString(unavailable));
    return;
  }
  const Sdl& sdl = *functions;
  // A session window has no SDL window: controller events must arrive without one having focus.
  sdl.SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (sdl.SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    VnLogger::error(u"[gamepad_input_source] [start] "_s + QString::fromUtf8(sdl.SDL_GetError()));
    return;
  }
  _running = true;
  for (int i = 0; i < sdl.SDL_NumJoysticks(); ++i) open(i);
  QPointer<GamepadInputSource> self(this);
  _timer = vn::toolkit::periodic(kPollIntervalMs, [self] {
    if (self) self->poll();
  });
}

void GamepadInputSource::stop() {
  if (_timer) _timer->cancel();
  _timer.reset();
  if (!_running) return;
  for (void* controller : std::as_const(_controllers)) {
    openedSdl().SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
  }
  _controllers.clear();
  openedSdl().SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  _running = false;
}

void GamepadInputSource::open(int deviceIndex) {
  const Sdl& sdl = openedSdl();
  if (!sdl.SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* controller = sdl.SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  const int id = sdl.SDL_JoystickInstanceID(sdl.SDL_GameControllerGetJoystick(controller));
  if (_controllers.contains(id)) {
    sdl.SDL_GameControllerClose(controller);
    return;
  }
  _controllers.insert(id, controller);
}

void GamepadInputSource::poll() {
  if (!_running) return;
  const Sdl& sdl = openedSdl();
  SDL_Event event;
  while (sdl.SDL_PollEvent(&event) == 1) {
    switch (event.type) {
      case SDL_CONTROLLERDEVICEADDED:
        open(event.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (void* controller = _controllers.take(event.cdevice.which)) {
          sdl.SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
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
