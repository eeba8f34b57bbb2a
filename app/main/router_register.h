#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

#include "app_page_config.h"

class QWidget;

// The main window's table of named full pages, handed to the router once at start-up before any
// delegate exists. A page whose screen is not in this build shows VNUnknownPage until its owner
// installs the screen with setComponent.
class RouterRegister final {
 public:
  RouterRegister() = delete;

  // Builds the screen of a route as a child of `parent`; `arguments` are what the entry hands on
  // (the route's own arguments, or what its note keeps of them).
  using Component = std::function<QWidget*(QWidget* parent, const QVariant& arguments)>;

  static void init();
  // The 53 entries in their fixed order, made at first use.
  static const QList<AppPageConfig>& routers();
  static void setComponent(const QString& route, Component component);
  static void clearComponentsForTest();
};
