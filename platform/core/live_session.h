#pragma once

// What the demo's stand-ins agree on for a live host: a desktop feature whose connect session
// ends with the mark shows the demo stack's own X display (VN_DEMO_REMOTE_DISPLAY, authorised by
// the cookie file VN_DEMO_REMOTE_XAUTHORITY) instead of the scripted picture. The stand-in back
// end hands out such sessions for the seed's "live" hosts; the stand-in core reads them.
namespace vn::core_standin {

inline constexpr char kLiveSessionMark[] = "+live-display";
inline constexpr char kLiveDisplayVariable[] = "VN_DEMO_REMOTE_DISPLAY";
inline constexpr char kLiveXauthorityVariable[] = "VN_DEMO_REMOTE_XAUTHORITY";

// The connector error code with which the core ends a desktop whose display is missing or gone.
inline constexpr int kLiveDisplayLostError = 10061;

}  // namespace vn::core_standin
