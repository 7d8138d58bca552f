#!/usr/bin/env python3
"""The browser version's checks, in headless Chromium (its WebGL drawn in
software by ANGLE over Mesa's EGL, or by SwiftShader), against a native build:

  frames  the page's frame at a moment of every segment (index.html?frame=T&size=640x480)
          beside the native --render-frame of the same moment: the share of
          pixels with a channel more than 2 levels apart stays within a bound;
  live    index.html?mode=8: the start button, a real click, the state "playing",
          and the music clock advancing with the wall clock for 10 s; the canvas
          is not blank; Esc ends the show with "the end";
  errors  bad query parameters: the message element, visible with a line of
          text, and the title "vexilor: error", never a blank page.

With --shots DIR it also saves pictures for people: the chooser, the start
button, the loading bar, the live canvas, an error message and three moments with the page's
frame on the left and the native frame on the right.

  web_checks.py --site build-web/vexilor --native build/vexilor --timeline src/sequencer/timeline.cpp
                --work DIR [--shots DIR] [--only frames,live,errors] [--webgl mesa|swiftshader]
Exit status 0 when every check passes, 1 otherwise.
"""

import argparse
import base64
import json
import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import png  # noqa: E402
from browser import Browser, BrowserError, Page, Server  # noqa: E402

WIDTH, HEIGHT = 640, 480

# One moment inside each of the show's 13 segments (the segment each falls in
# is checked against the timeline's table before anything runs).
MOMENTS = [15.0, 45.3, 65.0, 75.25, 86.4, 95.5, 110.1, 120.0, 128.7, 138.2, 150.05, 170.3, 190.0]

# The moments whose frames go side by side into --shots.
SHOT_MOMENTS = [45.3, 110.1, 170.3]

# The share of pixels with any channel more than LEVELS apart may be at most
# BOUND_PERCENT. With the page's WebGL drawn by ANGLE over Mesa (--webgl mesa,
# the default) the worst of the moments measured 0.113 % (110.1 s, where the
# ribbons' fine stripes alias; the GL layer over OpenGL ES on Mesa natively
# gives the same), the others 0.000 %. Through SwiftShader (--webgl
# swiftshader) 45.3 s measured 3.1 %, 110.1 s 2.9 % and 128.7 s 1.1 %: its
# filtering differs along the fine streaks, so it is not the default.
LEVELS = 2
BOUND_PERCENT = 0.5

# Seconds of wall time over which the live page's music clock is read, and
# how far that clock must move in them.
LIVE_SECONDS = 10.0
LIVE_ADVANCE = (7.0, 13.0)

# What Chromium's log says when its GPU process has died.
GPU_PROCESS_DIED = "GPU process exited unexpectedly"
# A live frame with fewer colours than this is taken for a blank canvas.
LIVE_MIN_COLOURS = 64

# Bad queries: each must end on the error message, never a blank page.
BAD_QUERIES = [
    ("frame=abc", "a frame time that is not a number"),
    ("frame=-3&size=640x480", "a negative frame time"),
    ("frame=3&size=0x0", "a zero frame size"),
    ("frame=3&size=640x", "a size without its height"),
    ("mode=99", "a mode the chooser does not have"),
    ("mode=8&start=soon", "a start time that is not a number"),
    ("colour=red", "a parameter the page does not know"),
]

# Generous limits: software WebGL on a shared machine is slow, and the first
# load compiles the whole program.
LOAD_LIMIT = 300
FRAME_LIMIT = 300
NATIVE_LIMIT = 300
ESC_LIMIT = 60


def say(text):
    print("test-web: " + text, flush=True)


def segment_starts(timeline_cpp):
    """The segments' starts, read from the timeline's own table."""
    with open(timeline_cpp) as f:
        text = f.read()
    table = re.search(r"SegmentStarts\[SegmentCount\]\s*=\s*\{([^}]*)\}", text)
    if not table:
        raise ValueError("no SegmentStarts table in " + timeline_cpp)
    return [float(v) for v in table.group(1).replace("\n", " ").split(",") if v.strip()]


def segment_of(starts, t):
    segment = 1
    for k in range(1, len(starts)):
        if t < starts[k]:
            break
        segment = k + 1
    return segment


