"""What a desktop does to pingfen's windows, over the X protocol (python3-xlib).

Finds windows by their title, asks them to close exactly as a window manager
does (a WM_PROTOCOLS / WM_DELETE_WINDOW client message, time CurrentTime, sent
with no event mask), gives a window the keyboard focus and types into it
through the XTEST extension.
"""
import time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest
from Xlib.protocol import event as xevent


class Desktop:
    def __init__(self, name=None):
        self.display = xdisplay.Display(name)
        self.root = self.display.screen().root
        atom = self.display.intern_atom
        self.net_wm_name = atom("_NET_WM_NAME")
        self.utf8_string = atom("UTF8_STRING")
        self.wm_protocols = atom("WM_PROTOCOLS")
        self.wm_delete_window = atom("WM_DELETE_WINDOW")

    def close(self):
        self.display.close()

    def title(self, window):
        try:
            prop = window.get_full_property(self.net_wm_name, self.utf8_string)
            if prop is not None and prop.value:
                value = prop.value
                return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
            name = window.get_wm_name()
            if isinstance(name, bytes):
                return name.decode("latin-1")
            return name or ""
        except Exception:  # the window went away meanwhile
            return ""

    def windows(self, prefix):
        """Every window under the root (frames of a window manager included)
        whose title begins with prefix: a list of (window, viewable)."""
        found = []
        pending = [self.root]
        while pending:
            parent = pending.pop()
            try:
                children = parent.query_tree().children
            except Exception:
                continue
            for child in children:
                pending.append(child)
                if self.title(child).startswith(prefix):
                    try:
                        viewable = child.get_attributes().map_state == X.IsViewable
                    except Exception:
                        continue
                    found.append((child, viewable))
        return found

    def wait_for_window(self, prefix, timeout, viewable=True, poll=0.05):
        """The one viewable window titled prefix…, once it exists, looked for
        every poll seconds; None after timeout."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            shown = [w for w, v in self.windows(prefix) if v or not viewable]
            if shown:
                return shown[0]
            time.sleep(poll)
        return None

    def request_close(self, window):
        """The close request a window manager sends for the close box."""
        message = xevent.ClientMessage(
            window=window,
            client_type=self.wm_protocols,
            data=(32, [self.wm_delete_window, X.CurrentTime, 0, 0, 0]),
        )
        window.send_event(message, event_mask=X.NoEventMask, propagate=False)
        self.display.flush()

    def focus(self, window):
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.display.sync()

    def type_text(self, window, text):
        """Focuses window and types text (ASCII), then Return."""
        self.focus(window)
        shift = self.display.keysym_to_keycode(XK.XK_Shift_L)
        for ch in text:
            keysym = XK.string_to_keysym(ch)
            if keysym == 0:
                keysym = ord(ch)
            code = self.display.keysym_to_keycode(keysym)
            shifted = ch.isupper()
            if shifted:
                xtest.fake_input(self.display, X.KeyPress, shift)
            xtest.fake_input(self.display, X.KeyPress, code)
            xtest.fake_input(self.display, X.KeyRelease, code)
            if shifted:
                xtest.fake_input(self.display, X.KeyRelease, shift)
        self.press_return(window)

    def press_alt(self, window, letter):
        """Alt+letter to window: the mnemonic of a button such as 退出(&C)."""
        self.focus(window)
        alt = self.display.keysym_to_keycode(XK.XK_Alt_L)
        code = self.display.keysym_to_keycode(XK.string_to_keysym(letter.lower()))
        xtest.fake_input(self.display, X.KeyPress, alt)
        xtest.fake_input(self.display, X.KeyPress, code)
        xtest.fake_input(self.display, X.KeyRelease, code)
        xtest.fake_input(self.display, X.KeyRelease, alt)
        self.display.sync()

    def press_return(self, window):
        self.focus(window)
        code = self.display.keysym_to_keycode(XK.XK_Return)
        xtest.fake_input(self.display, X.KeyPress, code)
        xtest.fake_input(self.display, X.KeyRelease, code)
        self.display.sync()
