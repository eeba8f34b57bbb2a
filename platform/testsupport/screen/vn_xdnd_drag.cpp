// vn-xdnd-drag: drags files onto a window of the display as a file manager does, for tests under a
// virtual display. It presses the first pointer button on a small window of its own, offers the
// files as "text/uri-list" on XdndSelection, moves the pointer to the point, speaks XDND (version
// 5) with the window found there that is aware of it, drops or leaves, and releases the button.
// One JSON line on standard output tells what the target answered.

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: vn-xdnd-drag [--leave] [--hover MS] X Y FILE...\n"
    "  Drags FILEs (absolute paths) to the root point X,Y and drops them on the XDND-aware window\n"
    "  there; --leave takes the drag away again instead of dropping, --hover waits MS milliseconds\n"
    "  over the window first. Prints {\"target\", \"accepted\", \"finished\", \"dropAccepted\"};\n"
    "  exit 0 once the target finished the drop (or was left), 1 when it never answered, 2 on bad\n"
    "  arguments.\n";

// Replies and events from xcb are allocated with malloc and belong to the caller, so the smart
// pointers holding them need this deleter rather than the default delete.
struct Free {
  void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, Free>;

// The server assigns atom numbers at run time, so main fills these once after connecting and
// passes them to each helper.
struct Atoms {
  xcb_atom_t aware, selection, typeList, enter, position, status, leave, drop, finished, actionCopy, uriList,
      targets;
};

// Waits for the reply at once, so each name costs one round trip. The 0 (only_if_exists) makes the
// server create the atom if no client has used the name yet. Without a reply the result is
// XCB_ATOM_NONE.
xcb_atom_t intern(xcb_connection_t* connection, const char* name) {
  const Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// "file://" and the path with the characters a URI cannot carry escaped.
std::string fileUri(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const unsigned char c : path) {
    if (std::isalnum(c) != 0 || std::strchr("/-._~", c) != nullptr) {
      uri += char(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

bool isAware(xcb_connection_t* connection, xcb_window_t window, const Atoms& atoms) {
  const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, atoms.aware, XCB_ATOM_ATOM, 0, 1), nullptr));
  // A window without the property answers with type None, so the type check rejects it. One 32-bit
  // value must be present, but the version it holds is not compared.
  return reply && reply->type == XCB_ATOM_ATOM && xcb_get_property_value_length(reply.get()) >= 4;
}

// The XDND-aware window under the root point, searched from the top through the window tree.
xcb_window_t awareWindowAt(xcb_connection_t* connection, xcb_window_t root, int x, int y, const Atoms& atoms) {
  xcb_window_t parent = root;
  // Each level costs a round trip; the bound keeps the descent finite.
  for (int depth = 0; depth < 32; ++depth) {
    // The reply names the mapped child of `parent` that contains the point, the topmost one if
    // several do. Descending this way passes through windows that are not aware, such as a window
    // manager's frame, and stops at the outermost aware one.
    const Reply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, root, parent, int16_t(x), int16_t(y)), nullptr));
    if (!reply || reply->child == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
    if (isAware(connection, reply->child, atoms)) return reply->child;
    parent = reply->child;
  }
  return XCB_WINDOW_NONE;
}

void sendMessage(xcb_connection_t* connection, xcb_window_t target, xcb_atom_t type,
                 const uint32_t (&data)[5]) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = target;
  event.type = type;
  std::memcpy(event.data.data32, data, sizeof data);
  // An empty event mask delivers the message to the client that created the target window,
  // whatever events it selected.
  xcb_send_event(connection, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

// Answers a request for the dragged data: the URI list for "text/uri-list", the offered types for
// "TARGETS", a refusal for anything else.
void answerSelection(xcb_connection_t* connection, const xcb_selection_request_event_t& request, const Atoms& atoms,
                     const std::string& uriList) {
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  // Older requestors may leave the property unset; the convention is then to use the target atom
  // as the property name.
  notify.property = request.property == XCB_ATOM_NONE ? request.target : request.property;
  // The data must be in the property before the notify goes out, because the requestor reads it on
  // receiving that event.
  if (request.target == atoms.uriList) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, notify.property, atoms.uriList, 8,
                        uint32_t(uriList.size()), uriList.data());
  } else if (request.target == atoms.targets) {
    const xcb_atom_t offered[] = {atoms.targets, atoms.uriList};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, notify.property, XCB_ATOM_ATOM, 32, 2,
                        offered);
  } else {
    // A notify without a property is the refusal; sending nothing would leave the requestor
    // waiting.
    notify.property = XCB_ATOM_NONE;
  }
  xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
  xcb_flush(connection);
}

