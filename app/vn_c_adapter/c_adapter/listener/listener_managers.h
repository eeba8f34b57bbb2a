#pragma once

#include "connector_listener.h"
#include "control_auxiliary_channel_listener.h"
#include "control_camera_listener.h"
#include "control_cmd_listener.h"
#include "control_desktop_listener.h"
#include "control_file_listener.h"
#include "control_rdp_listener.h"
#include "control_ssh_listener.h"
#include "control_unrouted_listeners.h"
#include "control_usbip_listener.h"
#include "listener_manager.h"

// One engine-wide registry per listener kind, created empty at first use.
#define VN_DECLARE_LISTENER_MANAGER(Manager, Listener)   \
  class Manager final : public ListenerManager<Listener> { \
   public:                                                 \
    static Manager& instance();                            \
                                                           \
   private:                                                \
    Manager() = default;                                   \
  };

VN_DECLARE_LISTENER_MANAGER(ConnectorListenerManager, ConnectorListener)
VN_DECLARE_LISTENER_MANAGER(ControlDesktopListenerManager, ControlDesktopListener)
VN_DECLARE_LISTENER_MANAGER(ControlFileListenerManager, ControlFileListener)
VN_DECLARE_LISTENER_MANAGER(ControlSSHListenerManager, ControlSSHListener)
VN_DECLARE_LISTENER_MANAGER(ControlCMDListenerManager, ControlCMDListener)
VN_DECLARE_LISTENER_MANAGER(ControlUsbipListenerManager, ControlUsbipListener)
VN_DECLARE_LISTENER_MANAGER(ControlCameraListenerManager, ControlCameraListener)
VN_DECLARE_LISTENER_MANAGER(ControlRdpListenerManager, ControlRdpListener)
VN_DECLARE_LISTENER_MANAGER(ControlAuxiliaryChannelListenerManager, ControlAuxiliaryChannelListener)
VN_DECLARE_LISTENER_MANAGER(ControlAudioListenerManager, ControlAudioListener)
VN_DECLARE_LISTENER_MANAGER(ControlFolderShareListenerManager, ControlFolderShareListener)
VN_DECLARE_LISTENER_MANAGER(ControlPortForwardListenerManager, ControlPortForwardListener)
VN_DECLARE_LISTENER_MANAGER(ControlPowerListenerManager, ControlPowerListener)

#undef VN_DECLARE_LISTENER_MANAGER
