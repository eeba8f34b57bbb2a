// The gamepad builder's mapping of button, axis, hat and point-of-view events, the controllers
// through SDL and without it, and the pen's 31-byte wire record read into its fields.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <SDL2/SDL.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "gamepad_data_builder.h"
#include "gamepad_input_source.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = GamepadEvent::Kind;

GamepadEvent button(const QString& key, double value) { return {u"0"_s, Kind::button, key, value}; }
GamepadEvent analog(const QString& key, double value) { return {u"0"_s, Kind::analog, key, value}; }

TEST(GamepadDataBuilder, AFreshStateIsAllZero) {
  const GamepadDataBuilder builder;
  EXPECT_EQ(builder.snapshot(), LumoGamepadDataValue());
  EXPECT_EQ(builder.snapshot().toString(), u"btn=0x0000 lx=0 ly=0 rx=0 ry=0 lt=0 rt=0"_s);
}

TEST(GamepadDataBuilder, ButtonsPressAndReleaseByTheirFamilysRule) {
  struct Row {
    const char16_t* key;
    double press;
    double release;
    int bit;
  };
  // Android key names press at 0; joystick buttons press at non-zero.
  for (const Row& row : {Row{u"KEYCODE_BUTTON_A", 0, 1, 1}, Row{u"button-0", 1, 0, 1}, Row{u"KEYCODE_BACK", 0, 1, 16},
                         Row{u"button-6", 1, 0, 16}, Row{u"KEYCODE_HOME", 0, 1, 32}, Row{u"button-10", 1, 0, 32},
                         Row{u"KEYCODE_BUTTON_R1", 0, 1, 1024}, Row{u"button-15", 1, 0, 16384}}) {
    GamepadDataBuilder builder;
    const QString key = QString::fromUtf16(row.key);
    builder.applyEvent(button(key, row.press));
    EXPECT_EQ(builder.snapshot().btn, row.bit) << key.toStdString();
    builder.applyEvent(button(key, row.release));
    EXPECT_EQ(builder.snapshot().btn, 0) << key.toStdString();
  }
  GamepadDataBuilder builder;
  builder.applyEvent(button(u"button-11"_s, 1));
  builder.applyEvent(button(u"KEYCODE_UNKNOWN"_s, 0));
  builder.applyEvent(analog(u"AXIS_UNKNOWN"_s, 1));
  EXPECT_EQ(builder.snapshot(), LumoGamepadDataValue());
}

TEST(GamepadDataBuilder, AxesAreClampedScaledAndRoundedAwayFromZero) {
  struct Row {
    const char16_t* key;
    double value;
    int LumoGamepadDataValue::*field;
    int expected;
  };
  using V = LumoGamepadDataValue;
  for (const Row& row : {Row{u"AXIS_X", 1.5, &V::lx, 32767}, Row{u"AXIS_X", -1.0, &V::lx, -32767},
                         Row{u"AXIS_Y", 0.5, &V::ly, 16384}, Row{u"AXIS_Z", -0.25, &V::rx, -8192},
                         Row{u"AXIS_RZ", 1, &V::ry, 32767}, Row{u"AXIS_LTRIGGER", -0.3, &V::lt, 0},
                         Row{u"AXIS_RTRIGGER", 1, &V::rt, 32767}, Row{u"dwXpos", 0, &V::lx, -32767},
                         Row{u"dwXpos", 32767, &V::lx, 0}, Row{u"dwXpos", 32768, &V::lx, 0},
                         Row{u"dwXpos", 65535, &V::lx, 32767}, Row{u"dwUpos", 65535, &V::rx, 32767},
                         Row{u"dwRpos", 0, &V::ry, -32767}, Row{u"dwVpos", 65535, &V::rt, 32767}}) {
    GamepadDataBuilder builder;
    builder.applyEvent(analog(QString::fromUtf16(row.key), row.value));
    EXPECT_EQ(builder.snapshot().*row.field, row.expected)
        << QString::fromUtf16(row.key).toStdString() << " " << row.value;
  }
}

