#pragma once

#include <QtCore/QString>

// Makes every later call of the process-wide HTTP client trust only the certificate authorities
// of one PEM file: the probes and tools that talk to a stand-in back end with its own test CA.
// False when the file cannot be read; the client is left as it was.
bool trustOnlyAuthorityFile(const QString& pemFile);
