"""Real key presses through the X server's test extension, as a keyboard's
reach the focused window, without a process per key."""

import ctypes

from desktop import open_display


class KeyInput:
    def __init__(self, display_name):
        x, self._display = open_display(display_name)
        xtest = ctypes.CDLL("libXtst.so.6")
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XFlush.argtypes = [ctypes.c_void_p]
        xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                            ctypes.c_ulong]
        self._x, self._xtest = x, xtest

    def press(self, character):
        """Presses and releases the key of a lowercase letter or a space."""
        keysym = "space" if character == " " else character
        code = self._x.XKeysymToKeycode(self._display, self._x.XStringToKeysym(keysym.encode()))
        if code == 0:
            raise ValueError(f"no key for {character!r}")
        self._xtest.XTestFakeKeyEvent(self._display, code, 1, 0)
        self._xtest.XTestFakeKeyEvent(self._display, code, 0, 0)
        self._x.XFlush(self._display)

    def close(self):
        self._x.XCloseDisplay(self._display)
