#!/usr/bin/env python3
"""Side-by-side benchmark of parvelin and `dialog --menu` on the same five entries.

Each program runs in a fresh 80x25 pseudo-terminal; runs of the programs
alternate, so both see the same machine load. Measured per run:

  start-up      time from the spawn until the first full frame is on the screen
                (the expected text shows and output goes quiet; the time of the
                frame's last byte counts)
  idle          CPU time (/proc/<pid>/stat utime+stime, and the scheduler's
                nanosecond count in /proc/<pid>/schedstat) and bytes written per
                second over an idle period
  Down          time to the first byte and to the end of the burst, and the
                burst's size
  Esc           time until a lone Esc is acted on (the process ends or the
                screen changes)
  memory        peak resident size (VmHWM) just before the end
  child         parvelin only: Enter to the child running (its marker arrives),
                and the child's end to the repainted menu

A small terminal emulator keeps the screen, answers cursor-position and
device-attribute queries, and sends cursor keys the way the program asked for
(ESC O B after it turned on application cursor keys, ESC [ B otherwise).
Medians over the runs are printed in one table with the targets and the
parvelin/dialog ratios. A program that is not there is skipped with a message.
Standard library only.
"""

import argparse
import codecs
import fcntl
import os
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time
from pathlib import Path

ROWS, COLS = 25, 80
ENTRY_NAMES = [f"Entry {i}" for i in range(1, 6)]
CHILD_MARKER = "PVMARK"
CLK_TCK = os.sysconf("SC_CLK_TCK")

# ---------------------------------------------------------------------------
# The menu list fixture

COLOUR_WORDS = [0, 7, 15, 0, 15, 15, 15]
RECORD_SIZE = 265


def menu_field(text, width):
    """A text field: blank-padded to width, then a NUL."""
    raw = text.encode("cp437")
    if len(raw) > width:
        raise ValueError(f"{text!r} is longer than {width}")
    return raw.ljust(width, b" ") + b"\0"


def menu_record(name, program, data_dir, tail, start_from="D"):
    """One 265-byte program entry."""
    rec = (start_from.encode("ascii") + menu_field(name, 20) + menu_field(program, 80) +
           menu_field(data_dir, 80) + menu_field(tail, 80))
    assert len(rec) == RECORD_SIZE
    return rec


def menu_list_bytes(pages):
    """The whole file: seven colour words, the page count, then each page's count and records."""
    out = struct.pack("<7h", *COLOUR_WORDS) + struct.pack("<h", len(pages))
    for records in pages:
        out += struct.pack("<h", len(records)) + b"".join(records)
    return out


def dos_path(host_path):
    """A host path under / as a path on drive Z:, which maps to / by default."""
    return "Z:" + str(host_path).replace("/", "\\")


def write_menu_list(path, child):
    """Writes one page of five entries that each run child with the marker as its argument."""
    records = [menu_record(name, dos_path(child), "C:\\", CHILD_MARKER) for name in ENTRY_NAMES]
    Path(path).write_bytes(menu_list_bytes([records]))


# ---------------------------------------------------------------------------
# A small terminal emulator: enough of xterm for full-screen programs.

LINE_DRAWING = dict(zip("jklmnqtuvwxa`~", "┘┐┌└┼─├┤┴┬│▒◆·"))