// One instance lives through the whole drag, across all pump calls. The two "seen" flags,
// statusSeen and finished, are never reset, so an answer that arrives during a plain wait still
// counts for a later pump.
struct Outcome {
  bool statusSeen = false;
  bool accepted = false;
  bool finished = false;
  bool dropAccepted = false;
};

// Serves the selection and reads the target's answers until `done` or the time is up.
template <typename Done>
void pump(xcb_connection_t* connection, const Atoms& atoms, const std::string& uriList, Outcome& outcome,
          int timeoutMs, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // `done` is tested before each event, so a condition already met returns without reading
  // anything. Polling does not block, hence the 5 ms nap when the queue is empty.
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    std::unique_ptr<xcb_generic_event_t, Free> event(xcb_poll_for_event(connection));
    if (!event) {
      // A broken connection brings no more events, so waiting for the deadline would be pointless.
      if (xcb_connection_has_error(connection) != 0) return;
      const timespec nap{0, 5'000'000};
      nanosleep(&nap, nullptr);
      continue;
    }
    // The server sets the top bit on events sent by another client, as XDND answers are. A client
    // message then arrives as 33 + 128 = 161, and the mask gives 33 again.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_SELECTION_REQUEST) {
      answerSelection(connection, *reinterpret_cast<xcb_selection_request_event_t*>(event.get()), atoms, uriList);
    } else if (type == XCB_CLIENT_MESSAGE) {
      const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event.get());
      if (message->type == atoms.status) {
        outcome.statusSeen = true;
        // Bit 0 says whether the target would take a drop here. Each new status overwrites the
        // last, so the latest answer decides.
        outcome.accepted = (message->data.data32[1] & 1) != 0;
      } else if (message->type == atoms.finished) {
        outcome.finished = true;
        outcome.dropAccepted = (message->data.data32[1] & 1) != 0;
      }
    }
  }
}

// Use this instead of a plain sleep during the drag: the target may ask for the data at any time
// and must be answered.
void waitMs(xcb_connection_t* connection, const Atoms& atoms, const std::string& uriList, Outcome& outcome, int ms) {
  pump(connection, atoms, uriList, outcome, ms, [] { return false; });
}

}  // namespace

