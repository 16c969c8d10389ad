"""Headless Chromium driven through its DevTools protocol, for the tests and benchmarks of the
page: started with an empty profile and no network of its own, a page opened, scripts evaluated,
keys and drops sent as the browser's input, and the network requests it makes recorded."""
import json
import pathlib
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket


def chromium_path():
    for name in (os.environ.get("LUMAROCK_CHROMIUM"), "chromium", "chromium-browser",
                 "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


class Chromium:
    def __init__(self, width=1440, height=1080):
        self.profile = tempfile.mkdtemp(prefix="lumarock-chromium-")
        args = [chromium_path(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-extensions", "--remote-debugging-port=0", "--allow-file-access-from-files",
                f"--user-data-dir={self.profile}", f"--window-size={width},{height}", "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        self.port = self._wait_for(lambda: pathlib.Path(port_file).read_text().split("\n")[0].strip()
                                   if os.path.exists(port_file) else None, 30, "DevTools port")
        target = self._wait_for(self._page_target, 30, "page target")
        self.ws = websocket.create_connection(target, timeout=60)
        self.next_id = 0
        self.events = []
        self.call("Network.enable")
        self.call("Page.enable")
        self.call("Runtime.enable")

    def _page_target(self):
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=5) as r:
                for t in json.load(r):
                    if t.get("type") == "page":
                        return t["webSocketDebuggerUrl"]
        except OSError:
            return None
        return None

    @staticmethod
    def _wait_for(probe, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = probe()
            if value:
                return value
            time.sleep(0.05)
        raise TimeoutError(f"no {what} within {seconds} s")

    def call(self, method, **params):
        self.next_id += 1
        me = self.next_id
        self.ws.send(json.dumps({"id": me, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == me:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def evaluate(self, expression, awaited=False):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                      awaitPromise=awaited)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def wait(self, expression, seconds=20, what=None):
        """Until the expression is true on the page (it is asked every 20 ms)."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression)
            except RuntimeError:
                value = None  # the page is not there yet
            if value:
                return value
            time.sleep(0.02)
        raise TimeoutError(f"{what or expression}: not so within {seconds} s")

    def open(self, url):
        self.call("Page.navigate", url=url)

    def key(self, kind, code, key=None, key_code=0, modifiers=0, repeat=False):
        self.call("Input.dispatchKeyEvent", type=kind, code=code, key=key or code,
                  windowsVirtualKeyCode=key_code, modifiers=modifiers, autoRepeat=repeat)

    def tap(self, code, key=None, key_code=0, modifiers=0):
        self.key("rawKeyDown", code, key, key_code, modifiers)
        self.key("keyUp", code, key, key_code, modifiers)

    def drop(self, paths, x=400, y=300):
        data = {"items": [], "files": [str(p) for p in paths], "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.call("Input.dispatchDragEvent", type=kind, x=x, y=y, data=data)

    def pick(self, selector, paths):
        """Files chosen in the page's file input, as the file picker gives them."""
        root = self.call("DOM.getDocument")["root"]["nodeId"]
        node = self.call("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
        self.call("DOM.setFileInputFiles", nodeId=node, files=[str(p) for p in paths])

    def requests(self):
        """The addresses of every request the page made."""
        self.evaluate("1")  # take in the events so far
        return [e["params"]["request"]["url"] for e in self.events
                if e["method"] == "Network.requestWillBeSent"]

    def close(self):
        try:
            self.ws.close()
        except OSError:
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
