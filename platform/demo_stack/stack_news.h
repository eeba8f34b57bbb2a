#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

#include "demo_stack_paths.h"

// A pushed news message as the back end sends it to the signed-in app: its kind, title, text and
// an optional link, the same text in every language.
namespace vn::demo_stack {

struct NewsOptions {
  QString kind;  // the message kind (decimal)
  QString title;
  QString text;
  QString button;  // the link's label; empty: no link
  QString url;     // the link's address
};

// The push stand-in's control command; none (with `error`) for a kind that is not a number or a
// link label without an address.
std::optional<QJsonObject> newsPushCommand(const NewsOptions& options, QString* error);

// `vn-demo-stack news --kind <n> --title … --text … [--btn … --url …]`.
int runNews(const DemoStackPaths& paths, const NewsOptions& options);

}  // namespace vn::demo_stack
