#pragma once
// Control codes of the virtual audio control device and the records they carry. Shared by the
// driver and its user-mode client; every record is little-endian and packed as listed.

#include <cstdint>

#define VAUDIO_DEVICE_TYPE 0x22u
#define VAUDIO_CTL_CODE(function, method, access) ((VAUDIO_DEVICE_TYPE << 16) | ((access) << 14) | ((function) << 2) | (method))

// method: 0 buffered, 3 neither; access: 1 read, 2 write
constexpr uint32_t VAUDIO_IOCTL_OPEN = VAUDIO_CTL_CODE(0x800u, 0u, 2u);
constexpr uint32_t VAUDIO_IOCTL_CLOSE = VAUDIO_CTL_CODE(0x801u, 0u, 2u);
constexpr uint32_t VAUDIO_IOCTL_SET_DATA_EVENT = VAUDIO_CTL_CODE(0x802u, 0u, 2u);
constexpr uint32_t VAUDIO_IOCTL_SET_ENABLE = VAUDIO_CTL_CODE(0x803u, 0u, 2u);
constexpr uint32_t VAUDIO_IOCTL_SPEAK_READ = VAUDIO_CTL_CODE(0x804u, 3u, 1u);
constexpr uint32_t VAUDIO_IOCTL_MIC_WRITE = VAUDIO_CTL_CODE(0x805u, 3u, 2u);
constexpr uint32_t VAUDIO_IOCTL_SET_INUSE_EVENT = VAUDIO_CTL_CODE(0x806u, 0u, 2u);
constexpr uint32_t VAUDIO_IOCTL_GET_INUSE = VAUDIO_CTL_CODE(0x807u, 0u, 1u);

static_assert(VAUDIO_IOCTL_OPEN == 0x0022A000u);
static_assert(VAUDIO_IOCTL_SPEAK_READ == 0x00226013u);
static_assert(VAUDIO_IOCTL_MIC_WRITE == 0x0022A017u);
static_assert(VAUDIO_IOCTL_SET_INUSE_EVENT == 0x0022A018u);
static_assert(VAUDIO_IOCTL_GET_INUSE == 0x0022601Cu);

constexpr uint32_t VAUDIO_EVENT_SPEAK = 0;
constexpr uint32_t VAUDIO_EVENT_MIC = 1;
constexpr uint32_t VAUDIO_STREAM_SPEAK = 1u << 0;
constexpr uint32_t VAUDIO_STREAM_MIC = 1u << 1;

#pragma pack(push, 1)
struct VAUDIO_DATA_EVENT {
    uint32_t kind;
    uint32_t reserved;
    uint64_t event;
};
struct VAUDIO_INUSE_EVENT {
    uint64_t event;
};
struct VAUDIO_ENABLE {
    uint32_t enableMask;
    uint32_t disableMask;
};
struct VAUDIO_INUSE {
    uint32_t speak;
    uint32_t mic;
};
#pragma pack(pop)

static_assert(sizeof(VAUDIO_DATA_EVENT) == 16);
static_assert(sizeof(VAUDIO_INUSE_EVENT) == 8);
static_assert(sizeof(VAUDIO_ENABLE) == 8);
static_assert(sizeof(VAUDIO_INUSE) == 8);

// Name the client opens ("\\.\VaudioDriverIpc") and the link the driver creates for it.
#define VAUDIO_IPC_NAME "VaudioDriverIpc"
