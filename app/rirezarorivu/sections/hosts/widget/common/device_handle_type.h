#pragma once

// What a tap on a host asks for, in this order; anything after `detail` counts as `file`.
enum class DeviceHandleType { control, detail, file };
