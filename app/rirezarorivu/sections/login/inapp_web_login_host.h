#pragma once

// Makes the add-account sub-window show the web sign-in page (its engine's start calls it).
void installSubWindowWebLogin();
