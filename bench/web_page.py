"""The page's figures, in headless Chromium through its DevTools protocol: the time from the
program's drawing of a frame to its pixels on the view (while a held Down scrolls a tall
picture), the page's wake-ups and the main thread's busy share at rest in the list and in the
viewer, the .wasm's size raw and gzipped, and the time from opening the page to the first list.

usage: web_page.py BUILD_WEB_DIR ART_DIR"""
import gzip
import os
import pathlib
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "web"))
from cdp import Chromium, chromium_path  # noqa: E402

REST_SECONDS = 5
TALL = "fil-ping.ans"


def busy_seconds(browser):
    metrics = browser.call("Performance.getMetrics")["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def at_rest(browser, what):
    """Wake-ups a second and the main thread's busy share over REST_SECONDS, once at rest."""
    time.sleep(1.5)
    wakeups = browser.evaluate("lumarock.stats.wakeups")
    busy = busy_seconds(browser)
    start = time.monotonic()
    time.sleep(REST_SECONDS)
    elapsed = time.monotonic() - start
    woke = (browser.evaluate("lumarock.stats.wakeups") - wakeups) / elapsed
    share = (busy_seconds(browser) - busy) / elapsed * 100
    print(f"page at rest in {what}: {share:.2f}% of the main thread, {woke:.1f} wake-ups a second")


def main():
    build, art = sys.argv[1:3]
    wasm = pathlib.Path(build, "lumarock.wasm").read_bytes()
    print(f"page .wasm: {len(wasm) / 1000:.0f} KB, gzipped {len(gzip.compress(wasm, 9)) / 1000:.0f} KB")
    if not chromium_path():
        print("no chromium: the page's other figures are not measured")
        return 0
    tall = pathlib.Path(art, TALL).resolve()
    browser = Chromium(width=1440, height=1080)
    try:
        browser.call("Performance.enable")
        page = pathlib.Path(build, "lumarock-single.html").resolve().as_uri()
        browser.open(page)
        # The first list: polled every few milliseconds, the page's own clock at the answer.
        first = browser.wait("window.lumarock && lumarock.running && "
                             "lumarock.text().indexOf('local HardDisk') >= 0 && performance.now()",
                             30, "the first list")
        ready = browser.evaluate("lumarock.stats.readyAt")
        print(f"page to the first list: {first:.0f} ms (the code ready at {ready:.0f} ms)")
        at_rest(browser, "the list")
        if not tall.exists():
            print(f"no {tall}: the viewer's figures are not measured")
            return 0
        browser.drop([tall])
        browser.wait(f"lumarock.running && lumarock.text().indexOf({TALL.upper()!r}) >= 0", 30)
        # The picture is the one entry: End until the viewer shows, then Enter.
        deadline = time.monotonic() + 20
        while browser.evaluate("lumarock.text().indexOf('local HardDisk') >= 0"):
            if time.monotonic() > deadline:
                raise TimeoutError("the viewer did not open")
            browser.tap("End", "End", 35)
            time.sleep(0.2)
            browser.tap("Enter", "Enter", 13)
            time.sleep(0.3)
        at_rest(browser, "the viewer")
        browser.evaluate("lumarock.stats.showTimes = []; lumarock.stats.drawTimes = []")
        browser.key("rawKeyDown", "ArrowDown", "ArrowDown", 40)
        time.sleep(2)
        browser.key("keyUp", "ArrowDown", "ArrowDown", 40)
        for what, key in (("presented", "showTimes"), ("drawn by the program", "drawTimes")):
            times = sorted(browser.evaluate(f"lumarock.stats.{key}"))
            print(f"page frame {what} while scrolling: median {statistics.median(times):.2f} ms, "
                  f"95th percentile {times[int(len(times) * 0.95)]:.2f} ms over {len(times)} "
                  "frames")
    finally:
        browser.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
