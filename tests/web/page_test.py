"""The page in headless Chromium, driven through its DevTools protocol as a user drives it: files,
a ZIP and a tar.gz pack dropped on it (or chosen with its picker) are listed, a picture opens and shows the render tool's pixels, a
held Down glides and a release slows it, Escape ends the program and the page offers to start
again, Ctrl+C ends it at once; bad input (a file over the bound, hostile packs, 10 000 files, a
folder the browser will not read) gives a message and the page stays responsive; and the page
makes no network request.

usage: page_test.py PAGE_HTML RENDER_TOOL ART_DIR"""
import io
import os
import pathlib
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(__file__))
from cdp import Chromium, chromium_path  # noqa: E402
from png_rgb import read_png  # noqa: E402

PAGE = RENDER_TOOL = ART = None
TALL = "fil-ping.ans"  # 255 rows: room to glide
CTRL = 2               # the DevTools protocol's modifier bit for Ctrl

DOWN = dict(code="ArrowDown", key="ArrowDown", key_code=40)
KEYS = {
    "Escape": dict(code="Escape", key="Escape", key_code=27),
    "Enter": dict(code="Enter", key="Enter", key_code=13),
    "End": dict(code="End", key="End", key_code=35),
    "Home": dict(code="Home", key="Home", key_code=36),
    "Down": DOWN,
}


def zip_bytes(members):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in members.items():
            z.writestr(name, data)
    return out.getvalue()


class PageTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = pathlib.Path(self.tmp.name)
        self.browser = Chromium()
        self.browser.open(pathlib.Path(PAGE).resolve().as_uri())
        self.listing()

    def tearDown(self):
        try:
            local = [u for u in self.browser.requests() if not u.startswith(("file:", "data:"))]
            self.assertEqual(local, [], "the page made network requests")
        finally:
            self.browser.close()
            self.tmp.cleanup()

    # ---- helpers ----
    def js(self, expression):
        return self.browser.evaluate(expression)

    def text(self):
        return self.js("lumarock.text()")

    def listing(self, name="C:"):
        """Until the list shows the name."""
        self.browser.wait(f"lumarock.running && lumarock.text().indexOf({name!r}) >= 0",
                          30, f"the list with {name}")

    def tap(self, name, modifiers=0):
        self.browser.tap(modifiers=modifiers, **KEYS[name])

    def at_rest(self, seconds=20):
        """The scan line at the view's top once it has stayed for 300 ms."""
        deadline = time.monotonic() + seconds
        last, since = None, time.monotonic()
        while time.monotonic() < deadline:
            line = self.js("lumarock.topLine()")
            if line != last:
                last, since = line, time.monotonic()
            elif time.monotonic() - since >= 0.3:
                return line
            time.sleep(0.02)
        self.fail("the view did not come to rest")

    def bar_on(self, name):
        """Whether the list's bar stands on the entry: its name on another background than the
        list's last row (an entry the bar is not on, in lists of a few entries)."""
        return self.js(f"""(function(){{
            var rows = lumarock.text().split('\\n'), attrs = lumarock.attributes().split('\\n');
            var last = 0;
            for (var i = 0; i < rows.length; ++i) if (rows[i].indexOf('\u2592\u2590') === 0) last = i;
            for (var i = 0; i < rows.length; ++i) {{
              var at = rows[i].indexOf({name!r});
              if (at >= 0) return attrs[i].substr(at * 2, 1) !== attrs[last].substr(at * 2, 1);
            }}
            return false; }})()""")

    def open_last(self, name, shows="the viewer"):
        """End, and once the bar stands on the last entry, Enter: the viewer shows (or, for a
        directory, the entry that shows it)."""
        deadline = time.monotonic() + 20
        while not self.bar_on(name):
            self.assertLess(time.monotonic(), deadline, f"the bar did not come to {name}")
            self.tap("End")
            time.sleep(0.1)
        self.tap("Enter")
        if shows == "the viewer":
            self.browser.wait("lumarock.text().indexOf('local HardDisk') < 0", 20, "the viewer")
        else:
            self.listing(shows)

    def canvas_rgb(self):
        data = self.js("(function(){var c=lumarock.screenCanvas();var d=c.getContext('2d').getImageData(0,0,c.width,"
                       "c.height).data;var s='';for(var i=0;i<d.length;i+=4)"
                       "s+=String.fromCharCode(d[i],d[i+1],d[i+2]);return btoa(s)})()")
        import base64
        return base64.b64decode(data)

    def drop(self, *paths):
        self.browser.drop(paths)

    def messages(self):
        return self.js("lumarock.messages.join('\\n')")

    # ---- the tests ----
    def test_dropped_pictures_list_open_glide_and_end(self):
        art = self.dir / "art"
        art.mkdir()
        picture = art / TALL
        picture.write_bytes(pathlib.Path(ART, TALL).read_bytes())
        self.drop(picture)
        self.listing(TALL.upper())

        self.open_last(TALL.upper())
        self.assertEqual(self.at_rest(), 0)
        time.sleep(0.5)  # in the phase where blinking characters show, as the render tool draws
        png = subprocess.run([RENDER_TOOL, str(picture), "-o", "-"], check=True,
                             capture_output=True).stdout
        width, _, rgb = read_png(png)
        self.assertEqual(width, 720)
        self.assertEqual(self.canvas_rgb(), rgb[:720 * 400 * 3], "canvas differs from the render tool")

        # A held Down glides; released, the view goes on and slows to a stop.
        self.browser.key("rawKeyDown", **DOWN)
        self.browser.wait("lumarock.topLine() > 160", 10, "the glide")
        self.browser.key("keyUp", **DOWN)
        released = self.js("lumarock.topLine()")
        samples = []
        for _ in range(6):
            time.sleep(0.05)
            samples.append(self.js("lumarock.topLine()"))
        rest = self.at_rest()
        self.assertGreater(rest, released, "the view stopped at the release")
        self.assertGreater(rest, samples[0])

        # Escape back to the list, Escape again: the fade ends the program, the page offers more.
        self.tap("Escape")
        self.listing(TALL.upper())
        self.tap("Escape")
        self.browser.wait("lumarock.ended", 20, "the end")
        self.assertEqual(self.js("lumarock.exitCode"), 0)
        self.assertIn("Lumarock has ended.", self.messages())
        self.assertFalse(self.js("document.getElementById('lumarock-again').hidden"))
        self.js("document.getElementById('lumarock-again').click()")
        self.listing(TALL.upper())

        # Ctrl+C is Ctrl-Break: the program ends at once and the page says so.
        self.tap_ctrl_c()
        self.browser.wait("lumarock.ended", 10, "the end on Ctrl-Break")
        self.assertEqual(self.js("lumarock.exitCode"), 255)
        self.assertIn("Ctrl-Break", self.messages())

    def tap_ctrl_c(self):
        self.browser.key("rawKeyDown", "ControlLeft", "Control", 17, CTRL)
        self.browser.key("rawKeyDown", "KeyC", "c", 67, CTRL)
        self.browser.key("keyUp", "KeyC", "c", 67, CTRL)
        self.browser.key("keyUp", "ControlLeft", "Control", 17, 0)

    def test_a_dropped_zip_is_a_directory_with_its_members(self):
        pack = self.dir / "pack.zip"
        inner = zip_bytes({"deep.ans": b"\x1b[1;33mdeep\r\n"})
        pack.write_bytes(zip_bytes({
            "art/Long picture name.ans": pathlib.Path(ART, "43-nslv1.ans").read_bytes(),
            "inner.zip": inner,
        }))
        self.drop(pack)
        self.listing("PACK.ZIP")
        self.open_last("PACK.ZIP", shows="INNER.ZIP")
        self.assertIn("ART", self.text())

        # Alt+Enter toggles full screen, and the view is then the whole screen's 4:3 picture.
        alt = 1
        self.browser.key("rawKeyDown", "AltLeft", "Alt", 18, alt)
        self.browser.key("rawKeyDown", "Enter", "Enter", 13, alt)
        self.browser.key("keyUp", "Enter", "Enter", 13, alt)
        self.browser.key("keyUp", "AltLeft", "Alt", 18, 0)
        self.browser.wait("document.fullscreenElement && document.fullscreenElement.id === "
                          "'lumarock-view'", 10, "full screen")
        self.browser.key("rawKeyDown", "AltLeft", "Alt", 18, alt)
        self.browser.key("rawKeyDown", "Enter", "Enter", 13, alt)
        self.browser.key("keyUp", "Enter", "Enter", 13, alt)
        self.browser.key("keyUp", "AltLeft", "Alt", 18, 0)
        self.browser.wait("!document.fullscreenElement", 10, "full screen left")
        # The program took neither key as its own: the list is still the pack's.
        self.assertIn("INNER.ZIP", self.text())

    def test_extended_view_shows_long_names_and_a_tar_gz(self):
        self.browser.open(pathlib.Path(PAGE).resolve().as_uri() + "?extended")
        self.browser.wait("lumarock.extended && lumarock.running", 20)
        pack = self.dir / "Long folder name"
        pack.mkdir()
        (pack / "A picture with a long name.ans").write_bytes(b"\x1b[1;32mhello\r\n")
        tgz = self.dir / "pack.tar.gz"
        with tarfile.open(tgz, "w:gz") as t:
            member = tarfile.TarInfo("art/tar member.ans")
            member.size = 5
            t.addfile(member, io.BytesIO(b"hello"))
        self.drop(pack, tgz)
        self.listing("Long folder")
        self.listing("pack.tar.gz")
        self.open_last("pack.tar.gz", shows="art")
        # A file chosen with the page's picker joins them: the program starts again over all.
        chosen = self.dir / "Chosen one.ans"
        chosen.write_bytes(b"chosen")
        self.browser.pick("#lumarock-picker", [chosen])
        self.listing("Chosen one")
        self.assertIn("Long folder", self.text())

    def test_bad_input_gives_a_message_and_the_page_stays_responsive(self):
        big = self.dir / "huge.ans"
        with open(big, "wb") as f:
            f.truncate((64 << 20) + 1)
        broken = self.dir / "broken.zip"
        broken.write_bytes(zip_bytes({"a.ans": b"x" * 1000})[:-30])
        bomb = self.dir / "bomb.zip"
        bomb.write_bytes(zip_bytes({"bomb.ans": b"\0" * (80 << 20)}))
        nested = zip_bytes({"last.ans": b"ok"})
        for depth in range(6):
            nested = zip_bytes({f"level{depth}.zip": nested})
        deep = self.dir / "deep.zip"
        deep.write_bytes(nested)
        many = self.dir / "many"
        many.mkdir()
        for i in range(10000):
            (many / f"p{i:05}.ans").write_bytes(b"\x1b[31m%d\r\n" % i)
        self.drop(big, broken, bomb, deep, many)
        self.browser.wait("lumarock.messages.join('').indexOf('on drive C:') >= 0", 120, "the drop")
        said = self.messages()
        self.assertIn("huge.ans: over 64 MiB, left out", said)
        self.assertIn("broken.zip: not a ZIP pack", said)
        self.assertIn("bomb.ans: over 64 MiB, left out", said)
        self.listing("MANY")
        # The program goes on: the bar moves.
        before = self.js("lumarock.attributes()")
        self.tap("End")
        self.browser.wait(f"lumarock.attributes() !== {before!r}", 10, "the bar at the end")

        # A folder the browser will not read: said so, and the rest is listed.
        self.js("lumarock.dropEntries([{isFile:false,isDirectory:true,name:'locked',"
                "createReader:function(){return{readEntries:function(ok,fail){fail(new Error('no'))}}}}])")
        self.browser.wait("lumarock.messages.join('').indexOf('locked: the browser would not read "
                          "this folder') >= 0", 20)
        self.listing("LOCKED")


def main():
    global PAGE, RENDER_TOOL, ART
    PAGE, RENDER_TOOL, ART = sys.argv[1:4]
    if not chromium_path():
        print("skipped: no chromium")
        return 77
    if not pathlib.Path(ART, TALL).exists():
        if os.environ.get("CI"):
            print(f"no sample art in {ART}")
            return 1
        print(f"skipped: no sample art in {ART}")
        return 77
    result = unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[4:], exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
