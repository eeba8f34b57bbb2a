#pragma once

#include <QtCore/QString>

#include <functional>

// The local service link of a sub-window engine whose window answers a controller (the incoming
// request, chat, voice, permission, hand-over and connection-group windows). Each engine is a
// process of its own, so the main window's service client is not this engine's: the start data's
// "clientIdx" says the window uses the main service client, and the engine opens a link of its own
// to the service's main endpoint before its root is built, then stops it when the engine ends.
// The link carries this engine's calls only: the service posts each message to every client, and
// the main window alone acts on them, so this engine's listeners are told nothing.
class SubWindowServiceLink final {
 public:
  // What opening and closing do; tests replace them. open answers whether a link was made (one
  // that has not connected yet keeps trying).
  struct Hooks {
    std::function<bool()> open;
    std::function<void()> close;
  };

  // Whether the start data (JSON text) makes this engine a service client: "clientIdx" is a whole
  // number of at least 0 (a main window without a client passes none, or -1) and the root type is
  // not the cancel-confirm window, which answers through the main window.
  static bool wanted(const QString& startJson);
  // Opens the link once when `startJson` wants it; whether a link is open afterwards.
  static bool openFor(const QString& startJson);
  // Stops the link opened here, if any.
  static void close();
  static bool isOpen();

  // Tests set their own and put the defaults back with resetHooks().
  static Hooks& hooks();
  static void resetHooks();
};
