#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

#include "kit/kit_future.h"

// The options of one web view, as a page builds them for its container. The container hands them
// to the page's builder unchanged; the web-view hosts add what their views need (script channels,
// request interceptors, injected scripts, proxy, certificate check, input field, event handler).
struct RireDedodirOption {
  QString url;
  QString userAgentSuffix;
  QColor backgroundColor = Qt::white;
};

// What a page hands its container: the options once they are built, or none when the page has
// none to give. The same future handed again is recognised, so the container keeps its view.
using RireDedodirOptionFuture = vn::kit::SharedFuture<std::optional<RireDedodirOption>>;
