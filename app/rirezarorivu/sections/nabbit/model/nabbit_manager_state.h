/*
 * Names the phases the agent's manager reports and declares their text.
 */
#pragma once

#include <QtCore/QString>

enum class NabbitManagerState { idle, checking, downloading, extracting, running, error };

QString toString(NabbitManagerState state);
