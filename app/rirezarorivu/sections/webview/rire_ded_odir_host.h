#pragma once

#include <memory>

#include "web/rire_ded_odir.h"

// The engine's host of the kit's token web view (RireDedOdir): the app's web view on the page's
// address, with the app's user agent and certificate rules, on a white page. The view has no
// page bridge: nothing the page posts reaches the app. Only pages on the client pages' or the web
// console's host are handed the account's token; the page may go on only to http and https
// addresses (and, when the page's owner gives a rule, to those it lets through); a page that does
// not load, or loads a server's error answer, turns the component into its notice.
namespace RireDedOdirHost {

std::shared_ptr<const RireDedOdir::Host> make();
// Installs make() for this engine.
void install();

}  // namespace RireDedOdirHost
