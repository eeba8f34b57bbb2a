#include "listener_managers.h"

#define VN_DEFINE_LISTENER_MANAGER(Manager) \
  Manager& Manager::instance() {            \
    static Manager manager;                 \
    return manager;                         \
  }

VN_DEFINE_LISTENER_MANAGER(ConnectorListenerManager)
VN_DEFINE_LISTENER_MANAGER(ControlDesktopListenerManager)
VN_DEFINE_LISTENER_MANAGER(ControlFileListenerManager)
VN_DEFINE_LISTENER_MANAGER(ControlSSHListenerManager)
VN_DEFINE_LISTENER_MANAGER(ControlCMDListenerManager)
VN_DEFINE_LISTENER_MANAGER(ControlUsbipListenerManager)
VN_DEFINE_LISTENER_MANAGER(ControlCameraListenerManager)
VN_DEFINE_LISTENER_MANAGER(ControlRdpListenerManager)
VN_DEFINE_LISTENER_MANAGER(ControlAuxiliaryChannelListenerManager)
VN_DEFINE_LISTENER_MANAGER(ControlAudioListenerManager)
VN_DEFINE_LISTENER_MANAGER(ControlFolderShareListenerManager)
VN_DEFINE_LISTENER_MANAGER(ControlPortForwardListenerManager)
VN_DEFINE_LISTENER_MANAGER(ControlPowerListenerManager)

#undef VN_DEFINE_LISTENER_MANAGER
