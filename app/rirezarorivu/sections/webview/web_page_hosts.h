#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

// The back end's web hosts the app's pages live on, all installation settings, and the two
// questions the page bridge asks of an address: may this page talk to the app, and may it be
// handed the account's access token.
namespace WebPageHosts {

// "host:port" of each endpoint kind ("[client_web] host", "[web_console] host",
// "[account_web] host", "[web_pages] product_site_host", "[web_pages] product_api_host").
QString clientWebHost();
QString webConsoleHost();
QString accountWebHost();
QString productSiteHost();
QString productApiHost();
// "https://" + the host.
QString clientWebOrigin();
QString webConsoleOrigin();
QString accountWebOrigin();
// A fixed short link of "[web_pages]" by key ("using_help_link", "ticket_form_link", ...).
QString shortLink(const QString& key);

// Lower-case "host:port" entries of "[web_pages] bridge_hosts" (port 443 when left out) and the
// hosts of the client pages, the web console and the account web site.
QStringList bridgeHosts();

// The address is an https page whose host:port is on bridgeHosts() (host case-insensitive).
bool isBridgeOrigin(const QUrl& url);
bool isBridgeOrigin(const QString& url);
// The address is an https page on the client pages' or the web console's host: the only pages
// that are given the access token.
bool isTokenHost(const QUrl& url);
bool isTokenHost(const QString& url);
// "scheme://host:port" of the address, as a log line names a page without its path.
QString originOf(const QUrl& url);

}  // namespace WebPageHosts