class Checks:
    def __init__(self, args):
        self.args = args
        self.failures = []
        self.browser = None
        self.server = None
        self.web_frames = {}
        self.native_frames = {}

    def fail(self, text):
        self.failures.append(text)
        say("FAILED: " + text)

    def page(self, width, height):
        return Page(self.browser, width, height)

    # --- frames -------------------------------------------------------------

    def native_frame(self, t):
        path = os.path.join(self.args.work, "native-%.3f.png" % t)
        started = time.monotonic()
        try:
            run = subprocess.run(
                [self.args.native, "--render-frame", "%g" % t, "--out", path, "--size", "%dx%d" % (WIDTH, HEIGHT)],
                stdout=subprocess.PIPE,
                stderr=subprocess.STDOUT,
                timeout=NATIVE_LIMIT,
            )
        except subprocess.TimeoutExpired:
            raise BrowserError("the native --render-frame %g did not finish within %d s" % (t, NATIVE_LIMIT))
        if run.returncode != 0:
            raise BrowserError(
                "the native --render-frame %g failed (%d):\n%s" % (t, run.returncode, run.stdout.decode("utf-8", "replace"))
            )
        return png.read(path), time.monotonic() - started

    def web_frame(self, page, t):
        started = time.monotonic()
        page.navigate(self.server.url("index.html?frame=%g&size=%dx%d" % (t, WIDTH, HEIGHT)))
        status = page.wait_for(
            "the frame at %g s" % t,
            lambda s: s["title"] in ("frame ready", "vexilor: error"),
            FRAME_LIMIT,
        )
        if status["title"] != "frame ready":
            raise BrowserError("the frame at %g s: the page says %r" % (t, self.message(page)))
        page.settle()
        picture = png.decode(page.screenshot(WIDTH, HEIGHT))
        png.write(os.path.join(self.args.work, "web-%.3f.png" % t), picture)
        return picture, time.monotonic() - started

    def check_frames(self):
        page = self.page(WIDTH, HEIGHT)
        worst = 0.0
        try:
            for t in MOMENTS:
                segment = segment_of(self.starts, t)
                try:
                    native, native_seconds = self.native_frame(t)
                    web, web_seconds = self.web_frame(page, t)
                except BrowserError as e:
                    self.fail(str(e))
                    if "not within" in str(e):
                        say("  a page that hangs once hangs again: the remaining moments are left out")
                        break
                    continue
                self.native_frames[t], self.web_frames[t] = native, web
                share, largest = png.share_off(web, native, LEVELS)
                percent = 100.0 * share
                worst = max(worst, percent)
                verdict = "ok" if percent <= BOUND_PERCENT else "OVER THE BOUND"
                say(
                    "  frame at %7.3f s (segment %2d): %6.3f %% of pixels off by more than %d levels,"
                    " largest difference %3d; %s (page %.1f s, native %.1f s)"
                    % (t, segment, percent, LEVELS, largest, verdict, web_seconds, native_seconds)
                )
                if percent > BOUND_PERCENT:
                    png.write(os.path.join(self.args.work, "diff-%.3f.png" % t), png.difference_map(web, native, LEVELS))
                    self.fail(
                        "the page's frame at %g s differs from the native one in %.3f %% of its pixels (bound %g %%);"
                        " kept: %s/web-%.3f.png, native-%.3f.png and diff-%.3f.png (the pixels off in red)"
                        % (t, percent, BOUND_PERCENT, self.args.work, t, t, t)
                    )
        finally:
            page.close()
        say("  worst frame: %.3f %% of pixels off (bound %g %%)" % (worst, BOUND_PERCENT))

    # --- live ---------------------------------------------------------------

    def message(self, page):
        return page.evaluate(
            """(() => {
              const m = document.getElementById('message');
              if (!m) return null;
              const style = getComputedStyle(m);
              const box = m.getBoundingClientRect();
              return {text: m.innerText, visible: style.display !== 'none' && style.visibility !== 'hidden'
                      && Number(style.opacity) > 0 && box.width > 0 && box.height > 0};
            })()"""
        )

    def shot(self, name, data):
        if self.args.shots:
            with open(os.path.join(self.args.shots, name), "wb") as f:
                f.write(data)

    def check_live(self):
        # Chromium's software GPU process can die under load (its log says
        # "GPU process exited unexpectedly"); the page's WebGL context goes
        # with it, whatever the page does. Such a run is tried once more, in
        # a new page on the restarted GPU process, and says so.
        for attempt in (1, 2):
            log_before = self.browser.log_text()
            failed_before = len(self.failures)
            self.live_attempt()
            gpu_died = GPU_PROCESS_DIED in self.browser.log_text()[len(log_before) :]
            if len(self.failures) == failed_before or not gpu_died or attempt == 2:
                return
            say("  Chromium's GPU process exited during the check (%s); trying once more" % "; ".join(self.failures[failed_before:]))
            del self.failures[failed_before:]

    def live_attempt(self):
        page = self.page(1024, 768)
        try:
            started = time.monotonic()
            page.navigate(self.server.url("index.html?mode=8"))
            page.wait_for(
                'the state "waiting" (the start button)',
                lambda s: s["state"] in ("waiting", "error") or s["title"] == "vexilor: error",
                LOAD_LIMIT,
            )
            button = page.evaluate(
                """(() => {
                  const b = document.getElementById('start');
                  if (!b) return null;
                  const box = b.getBoundingClientRect();
                  return {text: b.innerText, x: box.x + box.width / 2, y: box.y + box.height / 2,
                          width: box.width, height: box.height};
                })()"""
            )
            if not button or button["width"] <= 0 or button["height"] <= 0:
                raise BrowserError("no visible start button (id start) on ?mode=8: %s; message %s" % (button, self.message(page)))
            say('  start button "%s" after %.1f s' % (button["text"].strip(), time.monotonic() - started))
            if self.args.shots:
                page.settle()
                self.shot("start-button.png", page.screenshot())

            page.click(button["x"], button["y"])
            clicked = time.monotonic()
            # The loading bar, caught while the state says "loading" before and
            # after the capture (for the shots only; a fast load may skip it).
            loading_caught = False
            seen_loading = False
            while True:
                status = page.status()
                if status["state"] == "loading":
                    seen_loading = True
                    if self.args.shots and not loading_caught:
                        data = page.screenshot()
                        after = page.status()
                        if after["state"] == "loading":
                            self.shot("loading.png", data)
                            loading_caught = True
                            say(
                                "  loading bar captured between loading %.2f and %.2f"
                                % (status["loading"] or 0, after["loading"] or 0)
                            )
                if status["state"] in ("playing", "error", "ended") or status["title"] == "vexilor: error":
                    break
                if time.monotonic() - clicked > LOAD_LIMIT:
                    raise BrowserError('the state "playing" not within %d s of the click (last %s)' % (LOAD_LIMIT, json.dumps(status)))
                time.sleep(0.02)
            if status["state"] != "playing":
                raise BrowserError("after the click the page says %s (message %s)" % (json.dumps(status), self.message(page)))
            say('  state "playing" %.1f s after the click%s' % (time.monotonic() - clicked, " (through loading)" if seen_loading else ""))
            if self.args.shots and not loading_caught:
                say("  the loading bar went by too fast to capture")

            # The music clock against the wall clock.
            first = page.status()
            if not isinstance(first["musicTime"], (int, float)):
                raise BrowserError("window.vexilorState.musicTime is not a number: %s" % json.dumps(first))
            wall0 = time.monotonic()
            samples = [(0.0, first["musicTime"], first["state"])]
            while True:
                time.sleep(0.25)
                status = page.status()
                samples.append((time.monotonic() - wall0, status["musicTime"], status["state"]))
                if samples[-1][0] >= LIVE_SECONDS:
                    break
            wall = samples[-1][0]
            advance = samples[-1][1] - samples[0][1]
            backwards = [s for a, s in zip(samples, samples[1:]) if s[1] < a[1]]
            states = sorted(set(s[2] for s in samples))
            say(
                "  music clock: %.3f s to %.3f s, %.2f s in %.2f s of wall time (bound %g..%g s); %d readings, states %s"
                % (samples[0][1], samples[-1][1], advance, wall, LIVE_ADVANCE[0], LIVE_ADVANCE[1], len(samples), states)
            )
            if not LIVE_ADVANCE[0] <= advance * LIVE_SECONDS / wall <= LIVE_ADVANCE[1]:
                self.fail("the live page's music clock moved %.2f s in %.2f s of wall time" % (advance, wall))
            if backwards:
                self.fail("the live page's music clock went backwards: %s" % backwards[:3])
            if states != ["playing"]:
                self.fail("the live page left the state playing: %s" % states)

            # The canvas shows the show: a picture, not one flat colour.
            box = page.evaluate(
                """(() => {
                  // The largest canvas on view (a page may keep hidden ones for offscreen work).
                  let best = null;
                  for (const c of document.querySelectorAll('canvas')) {
                    const b = c.getBoundingClientRect();
                    if (getComputedStyle(c).visibility !== 'hidden' && b.width * b.height > 0
                        && (!best || b.width * b.height > best.width * best.height))
                      best = {x: b.x, y: b.y, width: b.width, height: b.height};
                  }
                  return best;
                })()"""
            )
            if not box or box["width"] < 1 or box["height"] < 1:
                self.fail("the live page has no visible canvas (%s)" % box)
                return
            data = page.call(
                "Page.captureScreenshot",
                {"format": "png", "clip": dict(box, scale=1), "fromSurface": True},
                timeout=120,
            )["data"]
            raw = base64.b64decode(data)
            picture = png.decode(raw)
            colours = png.distinct_colours(picture)
            say(
                "  live canvas %dx%d at %.1f s of music: %d colours (a blank canvas has fewer than %d)"
                % (picture[0], picture[1], samples[-1][1], colours, LIVE_MIN_COLOURS)
            )
            if colours < LIVE_MIN_COLOURS:
                self.fail("the live canvas looks blank: %d colours" % colours)
            self.shot("live.png", raw)

            # Esc ends the show: the state "ended" and "the end" on the page.
            page.press("Escape", "Escape", 27)
            pressed = time.monotonic()
            page.wait_for('the state "ended" after Esc', lambda s: s["state"] in ("ended", "error"), ESC_LIMIT)
            message = self.message(page) or {}
            text = message.get("text", "").strip()
            say('  Esc: state "ended" after %.1f s, the page says "%s"' % (time.monotonic() - pressed, text))
            if page.status()["state"] != "ended" or text != "the end" or not message.get("visible"):
                self.fail('after Esc the page should show "the end" in its message element: %s' % message)
        except BrowserError as e:
            self.fail("live page: %s" % e)
        finally:
            page.close()

    # --- errors -------------------------------------------------------------

    def check_errors(self):
        page = self.page(1024, 768)
        try:
            for query, what in BAD_QUERIES:
                try:
                    page.navigate(self.server.url("index.html?" + query))
                    status = page.wait_for(
                        "?%s (%s): the title \"vexilor: error\"" % (query, what),
                        lambda s: s["title"] == "vexilor: error",
                        LOAD_LIMIT,
                    )
                    message = self.message(page)
                except BrowserError as e:
                    self.fail(str(e))
                    continue
                text = (message or {}).get("text", "").strip()
                problems = []
                if message is None:
                    problems.append("no element with id message")
                elif not message["visible"]:
                    problems.append("the message is not visible")
                if not text:
                    problems.append("the message has no text")
                elif "\n" in text:
                    problems.append("the message is more than one line")
                if status["state"] not in (None, "error"):
                    problems.append('the state is %r, not "error"' % status["state"])
                say('  ?%-24s %s: "%s"%s' % (query, what, text, "" if not problems else " -- " + "; ".join(problems)))
                if self.args.shots and query == BAD_QUERIES[0][0]:
                    self.shot("error-message.png", page.screenshot())
                if problems:
                    self.fail("?%s: %s" % (query, "; ".join(problems)))
        finally:
            page.close()

    # --- shots --------------------------------------------------------------

    def chooser_shot(self):
        page = self.page(1024, 768)
        try:
            page.navigate(self.server.url("index.html"))
            page.wait_for('the chooser (state "chooser")', lambda s: s["state"] == "chooser", LOAD_LIMIT)
            page.settle()
            self.shot("chooser.png", page.screenshot())
        except BrowserError as e:
            self.fail("chooser: %s" % e)
        finally:
            page.close()

    def moment_shots(self):
        for t in SHOT_MOMENTS:
            if t in self.web_frames:
                both = png.side_by_side(self.web_frames[t], self.native_frames[t])
                png.write(os.path.join(self.args.shots, "moment-%.2f-web-left-native-right.png" % t), both)

    # --- WebGL ----------------------------------------------------------------

    def check_webgl(self):
        """Names the WebGL 2 renderer the page gets; a browser that fell back
        to another rasteriser than the one asked for stops the checks here,
        rather than failing frames for a reason they cannot name."""
        page = self.page(64, 64)
        try:
            renderer = page.evaluate(
                """(() => {
                  const gl = document.createElement('canvas').getContext('webgl2');
                  if (!gl) return null;
                  const info = gl.getExtension('WEBGL_debug_renderer_info');
                  return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
                })()"""
            )
        finally:
            page.close()
        wanted = {"mesa": "Mesa", "swiftshader": "SwiftShader"}[self.args.webgl]
        say("WebGL 2 renderer: %s" % renderer)
        if renderer is None:
            raise BrowserError("the browser offers no WebGL 2 (--webgl %s); its output:\n%s" % (self.args.webgl, self.browser.log_tail()))
        if wanted.lower() not in renderer.lower():
            raise BrowserError("asked for WebGL through %s (--webgl %s), the browser gives %s" % (wanted, self.args.webgl, renderer))

    # --- the run ------------------------------------------------------------

    def run(self):
        self.starts = segment_starts(self.args.timeline)
        covered = sorted(set(segment_of(self.starts, t) for t in MOMENTS))
        if covered != list(range(1, len(self.starts) + 1)):
            self.fail("the moments cover segments %s of %d: MOMENTS needs one in each" % (covered, len(self.starts)))
            return 1
        only = set(self.args.only.split(","))
        if self.args.shots:
            os.makedirs(self.args.shots, exist_ok=True)
        self.server = Server(self.args.site)
        try:
            started = time.monotonic()
            self.browser = Browser(
                self.args.chromium, self.args.work, os.path.join(self.args.work, "chromium.log"), self.args.webgl
            )
            say(
                "%s up in %.1f s, serving %s at %s"
                % (self.browser.version.get("product"), time.monotonic() - started, self.args.site, self.server.url(""))
            )
            self.check_webgl()
            steps = [
                ("frames", "frames at %d moments against the native build" % len(MOMENTS), self.check_frames),
                ("live", "the live page for %g s after a click" % LIVE_SECONDS, self.check_live),
                ("errors", "%d bad queries" % len(BAD_QUERIES), self.check_errors),
            ]
            if self.args.shots:
                steps.append(("shots", "the chooser for the shots", self.chooser_shot))
            for key, title, step in steps:
                if key not in only and key != "shots":
                    continue
                say(title)
                started = time.monotonic()
                failed_before = len(self.failures)
                step()
                say("  %s in %.1f s" % ("done" if len(self.failures) == failed_before else "FAILED", time.monotonic() - started))
            if self.args.shots:
                self.moment_shots()
                say("shots in %s: %s" % (self.args.shots, " ".join(sorted(os.listdir(self.args.shots)))))
        except BrowserError as e:
            self.fail(str(e))
        finally:
            if self.browser:
                if self.failures:
                    tail = self.browser.log_tail(15)
                    if tail:
                        say("the browser's last lines:\n" + tail)
                self.browser.close()
            self.server.close()
        return 1 if self.failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True, help="the built page's folder (index.html, vexilor.js, .wasm, .data)")
    parser.add_argument("--native", required=True, help="the native vexilor, for --render-frame")
    parser.add_argument("--timeline", required=True, help="src/sequencer/timeline.cpp, for the segments' starts")
    parser.add_argument("--work", required=True, help="an empty folder for the profile and the frames")
    parser.add_argument("--chromium", default="/usr/bin/chromium")
    parser.add_argument("--shots", help="a folder for pictures of the page")
    parser.add_argument(
        "--webgl",
        choices=("mesa", "swiftshader"),
        default="mesa",
        help="the page's WebGL: ANGLE over Mesa (default) or Chromium's SwiftShader",
    )
    parser.add_argument("--only", default="frames,live,errors", help="which checks: frames,live,errors")
    args = parser.parse_args()
    for path, what in ((args.site + "/index.html", "the page"), (args.native, "the native build"), (args.chromium, "chromium")):
        if not os.path.exists(path):
            say("%s is missing: %s" % (what, path))
            return 1

    # Ended from outside (a timeout, Ctrl-C): the browser still goes down.
    def stop(signum, frame):
        raise SystemExit("test-web: stopped by signal %d" % signum)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGHUP, stop)
    checks = Checks(args)
    status = checks.run()
    if checks.failures:
        say("%d check(s) FAILED:" % len(checks.failures))
        for failure in checks.failures:
            say("  " + failure.splitlines()[0])
    return status


if __name__ == "__main__":
    sys.exit(main())
