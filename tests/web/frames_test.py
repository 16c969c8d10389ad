"""The program in WebAssembly under node, on the headless Machine: for every picture of the
sample art, the viewer's frame at the picture's top is the render tool's image of its first
25 rows, pixel for pixel.

usage: frames_test.py NODE FRAMES_JS RENDER_TOOL ART_DIR"""
import os
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from png_rgb import read_png  # noqa: E402

WIDTH, HEIGHT = 720, 400


def main():
    node, frames_js, render_tool, art = sys.argv[1:5]
    pictures = sorted(p for p in pathlib.Path(art).glob("*") if p.suffix.lower() == ".ans")
    if not pictures:
        if os.environ.get("CI"):
            print(f"no sample art in {art}")
            return 1
        print(f"skipped: no sample art in {art}")
        return 77
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    failed = []
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([node, "--no-experimental-fetch", frames_js, out] + [str(p) for p in pictures],
                       check=True, env=env, timeout=600)
        for p in pictures:
            png = subprocess.run([render_tool, str(p), "-o", "-"], check=True,
                                 capture_output=True, timeout=120).stdout
            width, height, rgb = read_png(png)
            expected = rgb[:WIDTH * HEIGHT * 3]
            frame = pathlib.Path(out, p.name + ".rgb").read_bytes()
            if width != WIDTH or height < HEIGHT or frame != expected:
                differ = sum(1 for i in range(0, len(frame), 3)
                             if frame[i:i + 3] != expected[i:i + 3])
                failed.append(f"{p.name}: {differ} pixels differ")
    for line in failed:
        print(line)
    print(f"{len(pictures) - len(failed)} of {len(pictures)} pictures as the render tool draws them")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
