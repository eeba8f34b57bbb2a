/*
 * Checks the file-drag event channel from the listener's side. The fixture's tests drive it with
 * reportDrag() or with the vn-filedrag-ctl process, while the X11 test lets a second X client
 * perform a drag on a virtual display. Events arrive through the event loop, so arrivals are
 * awaited with waitUntil() before their contents are compared. The native side is shared by the
 * whole process, which is why install() and uninstall() frame each test and a listener must be in
 * place before the first report.
 */
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QVariantMap>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "event_channel.h"
#include "file_drag_native.h"
#include "file_drag_standin.h"
#include "qstring_print.h"
#include "virtual_display.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
namespace drag = vn::plugins::file_drag;

namespace {

// The app's side: the channel's listener and what it received.
class FileDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drag::install();
    listen();
  }
  // The listener goes before the native side it listens to is taken down.
  void TearDown() override {
    subscription.reset();
    drag::uninstall();
  }
  // The subscription is also the context object of the connection, so resetting it ends the
  // lambda's use of this fixture. A failed assertion here leaves only listen(), but as a fatal
  // failure during SetUp() it also keeps the test body from running.
  void listen() {
    subscription = vn::toolkit::EventChannel(QString::fromUtf16(drag::kFileDragChannel)).listen();
    QObject::connect(subscription.get(), &vn::toolkit::EventSubscription::eventReceived, subscription.get(),
                     [this](const QVariant& event) { events << event.toMap(); });
    // Listening takes effect on the native side only after a while. Waiting for it keeps a test
    // from reporting a drag before anyone is known to listen.
    ASSERT_TRUE(vn::test::waitUntil([] { return drag::isListened(); }));
  }
  // Gives the event codes in order of arrival, 1 for a start and 0 for an end. A map without
  // "event" would read as 0 too.
  QList<int> states() const {
    QList<int> found;
    for (const QVariantMap& event : events) found << event.value(u"event"_s).toInt();
    return found;
  }

  std::unique_ptr<vn::toolkit::EventSubscription> subscription;
  QList<QVariantMap> events;
};

}  // namespace

TEST_F(FileDragTest, ADragStartAndItsEndArePostedOnceEachAndNothingWhileOff) {
  // Four reports make two events: the repeated start and the repeated end change nothing and are
  // dropped.
  drag::reportDrag(true, 1.5);
  drag::reportDrag(true, 1.5);
  drag::reportDrag(false);
  drag::reportDrag(false);
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.size() == 2; }));
  EXPECT_EQ(events[0], (QVariantMap{{u"event"_s, 1}, {u"scaleFactor"_s, 1.5}}));
  EXPECT_EQ(events[1].value(u"event"_s).toInt(), 0);

  drag::setEnabled(false);
  drag::reportDrag(true);
  // Gives an event posted by mistake the chance to arrive before the count is compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(events.size(), 2);
  drag::setEnabled(true);
  // This start is posted although the one made while disabled had no end, so a report made while
  // off does not count as a running drag.
  drag::reportDrag(true, 0);
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.size() == 3; }));
  // A scale that is no scale reads as 1.
  EXPECT_EQ(events[2].value(u"scaleFactor"_s).toDouble(), 1.0);

  // The log mixes two kinds of line, calls with a "method" and raised events with a "payload".
  // Both are flattened to strings so that one comparison covers their order; no "raise" stands
  // between the two "setEnabled" entries, which proves the silence while off.
  QStringList logged;
  for (const QJsonObject& line : drag::lines()) {
    logged << (line.contains(u"method"_s) ? line.value(u"method"_s).toString()
                                           : u"raise "_s + QString::number(line.value(u"payload"_s)
                                                                                .toObject()
                                                                                .value(u"event"_s)
                                                                                .toInt()));
  }
  EXPECT_EQ(logged, (QStringList{u"listen"_s, u"raise 1"_s, u"raise 0"_s, u"setEnabled"_s, u"setEnabled"_s,
                                 u"raise 1"_s}));
}