TEST(GamepadDataBuilder, TheCombinedTriggerAxisDrivesOneTriggerAtATime) {
  struct Row {
    double value;
    int lt;
    int rt;
  };
  for (const Row& row : {Row{0, 0, 32767}, Row{32767, 0, 0}, Row{32768, 0, 0}, Row{49151, 16383, 0},
                         Row{65535, 32767, 0}, Row{-10, 0, 32767}, Row{70000, 32767, 0}}) {
    GamepadDataBuilder builder;
    builder.applyEvent(analog(u"AXIS_LTRIGGER"_s, 1));
    builder.applyEvent(analog(u"dwZpos"_s, row.value));
    EXPECT_EQ(builder.snapshot().lt, row.lt) << row.value;
    EXPECT_EQ(builder.snapshot().rt, row.rt) << row.value;
  }
}

TEST(GamepadDataBuilder, PointOfViewAndHatsDriveThePadBits) {
  using B = GamepadDataBuilder;
  struct Row {
    double pov;
    int bits;
  };
  for (const Row& row : {Row{4500, B::kDpadUp | B::kDpadRight}, Row{22500, B::kDpadDown | B::kDpadLeft},
                         Row{0, B::kDpadUp}, Row{27000, B::kDpadLeft}, Row{65535, 0}, Row{1000, 0}}) {
    GamepadDataBuilder builder;
    builder.applyEvent(button(u"button-12"_s, 1));
    builder.applyEvent(button(u"button-0"_s, 1));
    builder.applyEvent(analog(u"pov"_s, row.pov));
    EXPECT_EQ(builder.snapshot().btn, row.bits | B::kA) << row.pov;
  }
  EXPECT_EQ(B::kDpadUp | B::kDpadRight, 0x4800);
  GamepadDataBuilder hat;
  hat.applyEvent(analog(u"AXIS_HAT_X"_s, 0.9));
  hat.applyEvent(analog(u"AXIS_HAT_X"_s, -1));
  EXPECT_EQ(hat.snapshot().btn, int(B::kDpadLeft));
  hat.applyEvent(analog(u"AXIS_HAT_X"_s, 0));
  hat.applyEvent(analog(u"AXIS_HAT_Y"_s, 1));
  EXPECT_EQ(hat.snapshot().btn, int(B::kDpadUp));
}

TEST(GamepadDataBuilder, ASnapshotIsACopyAndTheTextFormShowsEveryField) {
  GamepadDataBuilder builder;
  builder.applyEvent(button(u"KEYCODE_BUTTON_A"_s, 0));
  builder.applyEvent(button(u"KEYCODE_BUTTON_START"_s, 0));
  builder.applyEvent(analog(u"AXIS_Y"_s, -1));
  const LumoGamepadDataValue before = builder.snapshot();
  builder.applyEvent(analog(u"AXIS_RTRIGGER"_s, 1));
  const LumoGamepadDataValue after = builder.snapshot();
  EXPECT_EQ(before.rt, 0);
  EXPECT_EQ(after.rt, 32767);
  LumoGamepadDataValue changed = before;
  changed.rt = 32767;
  EXPECT_EQ(after, changed) << "only the field the event named changed";
  EXPECT_EQ(after.toString(), u"btn=0x0041 lx=0 ly=-32767 rx=0 ry=0 lt=0 rt=32767"_s);
}

QByteArray wire(int size = DigiPenData::kWireSize) { return QByteArray(size, '\0'); }

TEST(DigiPenDataWire, FieldsAreReadLittleEndianWithTheirSigns) {
  QByteArray bytes = wire();
  bytes[0] = char(0x2C);
  bytes[1] = char(0x01);  // x 300
  bytes[2] = char(0xFE);
  bytes[3] = char(0xFF);  // y -2
  for (int i = 4; i <= 9; ++i) bytes[i] = 1;
  bytes[10] = 1;  // reserved, not read
  bytes[11] = 1;
  for (int i = 12; i <= 14; ++i) bytes[i] = char(0x7F);
  for (int i = 15; i <= 18; ++i) bytes[i] = char(0xFF);
  bytes[19] = 45;
  for (int i = 23; i <= 26; ++i) bytes[i] = char(0xFF);
  bytes[27] = char(0x5A);
  const DigiPenData pen = DigiPenData::fromBytes(bytes);
  EXPECT_EQ(pen.x, 300);
  EXPECT_EQ(pen.y, -2);
  EXPECT_EQ(pen.inContact + pen.inRange + pen.barrel + pen.inverted + pen.eraser + pen.secondButton, 6);
  EXPECT_EQ(pen.spareFlag, 1);
  EXPECT_EQ(pen.tiltX, -1);
  EXPECT_EQ(pen.tiltY, 45);
  EXPECT_EQ(pen.pressure, 4294967295u);
  EXPECT_EQ(pen.rotation, 0x5Au);
}