int main(int argc, char** argv) {
  bool leave = false;
  int hoverMs = 300;
  std::vector<std::string> args(argv + 1, argv + argc);
  // Options count only before X. A single dash ends the loop, so "-5" is read as X and refused by
  // the range check below.
  while (!args.empty() && args.front().rfind("--", 0) == 0) {
    if (args.front() == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (args.front() == "--leave") {
      leave = true;
      args.erase(args.begin());
    } else if (args.front() == "--hover" && args.size() > 1) {
      char* end = nullptr;
      const long value = std::strtol(args[1].c_str(), &end, 10);
      // Trailing characters are refused: for "300ms" `end` stops at the 'm'.
      if (*end != '\0' || value < 0 || value > 60000) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      hoverMs = int(value);
      args.erase(args.begin(), args.begin() + 2);
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (args.size() < 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  char* xEnd = nullptr;
  char* yEnd = nullptr;
  const long x = std::strtol(args[0].c_str(), &xEnd, 10);
  const long y = std::strtol(args[1].c_str(), &yEnd, 10);
  // X11 carries root coordinates as signed 16-bit values, so the limit keeps the later int16_t
  // casts from changing the point.
  if (*xEnd != '\0' || *yEnd != '\0' || x < 0 || y < 0 || x > SHRT_MAX || y > SHRT_MAX) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string uriList;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i].empty() || args[i][0] != '/') {
      std::fprintf(stderr, "vn-xdnd-drag: %s is no absolute path\n", args[i].c_str());
      return 2;
    }
    // Every entry, including the last, ends in CRLF as text/uri-list requires. Paths are checked
    // before the display is opened, so a bad one exits without any input being faked.
    uriList += fileUri(args[i]) + "\r\n";
  }

  // The null name takes the display from DISPLAY. xcb_connect returns an object even on failure,
  // so only the error check tells.
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    std::fputs("vn-xdnd-drag: cannot open the display\n", stderr);
    return 1;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  Atoms atoms{};
  atoms.aware = intern(connection, "XdndAware");
  atoms.selection = intern(connection, "XdndSelection");
  atoms.typeList = intern(connection, "XdndTypeList");
  atoms.enter = intern(connection, "XdndEnter");
  atoms.position = intern(connection, "XdndPosition");
  atoms.status = intern(connection, "XdndStatus");
  atoms.leave = intern(connection, "XdndLeave");
  atoms.drop = intern(connection, "XdndDrop");
  atoms.finished = intern(connection, "XdndFinished");
  atoms.actionCopy = intern(connection, "XdndActionCopy");
  atoms.uriList = intern(connection, "text/uri-list");
  atoms.targets = intern(connection, "TARGETS");

  // The file manager's window the drag starts on: small, above the others, in the top left corner.
  const xcb_window_t source = xcb_generate_id(connection);
  // Its pressed button grabs the pointer, as a drag source's does, so no other window sees the drag.
  const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_BUTTON_PRESS |
                                    XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION};
  // Override-redirect keeps a window manager from placing or framing the window, so it stays at
  // 0,0. The entries of `values` must follow the order of the mask bits: redirect first, then
  // events.
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, source, screen->root, 0, 0, 8, 8, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                    values);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, source, atoms.typeList, XCB_ATOM_ATOM, 32, 1,
                      &atoms.uriList);
  xcb_map_window(connection, source);
  // Detail 0 means absolute coordinates. 4,4 lies inside the 8 x 8 source, which must be mapped
  // and under the pointer before the press.
  xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root, 4, 4, 0);
  xcb_flush(connection);
  Outcome outcome;
  waitMs(connection, atoms, uriList, outcome, 100);
  xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
  // Ownership comes before the enter message, since a target may request the data as soon as it
  // hears of the drag.
  xcb_set_selection_owner(connection, source, atoms.selection, XCB_CURRENT_TIME);
  xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root, int16_t(x), int16_t(y), 0);
  xcb_flush(connection);
  waitMs(connection, atoms, uriList, outcome, 100);

  const xcb_window_t target = awareWindowAt(connection, screen->root, int(x), int(y), atoms);
  // Stays 1 when no aware window is found, when no status comes and when the target refuses the
  // drop.
  int code = 1;
  if (target != XCB_WINDOW_NONE) {
    // Version 5, the type in the message itself.
    sendMessage(connection, target, atoms.enter, {source, 5u << 24, atoms.uriList, 0, 0});
    // The point travels in one word, x in the upper 16 bits: 100,50 gives 100 * 65536 + 50 =
    // 6553650.
    sendMessage(connection, target, atoms.position,
                {source, 0, uint32_t(x) << 16 | uint32_t(y), XCB_CURRENT_TIME, atoms.actionCopy});
    pump(connection, atoms, uriList, outcome, 5000, [&outcome] { return outcome.statusSeen; });
    // Answers are still read while hovering, so a later status can change `accepted` before it is
    // tested below.
    waitMs(connection, atoms, uriList, outcome, hoverMs);
    if (leave) {
      sendMessage(connection, target, atoms.leave, {source, 0, 0, 0, 0});
      // Any status is enough here, even a refusal, because nothing is dropped.
      code = outcome.statusSeen ? 0 : 1;
    } else if (outcome.accepted) {
      sendMessage(connection, target, atoms.drop, {source, 0, XCB_CURRENT_TIME, 0, 0});
      pump(connection, atoms, uriList, outcome, 10000, [&outcome] { return outcome.finished; });
      // Finishing alone gives 0; whether the target performed the drop is told only by
      // dropAccepted in the JSON line.
      code = outcome.finished ? 0 : 1;
    } else {
      // The target has already had an enter, so the drag is ended for it even when it refused or
      // stayed silent.
      sendMessage(connection, target, atoms.leave, {source, 0, 0, 0, 0});
    }
  } else {
    std::fputs("vn-xdnd-drag: no XDND-aware window at the point\n", stderr);
  }
  // Runs on every path after the press; otherwise the button would stay down for whatever uses the
  // display next.
  xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
  xcb_flush(connection);
  // Late requests for the data are still answered for a moment after the drop.
  waitMs(connection, atoms, uriList, outcome, 200);
  std::printf("{\"target\":%u,\"status\":%s,\"accepted\":%s,\"finished\":%s,\"dropAccepted\":%s}\n", unsigned(target), outcome.statusSeen ? "true" : "false",
              outcome.accepted ? "true" : "false", outcome.finished ? "true" : "false",
              outcome.dropAccepted ? "true" : "false");
  // Closing the connection destroys the source window and gives up the selection, so it has to
  // follow the last wait.
  xcb_disconnect(connection);
  return code;
}