class Screen:
    """Character cells, cursor and the modes that change what the keyboard sends."""

    def __init__(self, rows, cols):
        self.rows, self.cols = rows, cols
        self.main = self._blank()
        self.alt = self._blank()
        self.grid = self.main
        self.row = self.col = 0
        self.saved = (0, 0)
        self.wrap_pending = False
        self.top, self.bottom = 0, rows - 1
        self.app_cursor = False
        self.cursor_visible = True
        self.line_drawing = False
        self.last_char = " "
        self.replies = b""
        self.decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")
        self.state = "ground"
        self.seq = ""

    def _blank(self):
        return [[" "] * self.cols for _ in range(self.rows)]

    def text(self, row, col, length):
        """The characters of length cells from (row, col)."""
        return "".join(self.grid[row][col:col + length])

    def find(self, text):
        """(row, col) of the first place the text shows, or None."""
        for r, line in enumerate(self.grid):
            c = "".join(line).find(text)
            if c >= 0:
                return r, c
        return None

    def snapshot(self):
        """Everything visible, to tell whether the screen changed."""
        return (tuple("".join(line) for line in self.grid), self.row, self.col,
                self.cursor_visible)

    def dump(self):
        """The screen as numbered lines, for messages."""
        return "\n".join(f"{r:2}|{''.join(line)}|" for r, line in enumerate(self.grid))

    def take_replies(self):
        """Bytes the terminal owes the program (answers to its queries)."""
        out, self.replies = self.replies, b""
        return out

    def feed(self, data):
        """Takes in bytes the program wrote."""
        for ch in self.decoder.decode(data):
            self._char(ch)

    # -- parsing

    def _char(self, ch):
        o = ord(ch)
        st = self.state
        if st == "ground":
            if o == 0x1B:
                self.state, self.seq = "esc", ""
            elif o < 0x20 or o == 0x7F:
                self._control(ch)
            else:
                self._print(ch)
        elif st == "esc":
            self._escape(ch)
        elif st == "esc_charset":
            self.line_drawing = ch == "0" if self.seq == "(" else self.line_drawing
            self.state = "ground"
        elif st == "csi":
            if 0x40 <= o <= 0x7E:
                self.state = "ground"
                self._csi(self.seq, ch)
            elif o == 0x1B:
                self.state, self.seq = "esc", ""
            elif o >= 0x20:
                self.seq += ch
        elif st == "string":  # OSC, DCS and the like run to BEL or ESC \
            if o == 0x07:
                self.state = "ground"
            elif o == 0x1B:
                self.state = "string_esc"
        elif st == "string_esc":
            self.state = "ground" if ch == "\\" else "string"

    def _control(self, ch):
        if ch == "\r":
            self.col, self.wrap_pending = 0, False
        elif ch in "\n\x0b\x0c":
            self._index()
        elif ch == "\b":
            self.col, self.wrap_pending = max(0, self.col - 1), False
        elif ch == "\t":
            self.col = min(self.cols - 1, (self.col // 8 + 1) * 8)
        elif ch == "\x0e":
            self.line_drawing = True
        elif ch == "\x0f":
            self.line_drawing = False

    def _escape(self, ch):
        self.state = "ground"
        if ch == "[":
            self.state, self.seq = "csi", ""
        elif ch in "]P^_X":
            self.state = "string"
        elif ch in "()*+":
            self.state, self.seq = "esc_charset", ch
        elif ch == "7":
            self.saved = (self.row, self.col)
        elif ch == "8":
            self.row, self.col = self.saved
            self.wrap_pending = False
        elif ch == "D":
            self._index()
        elif ch == "E":
            self.col = 0
            self._index()
        elif ch == "M":
            if self.row == self.top:
                self._scroll_down(1)
            elif self.row > 0:
                self.row -= 1
        elif ch == "c":
            self.__init__(self.rows, self.cols)
        elif ch in " #%":
            self.state = "esc_charset"
            self.seq = ch

    def _print(self, ch):
        if self.line_drawing:
            ch = LINE_DRAWING.get(ch, ch)
        if self.wrap_pending:
            self.col = 0
            self._index()
        self.grid[self.row][self.col] = ch
        self.last_char = ch
        if self.col == self.cols - 1:
            self.wrap_pending = True
        else:
            self.col += 1

    def _index(self):
        self.wrap_pending = False
        if self.row == self.bottom:
            self._scroll_up(1)
        elif self.row < self.rows - 1:
            self.row += 1

    def _scroll_up(self, n):
        for _ in range(n):
            del self.grid[self.top]
            self.grid.insert(self.bottom, [" "] * self.cols)

    def _scroll_down(self, n):
        for _ in range(n):
            del self.grid[self.bottom]
            self.grid.insert(self.top, [" "] * self.cols)

    def _erase(self, row, start, end):
        for c in range(max(0, start), min(self.cols, end)):
            self.grid[row][c] = " "

    def _csi(self, seq, final):
        private = seq[:1] if seq[:1] in "?>=<" else ""
        body = seq[len(private):]
        inter = "".join(ch for ch in body if " " <= ch <= "/")
        body = "".join(ch for ch in body if not " " <= ch <= "/")
        params = [int(p) if p.isdigit() else 0 for p in body.replace(":", ";").split(";")]
        p1 = params[0] or 1
        if inter:
            return  # DECSCUSR and similar: nothing on the cells
        if private == "?":
            if final in "hl":
                on = final == "h"
                for p in params:
                    if p == 1:
                        self.app_cursor = on
                    elif p == 25:
                        self.cursor_visible = on
                    elif p in (47, 1047, 1049):
                        self._alt_screen(on, save_cursor=p == 1049)
            return
        if private:
            return
        self.wrap_pending = False
        if final in "Hf":
            self.row = min(self.rows - 1, max(1, params[0]) - 1)
            self.col = min(self.cols - 1, max(1, params[1] if len(params) > 1 else 1) - 1)
        elif final == "A":
            self.row = max(0, self.row - p1)
        elif final in "Be":
            self.row = min(self.rows - 1, self.row + p1)
        elif final in "Ca":
            self.col = min(self.cols - 1, self.col + p1)
        elif final == "D":
            self.col = max(0, self.col - p1)
        elif final == "E":
            self.row, self.col = min(self.rows - 1, self.row + p1), 0
        elif final == "F":
            self.row, self.col = max(0, self.row - p1), 0
        elif final in "G`":
            self.col = min(self.cols - 1, p1 - 1)
        elif final == "d":
            self.row = min(self.rows - 1, p1 - 1)
        elif final == "J":
            mode = params[0]
            if mode == 0:
                self._erase(self.row, self.col, self.cols)
                for r in range(self.row + 1, self.rows):
                    self._erase(r, 0, self.cols)
            elif mode == 1:
                self._erase(self.row, 0, self.col + 1)
                for r in range(self.row):
                    self._erase(r, 0, self.cols)
            else:
                for r in range(self.rows):
                    self._erase(r, 0, self.cols)
        elif final == "K":
            mode = params[0]
            start = self.col if mode == 0 else 0
            end = self.col + 1 if mode == 1 else self.cols
            self._erase(self.row, start, end)
        elif final == "X":
            self._erase(self.row, self.col, self.col + p1)
        elif final == "@":
            line = self.grid[self.row]
            line[self.col:] = ([" "] * p1 + line[self.col:])[:self.cols - self.col]
        elif final == "P":
            line = self.grid[self.row]
            line[self.col:] = (line[self.col + p1:] + [" "] * p1)[:self.cols - self.col]
        elif final in "LM":
            if self.top <= self.row <= self.bottom:
                saved_top, self.top = self.top, self.row
                (self._scroll_down if final == "L" else self._scroll_up)(p1)
                self.top = saved_top
                self.col = 0
        elif final == "S":
            self._scroll_up(p1)
        elif final == "T":
            self._scroll_down(p1)
        elif final == "r":
            top = max(1, params[0]) - 1
            bottom = (params[1] if len(params) > 1 and params[1] else self.rows) - 1
            if top < bottom < self.rows:
                self.top, self.bottom = top, bottom
            self.row = self.col = 0
        elif final == "b":
            for _ in range(p1):
                self._print(self.last_char)
        elif final == "s":
            self.saved = (self.row, self.col)
        elif final == "u":
            self.row, self.col = self.saved
        elif final == "n":
            if params[0] == 6:
                self.replies += f"\x1b[{self.row + 1};{self.col + 1}R".encode()
            elif params[0] == 5:
                self.replies += b"\x1b[0n"
        elif final == "c" and params[0] == 0:
            self.replies += b"\x1b[?1;2c"

    def _alt_screen(self, on, save_cursor):
        if on and self.grid is not self.alt:
            if save_cursor:
                self.saved = (self.row, self.col)
            self.alt = self._blank()
            self.grid = self.alt
        elif not on and self.grid is self.alt:
            self.grid = self.main
            if save_cursor:
                self.row, self.col = self.saved

    def key_down(self):
        """The bytes Down sends in the current cursor-key mode."""
        return b"\x1bOB" if self.app_cursor else b"\x1b[B"

    def key_up(self):
        """The bytes Up sends in the current cursor-key mode."""
        return b"\x1bOA" if self.app_cursor else b"\x1b[A"


# ---------------------------------------------------------------------------
# A program on a pseudo-terminal


class Session:
    """One program started in a fresh pty, with every byte it writes logged and timed."""

    def __init__(self, argv, env, cwd):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        slave_name = os.ttyname(slave)
        os.set_blocking(self.master, False)
        self.screen = Screen(ROWS, COLS)
        self.log = []  # (time, bytes)
        self.nbytes = 0
        self.eof_at = None
        self.status = None
        self.env, self.cwd = env, cwd
        # The child starts a session and opens the pty, which makes it its terminal.
        actions = [(os.POSIX_SPAWN_OPEN, 0, slave_name, os.O_RDWR, 0),
                   (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)]
        prev = os.getcwd()
        os.chdir(cwd)
        try:
            self.t0 = time.perf_counter()
            self.pid = os.posix_spawn(argv[0], argv, env, file_actions=actions, setsid=True)
        finally:
            os.chdir(prev)
            os.close(slave)

    def pump(self, timeout):
        """Waits up to timeout seconds for output and takes all there is; its arrival time or None."""
        if self.eof_at is not None:
            return None
        ready, _, _ = select.select([self.master], [], [], max(0.0, timeout))
        if not ready:
            return None
        t = time.perf_counter()
        got = False
        while True:
            try:
                data = os.read(self.master, 65536)
            except BlockingIOError:
                break
            except OSError:  # EIO: nothing holds the terminal open any more
                data = b""
            if not data:
                self.eof_at = t
                break
            got = True
            self.log.append((t, data))
            self.nbytes += len(data)
            self.screen.feed(data)
        replies = self.screen.take_replies()
        if replies:
            self.send(replies)
        return t if got else None

    def send(self, data):
        """Writes bytes to the program as typed keys; the time just before the write."""
        t = time.perf_counter()
        view = memoryview(data)
        while view:
            try:
                n = os.write(self.master, view)
                view = view[n:]
            except BlockingIOError:
                select.select([], [self.master], [], 0.05)
            except OSError:
                break
        return t

    def wait_for(self, done, timeout):
        """Takes in output until done() holds; False at the timeout or when output ends."""
        deadline = time.perf_counter() + timeout
        while not done():
            left = deadline - time.perf_counter()
            if left <= 0 or self.eof_at is not None:
                return False
            self.pump(min(left, 0.05))
        return True

    def quiet(self, gap, timeout=10.0):
        """Takes in output until none came for gap seconds; the last byte's time (None if none came)."""
        deadline = time.perf_counter() + timeout
        last = None
        while time.perf_counter() < deadline and self.eof_at is None:
            t = self.pump(gap)
            if t is None:
                break
            last = t
        return last

    def burst(self, since, gap, timeout=2.0):
        """The output after since: first and last byte times and the byte count of one burst."""
        first = self.pump(timeout)
        if first is None:
            return None
        last = self.quiet(gap) or first
        nbytes = sum(len(b) for t, b in self.log if t >= first)
        return first - since, last - since, nbytes

    def output_since(self, since):
        """Bytes read at or after time since."""
        return b"".join(b for t, b in self.log if t >= since)

    def arrival(self, text, since):
        """Time of the chunk that completed text in the output after since, or None."""
        seen = b""
        for t, data in self.log:
            if t >= since:
                seen += data
                if text in seen:
                    return t
        return None

    def reap(self, block=False):
        """The exit status once the program ended (None while it runs)."""
        if self.status is None:
            pid, status = os.waitpid(self.pid, 0 if block else os.WNOHANG)
            if pid == self.pid:
                self.status = os.waitstatus_to_exitcode(status)
        return self.status

    def close(self):
        """Ends the program if it still runs, and closes the terminal."""
        if self.reap() is None:
            for sig in (signal.SIGTERM, signal.SIGKILL):
                try:
                    os.kill(self.pid, sig)
                except ProcessLookupError:
                    pass
                deadline = time.perf_counter() + 1.0
                while self.reap() is None and time.perf_counter() < deadline:
                    self.pump(0.01) if self.eof_at is None else time.sleep(0.01)
                if self.status is not None:
                    break
            self.reap(block=True)
        os.close(self.master)


def cpu_ticks(pid):
    """utime + stime of the process, in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def sched_ns(pid):
    """Nanoseconds the process has run on a processor, or None."""
    try:
        with open(f"/proc/{pid}/schedstat") as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return None


def peak_rss_kib(pid):
    """VmHWM of the process in KiB, or None."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


# ---------------------------------------------------------------------------
# The programs and one measured run


class Program:
    """How to start a program and what its first frame shows."""

    def __init__(self, name, argv, ready_text, ready_at=None, runs_child=False):
        self.name, self.argv = name, argv
        self.ready_text, self.ready_at = ready_text, ready_at
        self.runs_child = runs_child

    def ready(self, screen):
        """True when the screen shows the first frame's text."""
        if self.ready_at is None:
            return screen.find(self.ready_text) is not None
        row, col = self.ready_at
        return screen.text(row, col, len(self.ready_text)) == self.ready_text


def child_environment(home, menu_list):
    """The test environment: ours without what would steer the programs, in a C.UTF-8 locale."""
    env = {k: v for k, v in os.environ.items()
           if not (k.startswith("VANTRELO_") or k.startswith("LC_") or
                   k in ("LINES", "COLUMNS", "NO_COLOR", "DIALOGRC", "ESCDELAY",
                         "SSH_CONNECTION", "SSH_TTY"))}
    env.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8", HOME=str(home),
               VANTRELO_MENULIST=str(menu_list))
    return env


def measure(prog, env, cwd, opts, log):
    """One run of one program; a dict of figures (missing ones absent)."""
    r = {}
    s = Session(prog.argv, env, cwd)
    try:
        if not s.wait_for(lambda: prog.ready(s.screen), 10.0):
            log(f"  {prog.name}: first frame never showed {prog.ready_text!r}\n{s.screen.dump()}")
            return r
        last = s.quiet(0.1) or s.log[-1][0]
        r["startup_ms"] = (last - s.t0) * 1e3

        # Idle: let a late redraw pass, then count processor time and bytes.
        s.quiet(0.3)
        ticks0, ns0, bytes0 = cpu_ticks(s.pid), sched_ns(s.pid), s.nbytes
        t0 = time.perf_counter()
        while time.perf_counter() - t0 < opts.idle:
            s.pump(t0 + opts.idle - time.perf_counter())
        seconds = time.perf_counter() - t0
        ticks1, ns1 = cpu_ticks(s.pid), sched_ns(s.pid)
        r["idle_cpu_pct"] = (ticks1 - ticks0) / CLK_TCK / seconds * 100
        if ns0 is not None and ns1 is not None:
            r["idle_cpu_ns_pct"] = (ns1 - ns0) / 1e9 / seconds * 100
        r["idle_bps"] = (s.nbytes - bytes0) / seconds

        # Down, and Up back to where it was, so every Down moves the highlight.
        firsts, lasts, sizes = [], [], []
        for _ in range(opts.presses):
            s.quiet(0.05)
            t = s.send(s.screen.key_down())
            b = s.burst(t, 0.05)
            if b:
                firsts.append(b[0])
                lasts.append(b[1])
                sizes.append(b[2])
            s.send(s.screen.key_up())
            s.quiet(0.05)
        if firsts:
            r["down_first_ms"] = statistics.median(firsts) * 1e3
            r["down_last_ms"] = statistics.median(lasts) * 1e3
            r["down_bytes"] = statistics.median(sizes)

        if prog.runs_child:
            measure_child(s, prog, opts, r, log)

        # Peak memory just before the end, then a lone Esc.
        s.quiet(0.1)
        r["peak_kib"] = peak_rss_kib(s.pid)
        before = s.screen.snapshot()
        t = s.send(b"\x1b")
        deadline = t + 3.0
        acted = None
        while acted is None and time.perf_counter() < deadline:
            got = s.pump(min(0.01, deadline - time.perf_counter()))
            if s.eof_at is not None:
                acted = ("exit", s.eof_at)
            elif s.reap() is not None:
                acted = ("exit", time.perf_counter())
            elif got is not None and s.screen.snapshot() != before:
                acted = ("screen", got)
        if acted:
            r["esc_ms"] = (acted[1] - t) * 1e3
            r["esc_how"] = acted[0]
        else:
            log(f"  {prog.name}: nothing happened within 3 s of Esc")
    finally:
        s.close()
    return r


def measure_child(s, prog, opts, r, log):
    """Enter to the child's marker, and the marker to the end of the menu's repaint."""
    marker = CHILD_MARKER.encode()
    starts, backs = [], []
    for _ in range(opts.children):
        s.quiet(0.1)
        t = s.send(b"\r")
        if not s.wait_for(lambda: marker in s.output_since(t), 5.0):
            log(f"  {prog.name}: the child's marker never came\n{s.screen.dump()}")
            return
        # The chunk that completed the marker is when the child was seen running.
        t_marker = s.arrival(marker, t)
        # The repaint is what follows the child's line, in that chunk or later ones.
        after = s.output_since(t).split(marker, 1)[1]
        if not after.lstrip(b"\r\n") and s.pump(5.0) is None:
            log(f"  {prog.name}: no repaint after the child ended")
            return
        last = s.quiet(0.1) or s.log[-1][0]
        if not prog.ready(s.screen):
            log(f"  {prog.name}: the menu did not come back\n{s.screen.dump()}")
            return
        starts.append(t_marker - t)
        backs.append(last - t_marker)
    r["enter_child_ms"] = statistics.median(starts) * 1e3
    r["child_menu_ms"] = statistics.median(backs) * 1e3
    r["child_alone_ms"] = child_alone_ms(opts.child, s.env, s.cwd, opts.children)


def child_alone_ms(argv, env, cwd, times):
    """The child started straight on a pty: spawn to its marker, the part of "Enter to
    child" that is the child's own start-up."""
    marker = CHILD_MARKER.encode()
    spans = []
    for _ in range(max(1, times)):
        c = Session(argv, env, cwd)
        try:
            if c.wait_for(lambda: marker in c.output_since(c.t0), 5.0):
                spans.append(c.arrival(marker, c.t0) - c.t0)
        finally:
            c.close()
    return statistics.median(spans) * 1e3 if spans else None


# ---------------------------------------------------------------------------
# The table

ROWS_SHOWN = [
    # key, label, format, target text, check(value, other program's value)
    ("startup_ms", "start-up to first full frame (ms)", "{:.2f}", "<= 5", lambda v, d: v <= 5),
    ("idle_cpu_pct", "idle CPU, stat ticks (% of a core)", "{:.3f}", "<= 0.05",
     lambda v, d: v <= 0.05),
    ("idle_cpu_ns_pct", "idle CPU, schedstat (% of a core)", "{:.4f}", "<= 0.05",
     lambda v, d: v <= 0.05),
    ("idle_bps", "idle output (bytes/s)", "{:.1f}", "<= 24", lambda v, d: v <= 24),
    ("down_first_ms", "Down: first byte (ms)", "{:.3f}", "", None),
    ("down_last_ms", "Down: end of burst (ms)", "{:.3f}", "<= 0.3", lambda v, d: v <= 0.3),
    ("down_bytes", "Down: bytes in burst", "{:.0f}", "<= 100", lambda v, d: v <= 100),
    ("esc_ms", "lone Esc acted on (ms)", "{:.1f}", "<= 30", lambda v, d: v <= 30),
    ("peak_kib", "peak resident memory, VmHWM (KiB)", "{:.0f}", "<= dialog's",
     lambda v, d: d is not None and v <= d),
    ("enter_child_ms", "Enter to child running (ms)", "{:.3f}", "<= 2", lambda v, d: v <= 2),
    ("child_alone_ms", "  the child alone, spawn to marker (ms)", "{:.3f}", "", None),
    ("child_menu_ms", "child end to repainted menu (ms)", "{:.3f}", "<= 2", lambda v, d: v <= 2),
]


def median_of(runs, key):
    """Median of one figure over the runs that have it, or None."""
    values = [r[key] for r in runs if r.get(key) is not None]
    return statistics.median(values) if values else None


def print_table(results, names, opts):
    """One table: a column per program, then the target, a check and the ratio."""
    first, second = (names + [None])[:2]
    checked = first == "parvelin"  # the targets are parvelin's
    head = ["measure"] + names + ["target"] + (["ok"] if checked else []) + (
        [f"{first}/{second}"] if second else [])
    rows = [head]
    for key, label, fmt, target, check in ROWS_SHOWN:
        values = [median_of(results[n], key) for n in names]
        if all(v is None for v in values):
            continue
        cells = [label] + ["-" if v is None else fmt.format(v) for v in values]
        cells.append(target)
        if checked:
            mine, other = values[0], values[1] if second else None
            cells.append("" if check is None or mine is None else
                         "yes" if check(mine, other) else "NO")
        if second:
            a, b = values[0], values[1]
            cells.append(f"{a / b:.2f}x" if a is not None and b else "-")
        rows.append(cells)
    how = [f"{n}: {', '.join(sorted({r['esc_how'] for r in results[n] if 'esc_how' in r}))}"
           for n in names if any('esc_how' in r for r in results[n])]
    widths = [max(len(row[i]) for row in rows) for i in range(len(head))]
    for i, row in enumerate(rows):
        print("  ".join(c.ljust(w) if j == 0 else c.rjust(w)
                        for j, (c, w) in enumerate(zip(row, widths))))
        if i == 0:
            print("  ".join("-" * w for w in widths))
    if how:
        print("Esc acted on by: " + "; ".join(how))
    print(f"Medians of {opts.runs} run(s) each; idle period {opts.idle:g} s; "
          f"{opts.presses} Down presses per run"
          + (f"; {opts.children} child starts per run" if "parvelin" in names else "") + ".")


def main():
    repo = Path(__file__).resolve().parent.parent
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--runs", type=int, default=3, help="runs of each program (default 3)")
    ap.add_argument("--idle", type=float, default=20.0,
                    help="idle period in seconds (default 20)")
    ap.add_argument("--presses", type=int, default=20, help="Down presses per run (default 20)")
    ap.add_argument("--children", type=int, default=5,
                    help="child starts per parvelin run (default 5)")
    ap.add_argument("--parvelin", default=str(repo / "build" / "bin" / "parvelin"),
                    help="the parvelin to measure (default build/bin/parvelin)")
    ap.add_argument("--dialog", default=shutil.which("dialog") or "/usr/bin/dialog",
                    help="the dialog program to compare with")
    ap.add_argument("--quick", action="store_true",
                    help="one run, 2 s idle, 5 presses, 2 child starts: a smoke test")
    opts = ap.parse_args()
    if opts.quick:
        opts.runs, opts.idle, opts.presses, opts.children = 1, 2.0, 5, 2
    # The programs start in the fixture's directory, so relative paths are taken from here.
    opts.parvelin = os.path.abspath(opts.parvelin)
    opts.dialog = opts.dialog and os.path.abspath(opts.dialog)

    print(f"Machine: {os.cpu_count()} cores ({len(os.sched_getaffinity(0))} usable by this "
          f"process); clock tick {1000 / CLK_TCK:g} ms")

    with tempfile.TemporaryDirectory(prefix="vantrelo-bench-") as tmp:
        home = Path(tmp)
        menu_list = home / "MENULIST.DAT"
        echo = shutil.which("echo") or "/bin/echo"
        write_menu_list(menu_list, Path(echo).resolve())
        opts.child = [str(Path(echo).resolve()), CHILD_MARKER]
        env = child_environment(home, menu_list)

        programs = []
        if os.access(opts.parvelin, os.X_OK):
            programs.append(Program("parvelin", [opts.parvelin], "Parvelin", (0, 35),
                                    runs_child=True))
        else:
            print(f"parvelin: not found at {opts.parvelin}; skipped (build it first)")
        if opts.dialog and os.access(opts.dialog, os.X_OK):
            items = []
            for i, name in enumerate(ENTRY_NAMES, 1):
                items += [str(i), name]
            programs.append(Program("dialog", [opts.dialog, "--menu", "Pick a program", "15", "50",
                                               "5"] + items, ENTRY_NAMES[-1]))
        else:
            print(f"dialog: not found at {opts.dialog}; skipped (apt-get install dialog)")
        if not programs:
            print("Nothing to measure.")
            return 1

        results = {p.name: [] for p in programs}
        for run in range(1, opts.runs + 1):
            for p in programs:
                print(f"run {run}/{opts.runs}: {p.name} ...", flush=True)
                results[p.name].append(
                    measure(p, env, home, opts, lambda msg: print(msg, flush=True)))
        print()
        print_table(results, [p.name for p in programs], opts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
