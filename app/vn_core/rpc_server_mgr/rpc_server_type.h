#pragma once

#include <QtCore/QString>

// The kinds of service the app publishes on the server half.
enum class RpcServerType { cloudStorage };

// "RpcServerType.cloudStorage".
QString toString(RpcServerType type);
