// The backend's own window messages, WM_APP and up, named in one place.
// Every window reaches its owner through the same window procedure
// (window_procedure.h), so each message has a value of its own: one meant
// for one window never means something else at another.
#pragma once

#include <windows.h>

namespace shell::win32 {

// To the control window: ends the loop once the current dispatch returns.
inline constexpr UINT kQuitMessage = WM_APP + 1;
// To the control window, from a console event's thread: the program is asked to end.
inline constexpr UINT kEndMessage = WM_APP + 2;
// To a tray icon's window, from the notification area: a pointer message at the icon.
inline constexpr UINT kTrayCallbackMessage = WM_APP + 3;
// To a main window, from the system's thread: the network changed.
inline constexpr UINT kNetworkChangedMessage = WM_APP + 4;

}  // namespace shell::win32
