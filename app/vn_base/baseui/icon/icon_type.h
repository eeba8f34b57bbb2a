#pragma once

// Which authorisation illustration a remote-feature connect screen shows.
enum class IconType { creditLoading = 0, creditWrong = 1, creditStart = 2 };
