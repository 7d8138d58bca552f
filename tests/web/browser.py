"""Headless Chromium driven through the DevTools protocol over a pipe
(--remote-debugging-pipe: commands on the browser's fd 3, replies and events
on its fd 4, each a JSON text ended by a NUL byte), and a static file server
on 127.0.0.1 for the page. Standard library only.
"""

import base64
import http.server
import json
import os
import queue
import signal
import subprocess
import threading
import time


class BrowserError(Exception):
    pass


class Server:
    """Serves a folder on 127.0.0.1 at a free port, from a thread of this process.
    The .wasm goes out as application/wasm (streaming compilation needs it), and
    the page is cross-origin isolated, as threads in WebAssembly need."""

    def __init__(self, folder):
        folder = os.path.abspath(folder)

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = dict(
                http.server.SimpleHTTPRequestHandler.extensions_map,
                **{".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}
            )

            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def end_headers(self):
                self.send_header("Cross-Origin-Opener-Policy", "same-origin")
                self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return "http://127.0.0.1:%d/%s" % (self.port, path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """One headless Chromium with a profile of its own under `work`."""

    # How the page's WebGL 2 is drawn. "mesa": ANGLE over Mesa's EGL (the same
    # software rasteriser, llvmpipe, as the native frames, with no display
    # needed); "swiftshader": Chromium's own software GL, which filters and
    # rasterises differently enough to move a few per cent of a frame's
    # pixels by more than 2 levels where the show has fine streaks.
    WEBGL_FLAGS = {
        "mesa": ["--use-gl=angle", "--use-angle=gl-egl", "--enable-gpu"],
        "swiftshader": ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
    }

    def __init__(self, chromium, work, log_path, webgl="mesa"):
        self.log_path = log_path
        self.pending = {}
        self.events = queue.Queue()
        self.lock = threading.Lock()
        self.next_id = 0
        self.closed = False
        profile = os.path.join(work, "profile")
        os.makedirs(profile, exist_ok=True)
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        args = [
            chromium,
            "--headless=new",
            "--no-sandbox",
        ] + self.WEBGL_FLAGS[webgl] + [
            "--ignore-gpu-blocklist",
            "--remote-debugging-pipe",
            "--user-data-dir=" + profile,
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-extensions",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-dev-shm-usage",
            # A page in a tab the harness does not look at keeps its full pace.
            "--disable-background-timer-throttling",
            "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
            "--hide-scrollbars",
            "--force-device-scale-factor=1",
            "--window-size=1024,768",
            "about:blank",
        ]
        log = open(log_path, "wb")
        # The pipe ends go to the browser's fds 3 and 4 through the shell's
        # redirections; exec keeps the pid Chromium's own.
        self.process = subprocess.Popen(
            ["/bin/sh", "-c", 'exec "$0" "$@" 3<&%d 4>&%d' % (to_browser_r, from_browser_w)] + args,
            stdin=subprocess.DEVNULL,
            stdout=log,
            stderr=subprocess.STDOUT,
            pass_fds=(to_browser_r, from_browser_w),
            start_new_session=True,
        )
        log.close()
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        # The first command also waits for the browser to come up; a browser
        # that does not answer is not left running.
        try:
            self.version = self.call("Browser.getVersion", timeout=60)
        except BrowserError as e:
            self.close()
            raise BrowserError("Chromium did not come up: %s\n%s" % (e, self.log_tail()))

    def _read(self):
        buffered = b""
        while True:
            try:
                data = os.read(self.from_browser, 1 << 20)
            except OSError:
                data = b""
            if not data:
                break
            buffered += data
            while b"\0" in buffered:
                text, buffered = buffered.split(b"\0", 1)
                message = json.loads(text.decode("utf-8"))
                if "id" in message:
                    with self.lock:
                        waiter = self.pending.pop(message["id"], None)
                    if waiter is not None:
                        waiter.put(message)
                else:
                    self.events.put(message)
        self.closed = True
        with self.lock:
            waiters = list(self.pending.values())
            self.pending.clear()
        for waiter in waiters:
            waiter.put({"error": {"message": "the browser closed its pipe"}})

    def log_text(self):
        try:
            with open(self.log_path, "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def log_tail(self, lines=30):
        try:
            with open(self.log_path, "rb") as f:
                # Without a session bus (CI, containers) Chromium complains of D-Bus at every turn.
                kept = [line for line in f.read().splitlines() if b"dbus/" not in line]
                return b"\n".join(kept[-lines:]).decode("utf-8", "replace")
        except OSError:
            return ""

    def call(self, method, params=None, session=None, timeout=30):
        if self.closed:
            raise BrowserError("the browser is gone (its output:\n%s)" % self.log_tail())
        waiter = queue.Queue()
        with self.lock:
            self.next_id += 1
            message_id = self.next_id
            self.pending[message_id] = waiter
        message = {"id": message_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        data = json.dumps(message).encode("utf-8") + b"\0"
        try:
            while data:
                data = data[os.write(self.to_browser, data) :]
        except OSError as e:
            raise BrowserError("cannot write to the browser: %s" % e)
        try:
            reply = waiter.get(timeout=timeout)
        except queue.Empty:
            raise BrowserError("%s got no answer within %d s" % (method, timeout))
        if "error" in reply:
            raise BrowserError("%s failed: %s" % (method, reply["error"].get("message")))
        return reply.get("result", {})

    def close(self):
        """Asks the browser to quit, then ends its process group if it has not."""
        if self.process.poll() is None and not self.closed:
            try:
                self.call("Browser.close", timeout=10)
            except BrowserError:
                pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        # The browser's helpers (renderer, GPU process) share its session.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        for fd in (self.to_browser, self.from_browser):
            try:
                os.close(fd)
            except OSError:
                pass


class Page:
    """A tab of its own, attached in flat mode, at a set viewport size."""

    def __init__(self, browser, width, height):
        self.browser = browser
        self.console = []
        self.url = "about:blank"
        self.target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = browser.call("Target.attachToTarget", {"targetId": self.target, "flatten": True})["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        # Keys and focus as in the window in front, whichever tab that is.
        self.call("Emulation.setFocusEmulationEnabled", {"enabled": True})
        self.resize(width, height)

    def call(self, method, params=None, timeout=30):
        return self.browser.call(method, params, session=self.session, timeout=timeout)

    def resize(self, width, height):
        self.width, self.height = width, height
        self.call(
            "Emulation.setDeviceMetricsOverride",
            {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False},
        )

    def _drain_events(self):
        """Keeps the page's console lines and uncaught exceptions, for failure reports."""
        while True:
            try:
                event = self.browser.events.get_nowait()
            except queue.Empty:
                return
            if event.get("sessionId") != self.session:
                continue
            params = event.get("params", {})
            if event.get("method") == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
                self.console.append("console.%s: %s" % (params.get("type"), text))
            elif event.get("method") == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                exception = details.get("exception", {})
                self.console.append("exception: %s" % exception.get("description", details.get("text")))
            del self.console[:-40]

    def navigate(self, url):
        """Starts loading url; wait_for looks only at the document of that url,
        never at the one before it (whose title may already say what is waited for)."""
        self.console = []
        self.url = url
        result = self.call("Page.navigate", {"url": url})
        if result.get("errorText"):
            raise BrowserError("cannot load %s: %s" % (url, result["errorText"]))

    def evaluate(self, expression, timeout=30, await_promise=False):
        result = self.call(
            "Runtime.evaluate",
            {"expression": expression, "returnByValue": True, "awaitPromise": await_promise},
            timeout=timeout,
        )
        self._drain_events()
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise BrowserError("%s threw: %s" % (expression, details.get("exception", {}).get("description", details.get("text"))))
        return result.get("result", {}).get("value")

    STATUS = """JSON.stringify({
      href: location.href,
      title: document.title,
      state: window.vexilorState ? window.vexilorState.state : null,
      musicTime: window.vexilorState ? window.vexilorState.musicTime : null,
      loading: window.vexilorState ? window.vexilorState.loading : null
    })"""

    def status(self):
        return json.loads(self.evaluate(self.STATUS))

    def wait_for(self, what, test, limit, interval=0.05):
        """Polls the page's status until test(status) holds; a BrowserError
        naming `what`, the last status and the page's console after `limit` s."""
        deadline = time.monotonic() + limit
        last = None
        while True:
            try:
                last = self.status()
                if last["href"] == self.url and test(last):
                    return last
            except BrowserError as e:
                # A page between two documents has no context to evaluate in.
                if "Cannot find context" not in str(e) and "Execution context was destroyed" not in str(e):
                    raise
            if time.monotonic() > deadline:
                raise BrowserError(
                    "%s: not within %d s (last status %s)%s"
                    % (what, limit, json.dumps(last), "".join("\n    " + line for line in self.console[-15:]))
                )
            time.sleep(interval)

    def settle(self):
        """Returns once the page has presented two more frames."""
        self.evaluate(
            "new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))",
            await_promise=True,
            timeout=60,
        )

    def screenshot(self, width=None, height=None):
        """PNG bytes of the viewport's top-left width x height, one pixel per CSS pixel."""
        clip = {"x": 0, "y": 0, "width": width or self.width, "height": height or self.height, "scale": 1}
        result = self.call("Page.captureScreenshot", {"format": "png", "clip": clip, "fromSurface": True}, timeout=120)
        return base64.b64decode(result["data"])

    def click(self, x, y):
        """A left click at (x, y) in CSS pixels, as a user's: a press and a release."""
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            params = {"type": kind, "x": x, "y": y}
            if kind != "mouseMoved":
                params.update({"button": "left", "buttons": 1 if kind == "mousePressed" else 0, "clickCount": 1})
            self.call("Input.dispatchMouseEvent", params)

    def press(self, key, code, key_code):
        """A key pressed and released, as a user's (DOM key and code, Windows key code)."""
        for kind in ("rawKeyDown", "keyUp"):
            self.call(
                "Input.dispatchKeyEvent",
                {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code},
            )

    def close(self):
        try:
            self.browser.call("Target.closeTarget", {"targetId": self.target}, timeout=30)
        except BrowserError:
            pass