TEST(DigiPenDataWire, AShortRecordFailsNamingTheOffsetAndALongOneIsReadFromItsStart) {
  try {
    DigiPenData::fromBytes(wire(30));
    ADD_FAILURE() << "a 30-byte record was read";
  } catch (const std::out_of_range& error) {
    EXPECT_NE(std::string(error.what()).find("byteOffset 27"), std::string::npos) << error.what();
  }
  EXPECT_THROW(DigiPenData::fromBytes(QByteArray()), std::out_of_range);
  QByteArray longer = wire(40);
  longer[23] = 9;
  longer[35] = char(0xFF);
  EXPECT_EQ(DigiPenData::fromBytes(longer).pressure, 9u);
}

}  // namespace

// The SDL road itself: a virtual game controller attached to SDL, its button and stick seen as
// the source's events.
namespace {

TEST(GamepadInputSource, AVirtualControllersButtonAndStickArriveInTheAndroidNames) {
  GamepadInputSource& source = GamepadInputSource::instance();
  source.acquire();
  ASSERT_TRUE(source.isRunning());
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "vornic test pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  QList<GamepadEvent> events;
  QObject::connect(&source, &GamepadInputSource::gamepadEvent, &source,
                   [&events](const GamepadEvent& event) { events << event; });
  source.poll();  // the new controller is opened
  SDL_Joystick* joystick = SDL_JoystickOpen(device);
  ASSERT_NE(joystick, nullptr);
  const QString padId = QString::number(SDL_JoystickInstanceID(joystick));
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickUpdate();
  source.poll();
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickUpdate();
  source.poll();
  QStringList seen;
  for (const GamepadEvent& event : events) {
    EXPECT_EQ(event.padId, padId);
    seen << event.key + u"="_s + QString::number(event.value);
  }
  EXPECT_TRUE(seen.contains(u"KEYCODE_BUTTON_A=0"_s)) << seen.join(u' ').toStdString();
  EXPECT_TRUE(seen.contains(u"KEYCODE_BUTTON_A=1"_s)) << seen.join(u' ').toStdString();
  EXPECT_TRUE(seen.contains(u"AXIS_X=1"_s)) << seen.join(u' ').toStdString();
  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(device);
  source.release();
  EXPECT_FALSE(source.isRunning());
}

// SDL is opened at the first use. Without it (not installed, or a file that is not SDL) there are
// no controllers: the listing fails as when SDL's start fails, the stream stays stopped with the
// reason logged, and nothing crashes. SDL itself is found again afterwards.
TEST(GamepadInputSource, WithoutTheSdlLibraryThereAreNoControllersAndNoCrash) {
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {{"libvornic-absent-sdl.so.0", "cannot open shared object file"},
                        {"libc.so.6", "has no SDL_SetHint"}};
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  GamepadInputSource& source = GamepadInputSource::instance();
  for (const Case& missing : cases) {
    SCOPED_TRACE(missing.file);
    log.clear();
    GamepadInputSource::setSdlLibraryForTest(missing.file);
    try {
      GamepadInputSource::connectedGamepads();
      ADD_FAILURE() << "controllers listed without SDL";
    } catch (const std::runtime_error& error) {
      const std::string what = error.what();
      EXPECT_EQ(what.rfind("joysticks unavailable: ", 0), 0u) << what;
      EXPECT_NE(what.find(missing.reason), std::string::npos) << what;
    }
    source.acquire();
    EXPECT_FALSE(source.isRunning());
    source.poll();
    const QStringList started = log.matching(u"[gamepad_input_source] [start]"_s);
    EXPECT_EQ(started.size(), 1) << log.lines().join(u'\n').toStdString();
    const QString line = started.value(0);
    EXPECT_TRUE(line.startsWith(u"error:"_s)) << line.toStdString();
    EXPECT_TRUE(line.contains(QString::fromUtf8(missing.reason))) << line.toStdString();
    source.release();
  }
  VnLogger::setImpl(nullptr);
  GamepadInputSource::setSdlLibraryForTest(nullptr);
  EXPECT_NO_THROW(GamepadInputSource::connectedGamepads());
  source.acquire();
  EXPECT_TRUE(source.isRunning());
  source.release();
}

}  // namespace
