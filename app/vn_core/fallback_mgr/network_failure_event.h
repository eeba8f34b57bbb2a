#pragma once

// Why a request reached no server.
enum class NetworkFailureError { connectionError };

// Published on the app event bus by the API and token interceptors when a request fails with a
// connection error; a network checker may subscribe under kSubscriptionKey.
struct NetworkFailureEvent {
  NetworkFailureError error = NetworkFailureError::connectionError;

  static constexpr const char* kSubscriptionKey = "network-connection-error";
};
