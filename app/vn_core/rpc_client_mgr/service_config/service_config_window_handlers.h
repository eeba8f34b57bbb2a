#pragma once

// Registers the main window's handlers of the window messages "getConfigFromService"
// ({"section", "name", "szDefault"}, answered with the text) and "setConfigToService"
// ({"section", "name", "szValue"}, answered with whether the value was stored), through which
// sub-window engines reach the service's configuration file. A sub-window reaches only the keys
// its kind is granted (a session window writes base/gpu_dec, nothing else is read or written);
// any other key answers the request's default or false, with a log line. Called once by the main window's
// start-up, with its other message handlers.
void registerServiceConfigHandlers();
