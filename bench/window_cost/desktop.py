"""A virtual desktop: Xvfb, a window manager and a session bus, and what the
measurement needs to know about its windows."""

import ctypes
import os
import subprocess
import time

_IS_VIEWABLE = 2
_XA_CARDINAL = 6
_XA_WINDOW = 33


class _WindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int),
        ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
        ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong),
        ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
        ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
        ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
        ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
        ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
        ("screen", ctypes.c_void_p),
    ]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


def open_display(display_name):
    """(Xlib, a connection to `display_name`); callers declare the further
    calls they make on the same library object."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open display {display_name}")
    return x, display


class XWindows:
    """Managed windows by owner process, read without spawning a process per look:
    exec -> mapped is polled every few milliseconds while a program starts."""

    def __init__(self, display_name):
        x, self._display = open_display(display_name)
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x.XGetWindowAttributes.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_WindowAttributes)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        # Windows vanish between two requests; Xlib's default handler would end
        # this process on the BadWindow that follows.
        self._on_error = _ERROR_HANDLER(lambda display, event: 0)
        x.XSetErrorHandler(self._on_error)
        self._x = x
        self._root = x.XDefaultRootWindow(self._display)
        self._client_list = x.XInternAtom(self._display, b"_NET_CLIENT_LIST", 0)
        self._wm_pid = x.XInternAtom(self._display, b"_NET_WM_PID", 0)

    def close(self):
        self._x.XCloseDisplay(self._display)

    def _longs(self, window, atom, kind):
        actual_type = ctypes.c_ulong()
        actual_format = ctypes.c_int()
        count = ctypes.c_ulong()
        after = ctypes.c_ulong()
        data = ctypes.c_void_p()
        status = self._x.XGetWindowProperty(
            self._display, window, atom, 0, 4096, 0, kind, ctypes.byref(actual_type),
            ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(after),
            ctypes.byref(data))
        if status != 0 or not data.value:
            return []
        try:
            if actual_format.value != 32:
                return []
            # Format-32 properties come as C longs.
            return list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[: count.value])
        finally:
            self._x.XFree(data)

    def viewable(self, window):
        attributes = _WindowAttributes()
        if not self._x.XGetWindowAttributes(self._display, window, ctypes.byref(attributes)):
            return False
        return attributes.map_state == _IS_VIEWABLE

    def viewable_window_of(self, pid):
        """A managed window of `pid` that is viewable, or None."""
        for window in self._longs(self._root, self._client_list, _XA_WINDOW):
            if self._longs(window, self._wm_pid, _XA_CARDINAL) == [pid] and self.viewable(window):
                return window
        return None


def wait_until(predicate, timeout, step=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(step)


class VirtualDesktop:
    """Xvfb with openbox and a private session bus, the processes this run owns."""

    def __init__(self, display_number, size):
        self.display = f":{display_number}"
        self.processes = []
        self.bus_address = ""
        self._size = size

    def start(self):
        xvfb = subprocess.Popen(
            ["Xvfb", self.display, "-screen", "0", f"{self._size}x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        if not wait_until(lambda: self._answers(), 10):
            raise RuntimeError("Xvfb did not start")
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.processes.append(bus)
        self.bus_address = bus.stdout.readline().strip()
        if not self.bus_address:
            raise RuntimeError("the session bus did not start")
        wm = subprocess.Popen(["openbox"], env=self.environment({}),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(wm)
        self.windows = XWindows(self.display)
        if not wait_until(lambda: self._has_window_manager(), 10):
            raise RuntimeError("openbox did not start")

    def _answers(self):
        return subprocess.run(["xdpyinfo", "-display", self.display], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def _has_window_manager(self):
        result = subprocess.run(["xprop", "-display", self.display, "-root",
                                 "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True)
        return "window id" in result.stdout

    def environment(self, extra):
        environment = {
            "PATH": "/usr/bin:/bin",
            "LANG": "C.UTF-8",
            "DISPLAY": self.display,
            "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
        }
        environment.update(extra)
        return environment

    def helper_pids(self):
        return [process.pid for process in self.processes]

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], env=self.environment({}), check=True,
                       stdout=subprocess.DEVNULL)

    def stop(self):
        if hasattr(self, "windows"):
            self.windows.close()
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
