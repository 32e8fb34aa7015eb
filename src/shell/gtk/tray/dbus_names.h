// Names of the session bus's own daemon and of the notification-area
// protocol, shared by the tray and by the tests that play its peers.
#pragma once

#include <glib.h>

namespace shell::gtk::dbus {

inline constexpr const char* kBusDaemonName = "org.freedesktop.DBus";
inline constexpr const char* kBusDaemonPath = "/org/freedesktop/DBus";
inline constexpr const char* kBusDaemonInterface = "org.freedesktop.DBus";
inline constexpr const char* kRequestNameMethod = "RequestName";
inline constexpr const char* kReleaseNameMethod = "ReleaseName";
inline constexpr const char* kNameHasOwnerMethod = "NameHasOwner";
inline constexpr const char* kGetNameOwnerMethod = "GetNameOwner";
inline constexpr guint32 kRequestNameDoNotQueue = 4;
inline constexpr guint32 kRequestNamePrimaryOwner = 1;
inline constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";

inline constexpr const char* kWatcherBusName = "org.kde.StatusNotifierWatcher";
inline constexpr const char* kWatcherObjectPath = "/StatusNotifierWatcher";
inline constexpr const char* kWatcherInterface = "org.kde.StatusNotifierWatcher";
inline constexpr const char* kRegisterItemMethod = "RegisterStatusNotifierItem";
inline constexpr const char* kHostRegisteredProperty = "IsStatusNotifierHostRegistered";
inline constexpr const char* kHostRegisteredSignal = "StatusNotifierHostRegistered";
inline constexpr const char* kHostUnregisteredSignal = "StatusNotifierHostUnregistered";

inline constexpr const char* kItemBusNamePrefix = "org.kde.StatusNotifierItem-";
inline constexpr const char* kItemObjectPath = "/StatusNotifierItem";
inline constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
inline constexpr const char* kMenuObjectPath = "/MenuBar";

}  // namespace shell::gtk::dbus
