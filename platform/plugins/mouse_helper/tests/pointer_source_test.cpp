// The pointer's source as the X server reports it: a click injected through the test extension
// (what xdotool and a controller's input do) comes from the XTEST slave device, which tells it
// from the local user's mouse; the reader of the X events finds that device and only pointer events.
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include "pointer_source.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::plugins::mouse_helper::inputDeviceName;
using vn::plugins::mouse_helper::isInjectedDeviceName;
using vn::plugins::mouse_helper::pointerEventSource;

namespace {

TEST(PointerSource, OnlyTheTestDeviceCountsAsInjected) {
  const struct {
    const char16_t* name;
    bool injected;
  } cases[] = {{u"Virtual core XTEST pointer", true}, {u"Virtual core XTEST keyboard", true},
               {u"Virtual core pointer", false},       {u"Logitech USB Optical Mouse", false},
               {u"SynPS/2 Synaptics TouchPad", false}, {u"", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(isInjectedDeviceName(QString::fromUtf16(c.name)), c.injected) << QString::fromUtf16(c.name).toStdString();
  }
  EXPECT_FALSE(pointerEventSource(nullptr, 131).has_value());
  const xcb_generic_event_t core{};  // a core event, no XInput2 one
  EXPECT_FALSE(pointerEventSource(&core, 131).has_value());
}

TEST(PointerSource, AnInjectedClickComesFromTheTestDevice) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QProcessEnvironment environment = display.environmentFor();
  qputenv("XAUTHORITY", environment.value(u"XAUTHORITY"_s).toLocal8Bit());
  xcb_connection_t* c = xcb_connect(display.display().toLocal8Bit().constData(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(c), 0);
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
  ASSERT_TRUE(extension != nullptr && extension->present);
  std::free(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  struct {
    xcb_input_event_mask_t head;
    uint32_t mask;
  } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
              XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE};
  xcb_input_xi_select_events(c, window, 1, &selection.head);
  xcb_map_window(c, window);
  xcb_flush(c);

  QProcess click;
  click.setProcessEnvironment(environment);
  click.start(u"xdotool"_s, {u"sleep"_s, u"0.3"_s, u"mousemove"_s, u"50"_s, u"50"_s, u"click"_s, u"1"_s});
  ASSERT_TRUE(click.waitForFinished(10000));

  std::optional<uint16_t> source;
  QElapsedTimer waited;
  waited.start();
  while (!source && waited.elapsed() < 5000) {
    xcb_generic_event_t* event = xcb_poll_for_event(c);
    if (event == nullptr) {
      QThread::msleep(20);
      continue;
    }
    source = pointerEventSource(event, extension->major_opcode);
    std::free(event);
  }
  ASSERT_TRUE(source.has_value()) << "no pointer event reached the window";
  const QString name = inputDeviceName(c, *source);
  EXPECT_TRUE(isInjectedDeviceName(name)) << name.toStdString();
  // The master pointer, which is what Qt names as the device of its mouse events, is no test device.
  EXPECT_FALSE(isInjectedDeviceName(inputDeviceName(c, 2)));
  EXPECT_TRUE(inputDeviceName(c, 999).isEmpty());
  xcb_disconnect(c);
}

}  // namespace
