#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "plugin_item.h"

class VNHost;

// Which features a host offers in the app and in which order, and a few small questions about a
// host. Every member reads the host record, the signed-in account and the extended-screen model at
// the moment of the call; nothing is cached, and each list belongs to the caller.
namespace PluginViewModelExtension {

// The feature items of `host` sorted for the grid; `second` (the host the list is shown for)
// drops what that device cannot open; `withControl` puts "Desktop Control" first.
QList<PluginItemModel> getPluginList(const VNHost& host, const VNHost* second = nullptr, bool withControl = false);
// getPluginList(host, second) keeping only items this build supports.
QList<PluginItemModel> getSupportPluginList(const VNHost& host, const VNHost* second);
// The extended-screen item; `stateTitles` gives the single-host view's titles of the flow's state.
// None for shared hosts and for what is not a computer.
std::optional<PluginItemModel> getExtendScreenPluginItemModel(const VNHost& host, bool stateTitles);
// The web-based extensions; none in the international edition.
QList<PluginItemModel> getValueAddedServicesList(const VNHost& host);

bool isMobile(const VNHost& host);
bool canChangeLoginType(const VNHost& host);
bool isV4Uzi(const VNHost& host);
// The address of the first network of a W7 box that is on and has one; empty otherwise.
QString getPexaW7Ip(const VNHost& host);

// The extension links' services: the web console over TLS ("[web_console] host") and the
// short-link service ("[web_pages] short_link_host", over TLS unless it names its scheme), both
// installation settings.
QString webConsoleAddress();
QString shortLinkAddress();

}  // namespace PluginViewModelExtension
