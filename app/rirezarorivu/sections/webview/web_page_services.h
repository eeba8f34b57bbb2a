#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// What the web pages' address builders and bridge handlers ask of the account, this client and
// the log upload. The defaults reach the real owners; tests replace single entries.
struct WebPageServices {
  // The signed-in account's access token ("" without one) and a refreshed one (the current one
  // when the refresh fails).
  std::function<QCoro::Task<QString>()> accessToken;
  std::function<QCoro::Task<QString>()> refreshedToken;
  // The signed-in account's user id, refresh token and name; "" when nobody is signed in.
  std::function<QString()> userid;
  std::function<QString()> refreshToken;
  std::function<QString()> accountName;
  // This client's id and the Base64 client data of an id ("" on failure).
  std::function<QCoro::Task<QString>()> clientId;
  std::function<QCoro::Task<QString>(QString clientId)> clientData;
  std::function<QString()> appVersion;
  std::function<QString()> language;
  // The help desk's authorisation of the signed-in account; none when it cannot be had.
  std::function<QCoro::Task<std::optional<QString>>()> dozeFeedbackAuth;
  // Packs and uploads the last days' logs; the uploaded file's name, none on failure.
  std::function<QCoro::Task<std::optional<QString>>(QString trackPosition)> uploadLogs;

  static WebPageServices& instance();
  // Back to the real owners.
  static void reset();
};

// The token of a signed-in page's address: the current one, refreshed when it expires within 30 s
// (whatever the refresh gives, possibly "").
QCoro::Task<QString> webTabToken();