TEST_F(FileDragTest, TheControlToolReportsDragsAndRefusesBadCommands) {
  // Runs the tool and returns its exit code, or -1 if it crashed or did not end within 20 seconds,
  // a value the tool itself does not return. It waits with waitUntil() because this process also
  // serves the socket the tool talks to.
  auto run = [](const QStringList& arguments, QByteArray* output = nullptr) {
    auto process = std::make_shared<QProcess>();
    process->start(QString::fromUtf8(VN_FILEDRAG_CTL_PATH), arguments);
    const bool finished =
        vn::test::waitUntil([&process] { return process->state() == QProcess::NotRunning; }, 20000);
    if (output) *output = process->readAllStandardOutput();
    return finished && process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
  };
  QByteArray answer;
  EXPECT_EQ(run({u"start"_s, u"2"_s}, &answer), 0);
  EXPECT_EQ(answer.trimmed(), R"({"enabled":true,"listened":true})");
  EXPECT_EQ(run({u"end"_s}), 0);
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.size() == 2; }));
  EXPECT_EQ(events[0].value(u"scaleFactor"_s).toDouble(), 2.0);
  EXPECT_EQ(states(), (QList<int>{1, 0}));
  // Both bad commands end with the usage status 2: -1 is a number but not above zero, and "wiggle"
  // is no command.
  EXPECT_EQ(run({u"start"_s, u"-1"_s}), 2);
  EXPECT_EQ(run({u"wiggle"_s}), 2);
  EXPECT_EQ(run({u"--help"_s}), 0);
}

namespace {

// A failed request gives XCB_ATOM_NONE; free() accepts the null reply, so it needs no branch.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return found;
}

}  // namespace

// A test client drags a file as a toolkit does: the button pressed, a window that offers
// "text/uri-list" takes XdndSelection, then the button is released.
TEST(FileDragX11Test, ARealDragOfFilesIsPostedAndItsReleaseEndsIt) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty());
  // The watcher reads DISPLAY when it is created, so the variable must be set before install().
  qputenv("DISPLAY", display.display().toLocal8Bit());
  drag::install();
  QList<int> states;
  std::unique_ptr<vn::toolkit::EventSubscription> subscription =
      vn::toolkit::EventChannel(QString::fromUtf16(drag::kFileDragChannel)).listen();
  QObject::connect(subscription.get(), &vn::toolkit::EventSubscription::eventReceived, subscription.get(),
                   [&states](const QVariant& event) { states << event.toMap().value(u"event"_s).toInt(); });
  ASSERT_TRUE(vn::test::waitUntil([] { return drag::isListened(); }));

  xcb_connection_t* client = xcb_connect(display.display().toLocal8Bit().constData(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(client), 0);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(client)).data;
  // The window is never mapped. It only has to exist to carry the type list and own the selection.
  const xcb_window_t source = xcb_generate_id(client);
  xcb_create_window(client, XCB_COPY_FROM_PARENT, source, screen->root, 0, 0, 10, 10, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  const xcb_atom_t types[] = {atom(client, "text/uri-list"), atom(client, "UTF8_STRING")};
  // The list must be on the window before the selection changes hands, because the watcher reads
  // it as soon as it learns of the new owner.
  xcb_change_property(client, XCB_PROP_MODE_REPLACE, source, atom(client, "XdndTypeList"), XCB_ATOM_ATOM, 32, 2,
                      types);
  // The press comes before the new owner. The other way round, the first poll could find no button
  // down and end the drag at once.
  xcb_test_fake_input(client, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
  xcb_set_selection_owner(client, source, atom(client, "XdndSelection"), XCB_CURRENT_TIME);
  xcb_flush(client);
  ASSERT_TRUE(vn::test::waitUntil([&states] { return !states.isEmpty(); }));
  EXPECT_EQ(states, QList<int>{1});
  xcb_test_fake_input(client, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
  xcb_flush(client);
  ASSERT_TRUE(vn::test::waitUntil([&states] { return states.size() == 2; }));
  EXPECT_EQ(states, (QList<int>{1, 0}));

  // A selection that offers no files is no drag of files.
  const xcb_window_t text = xcb_generate_id(client);
  xcb_create_window(client, XCB_COPY_FROM_PARENT, text, screen->root, 0, 0, 10, 10, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  // Only the second atom, UTF8_STRING, is offered this time.
  xcb_change_property(client, XCB_PROP_MODE_REPLACE, text, atom(client, "XdndTypeList"), XCB_ATOM_ATOM, 32, 1,
                      &types[1]);
  xcb_set_selection_owner(client, text, atom(client, "XdndSelection"), XCB_CURRENT_TIME);
  xcb_flush(client);
  // An event that must not come cannot be waited for, so the loop runs for just over 300 ms and
  // the count must still be 2.
  QElapsedTimer settle;
  settle.start();
  vn::test::waitUntil([&settle] { return settle.elapsed() > 300; });
  EXPECT_EQ(states.size(), 2);
  xcb_disconnect(client);
  subscription.reset();
  drag::uninstall();
  // Keeps later tests in this process from looking for a display that ends with this one.
  qunsetenv("DISPLAY");
}
