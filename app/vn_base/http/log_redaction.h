#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Masking of secrets in request dumps. Names are compared in lower case.

// "credit_key", "credit_pwd", "credit_signature", "secret", "authorization", "remote_keys",
// "password", "aeskey", "authcode", "ctrlclient", "cookie".
const QStringList& sensitiveLogNames();

// Maps: entries of sensitive names become "[REDACTED]", others are masked at any depth. Lists:
// each element masked. Texts: the whole text becomes "[REDACTED]" when it holds a sensitive name
// followed by "=", or in double quotes followed by ":". Other values stay.
QCborValue redactSensitiveForLog(const QCborValue& value);
// The same with further names masked (a page bridge's "token", say).
QCborValue redactSensitiveForLog(const QCborValue& value, const QStringList& extraNames);
// The path id after a sensitive marker as "***", sensitive query values as "[REDACTED]", an
// "account" value in the masked form of vn::tool::maskAccountName.
QString redactUrlForLog(const QString& url);
// The part after each sensitive path marker up to the next "/", "?" or "#" as "***".
QString redactSensitiveUrlPathForLog(const QString& url);
