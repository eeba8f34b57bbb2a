#pragma once

#include <QtCore/QString>

// The home page's summary of the service link.
enum class RpcConnectStatus { connecting, reconnecting, logging, success, failed };

// "RpcConnectStatus." followed by the value's name.
QString toString(RpcConnectStatus status);
