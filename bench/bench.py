#!/usr/bin/env python3
"""Side-by-side benchmark of Parvelin and Kestravo, dialog --menu, whiptail --menu and a floor.

Every program runs in a fresh pseudo-terminal on the same five entries; the
runs of the programs alternate, so all see the same machine load, and each
figure is the median over the runs. The columns: the programs measured
(Parvelin, or Kestravo in its rows), the build before (--before), the two
peers and the floor, a small static C program (bench/floor.c, built here
with cc) that puts the terminal in raw mode, draws the same first frame and
then only the cells that change, and the same floor keeping the programs'
rule (rule-floor: a byte a read, an update only when nothing is queued).
Measured:

  menu          start-up to the first full frame; idle processor time and
                output; the clock label's lag behind the wall clock's second;
                the bytes of one Down (entry 1 to 2) and the time of a Down;
                a lone Esc; peak memory; Enter to a child and back
  bursts        1,004 Down keys in one write and a paste of 20,004: the time
                until the screen settles on the screen the same keys give
                typed one at a time (which is checked), and the bytes sent
  start-up      time and resident memory at the first frame, at 80 x 25 and
                at 400 x 200
  blanker       Parvelin's wake-ups a minute while its blank screen shows
  --check       peak memory of `kestravo --check` of a 1 MiB text of 87,000
                unknown keys, beside python3's tomllib reading the same text,
                and the time of a valid 1 MiB text beside tomllib's parse
  footprint     private memory of one copy and the proportional share of each
                of 10 copies at the first screen (smaps_rollup)
  resize storm  400 resizes between 200 x 60 and 400 x 200: processor time a
                resize
  long paste    100,000 Downs beside the same-rule floor, which reads a byte
                at a time as the programs do

A small terminal emulator keeps the screen (characters and colours), answers
cursor-position and device-attribute queries, and sends cursor keys the way
the program asked for. A program that is not there is skipped with a
message. Standard library only.
"""

import argparse
import codecs
import fcntl
import gc
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
from pathlib import Path

ROWS, COLS = 25, 80
ENTRY_NAMES = [f"Entry {i}" for i in range(1, 6)]
CHILD_MARKER = "PVMARK"
CLK_TCK = os.sysconf("SC_CLK_TCK")
# Parvelin's clock label: left out where screens of two moments are compared.
CLOCK_AT = (0, 69, 8)
BURST_KEYS = 1004
PASTE_KEYS = 20004
LONG_PASTE_KEYS = 100000
# The resize storm: this many resizes, between these two sizes (rows, columns).
STORM_RESIZES = 400
STORM_SIZES = ((60, 200), (200, 400))
# Copies of a program running together when its proportional share is taken.
PSS_COPIES = 10
# The interpreter whose tomllib the text commands are measured against.
PYTHON3 = "/usr/bin/python3"
BLANK_AFTER = 66  # seconds from the start by which Parvelin's blanker shows
BLANKER_TEXT = "Press any key to return to Parvelin."

# ---------------------------------------------------------------------------
# The menu list fixture

# The example colours of vantrelo-menu(5): screen background blue, items
# yellow, the highlight white on red, title, clock and page bright.
COLOUR_WORDS = [1, 14, 15, 4, 11, 10, 12]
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


def write_check_text(path):
    """A menu text of exactly 1 MiB: 87,000 keys no menu has, padded by a comment."""
    keys = "".join(f"k{i:05d} = 1\n" for i in range(87000))
    head = "# 87,000 unknown keys\n"
    pad = (1 << 20) - len(head) - len(keys) - 2
    Path(path).write_text(head + keys + "#" + "x" * pad + "\n")


def write_valid_text(path, child):
    """A menu text of exactly 1 MiB with no fault: the fixture's five entries, padded by
    comment lines."""
    head = "[colours]\n" + "".join(
        f"{key} = {value}\n" for key, value in zip(
            ("screen_background", "item_foreground", "selected_foreground",
             "selected_background", "title_foreground", "time_date_foreground",
             "page_foreground"), COLOUR_WORDS)) + "\n[[page]]\n"
    for name in ENTRY_NAMES:
        head += (f"\n[[page.entry]]\nname = '{name}'\nprogram_path = '{dos_path(child)}'\n"
                 f"data_directory = 'C:\\'\ncommand_tail = '{CHILD_MARKER}'\n"
                 "start_from = 'D'\n")
    line = "# " + "padding of the text to 1 MiB, " * 2 + "\n"
    pad = (1 << 20) - len(head)
    text = head + line * (pad // len(line) - 1)
    text += "#" * ((1 << 20) - len(text) - 1) + "\n"
    Path(path).write_text(text)


# ---------------------------------------------------------------------------
# A small terminal emulator: enough of xterm for full-screen programs.

LINE_DRAWING = dict(zip("jklmnqtuvwxa`~", "┘┐┌└┼─├┤┴┬│▒◆·"))
BOLD, UNDERLINE, BLINK, REVERSE = 1, 2, 4, 8
DEFAULT_PEN = (-1, -1, 0)  # foreground, background (-1: the terminal's own), attributes
BLANK = (" ", DEFAULT_PEN)


def look(cell):
    """What a cell shows: of a blank neither reversed nor underlined, only its background."""
    ch, (fg, bg, attrs) = cell
    if ch == " " and not attrs & (UNDERLINE | REVERSE):
        return bg
    return cell


class Screen:
    """Character cells with their colours, the cursor, and the modes that change what the
    keyboard sends. `changes` counts the cells that came to look different outside the clock
    label."""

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
        self.pen = DEFAULT_PEN
        self.last_char = " "
        self.replies = b""
        self.decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")
        self.state = "ground"
        self.seq = ""
        self.changes = 0

    def _blank(self):
        return [[BLANK] * self.cols for _ in range(self.rows)]

    def text(self, row, col, length):
        """The characters of length cells from (row, col)."""
        return "".join(ch for ch, _ in self.grid[row][col:col + length])

    def find(self, text):
        """(row, col) of the first place the text shows, or None."""
        for r, line in enumerate(self.grid):
            c = "".join(ch for ch, _ in line).find(text)
            if c >= 0:
                return r, c
        return None

    def picture(self):
        """What is visible, the clock label left out, to compare two moments by."""
        rows = []
        for r, line in enumerate(self.grid):
            cells = [look(cell) for cell in line]
            if r == CLOCK_AT[0]:
                cells[CLOCK_AT[1]:CLOCK_AT[1] + CLOCK_AT[2]] = [None] * CLOCK_AT[2]
            rows.append(tuple(cells))
        return tuple(rows), (self.row, self.col) if self.cursor_visible else None

    def cursor_look(self):
        """The cursor as it shows: where it is when visible."""
        return (self.row, self.col) if self.cursor_visible else None

    def dump(self):
        """The screen as numbered lines, for messages."""
        return "\n".join(f"{r:2}|{''.join(ch for ch, _ in line)}|"
                         for r, line in enumerate(self.grid))

    def take_replies(self):
        """Bytes the terminal owes the program (answers to its queries)."""
        out, self.replies = self.replies, b""
        return out

    def feed(self, data):
        """Takes in bytes the program wrote."""
        for ch in self.decoder.decode(data):
            self._char(ch)

    def _set(self, row, col, cell):
        """Puts a cell on the screen, counting it when it looks different."""
        old = self.grid[row][col]
        if old is cell or old == cell:
            return
        self.grid[row][col] = cell
        if look(old) != look(cell) and not (
                row == CLOCK_AT[0] and CLOCK_AT[1] <= col < CLOCK_AT[1] + CLOCK_AT[2]):
            self.changes += 1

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
        self._set(self.row, self.col, (ch, self.pen))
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

    def _erased(self):
        """An erased cell: blank in the current background (xterm erases so)."""
        return (" ", (-1, self.pen[1], 0))

    def _scroll_up(self, n):
        for _ in range(n):
            del self.grid[self.top]
            self.grid.insert(self.bottom, [self._erased()] * self.cols)
        self.changes += 1

    def _scroll_down(self, n):
        for _ in range(n):
            del self.grid[self.bottom]
            self.grid.insert(self.top, [self._erased()] * self.cols)
        self.changes += 1

    def _erase(self, row, start, end):
        erased = self._erased()
        for c in range(max(0, start), min(self.cols, end)):
            self._set(row, c, erased)

    def _sgr(self, params):
        fg, bg, attrs = self.pen
        i = 0
        while i < len(params):
            p = params[i]
            if p == 0:
                fg, bg, attrs = DEFAULT_PEN
            elif p in (1, 4, 5, 7):
                attrs |= {1: BOLD, 4: UNDERLINE, 5: BLINK, 7: REVERSE}[p]
            elif p in (22, 24, 25, 27):
                attrs &= ~{22: BOLD, 24: UNDERLINE, 25: BLINK, 27: REVERSE}[p]
            elif 30 <= p <= 37:
                fg = p - 30
            elif 40 <= p <= 47:
                bg = p - 40
            elif 90 <= p <= 97:
                fg = p - 90 + 8
            elif 100 <= p <= 107:
                bg = p - 100 + 8
            elif p == 39:
                fg = -1
            elif p == 49:
                bg = -1
            elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                if p == 38:
                    fg = params[i + 2]
                else:
                    bg = params[i + 2]
                i += 2
            i += 1
        self.pen = (fg, bg, attrs)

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
        if final == "m":
            self._sgr(params)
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
        elif final in "@P":
            line = list(self.grid[self.row])
            if final == "@":
                line[self.col:] = ([self._erased()] * p1 + line[self.col:])[:self.cols - self.col]
            else:
                line[self.col:] = (line[self.col + p1:] + [self._erased()] * p1)[
                    :self.cols - self.col]
            for c in range(self.col, self.cols):
                self._set(self.row, c, line[c])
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
            self.changes += 1
        elif not on and self.grid is self.alt:
            self.grid = self.main
            self.changes += 1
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
    """One program started in a fresh pty, with every byte it writes logged and timed, and the
    time of the last chunk that changed what the screen shows (the clock label left out). While
    `feeding` is off, output is only logged (a burst's output is taken in fast and replayed
    into the screen afterwards)."""

    def __init__(self, argv, env, rows=ROWS, cols=COLS):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        slave_name = os.ttyname(slave)
        os.set_blocking(self.master, False)
        self.screen = Screen(rows, cols)
        self.log = []  # (time, wall-clock time, bytes)
        self.fed = 0  # chunks of the log in the screen
        self.feeding = True
        self.last_change = None
        self._shown = (0, None)
        self.nbytes = 0
        self.eof_at = None
        self.status = None
        self.env = env
        # The programs start in the working directory, the fixture's (main() goes there).
        # The child starts a session and opens the pty, which makes it its terminal.
        actions = [(os.POSIX_SPAWN_OPEN, 0, slave_name, os.O_RDWR, 0),
                   (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)]
        self.t0 = time.perf_counter()
        self.pid = os.posix_spawn(argv[0], argv, env, file_actions=actions, setsid=True)
        os.close(slave)

    def _read_all(self, t):
        """Takes every byte there is now; True when any came."""
        got = False
        wall = time.time()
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
            self.log.append((t, wall, data))
            self.nbytes += len(data)
        if self.feeding:
            self.catch_up()
        return got

    def catch_up(self, each=None):
        """Feeds the logged chunks not yet in the screen, calling each(chunk) after each."""
        while self.fed < len(self.log):
            chunk = self.log[self.fed]
            self.fed += 1
            self.screen.feed(chunk[2])
            shown = (self.screen.changes, self.screen.cursor_look())
            if shown != self._shown:
                self._shown, self.last_change = shown, chunk[0]
            if each:
                each(chunk)
        replies = self.screen.take_replies()
        if replies:
            self.send(replies)

    def pump(self, timeout):
        """Waits up to timeout seconds for output and takes all there is; its arrival time or None."""
        if self.eof_at is not None:
            return None
        ready, _, _ = select.select([self.master], [], [], max(0.0, timeout))
        if not ready:
            return None
        t = time.perf_counter()
        return t if self._read_all(t) else None

    def send(self, data):
        """Writes bytes to the program as typed keys, taking its output in meanwhile; the time
        just before the first write."""
        t = time.perf_counter()
        view = memoryview(data)
        while view and self.eof_at is None:
            try:
                n = os.write(self.master, view)
                view = view[n:]
                continue
            except BlockingIOError:
                pass
            except OSError:
                break
            readable, _, _ = select.select([self.master], [self.master], [], 0.05)
            if readable:
                self._read_all(time.perf_counter())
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
        nbytes = sum(len(b) for t, _, b in self.log if t >= first)
        return first - since, last - since, nbytes

    def output_since(self, since):
        """Bytes read at or after time since."""
        return b"".join(b for t, _, b in self.log if t >= since)

    def arrival(self, text, since):
        """Time of the chunk that completed text in the output after since, or None."""
        seen = b""
        for t, _, data in self.log:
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


def bytes_read(pid):
    """The bytes the process has read so far (rchar of /proc/<pid>/io), or None."""
    try:
        with open(f"/proc/{pid}/io") as f:
            for line in f:
                if line.startswith("rchar:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def proc_status(pid, field):
    """A number from /proc/<pid>/status (VmHWM in KiB, voluntary_ctxt_switches), or None."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


# ---------------------------------------------------------------------------
# The programs and the measured runs


class Program:
    """How to start a program, what its first frame shows, and what it can be measured on."""

    def __init__(self, name, argv, ready_text, ready_at=None, clock=False, runs_child=False,
                 esc=True):
        self.name, self.argv = name, argv
        self.ready_text, self.ready_at = ready_text, ready_at
        self.clock, self.runs_child, self.esc = clock, runs_child, esc
        self.reference = None  # the screens after 0, 1, ... Downs typed one at a time
        self.wraps = True

    def ready(self, screen):
        """True when the screen shows the first frame's text."""
        if self.ready_at is None:
            return screen.find(self.ready_text) is not None
        row, col = self.ready_at
        return screen.text(row, col, len(self.ready_text)) == self.ready_text

    def after_downs(self, count):
        """The picture after count Downs, from the reference."""
        n = len(self.reference)
        return self.reference[count % n] if self.wraps else self.reference[min(count, n - 1)]

    def keys_for(self, count):
        """A count of Downs that does not end where it began (where a program that drops every
        key would end too)."""
        return count + 1 if self.wraps and count % len(self.reference) == 0 else count


def child_environment(home, menu_list):
    """The test environment: ours without what would steer the programs, in a C.UTF-8 locale."""
    env = {k: v for k, v in os.environ.items()
           if not (k.startswith("VANTRELO_") or k.startswith("LC_") or
                   k in ("LINES", "COLUMNS", "NO_COLOR", "DIALOGRC", "NEWT_COLORS", "ESCDELAY",
                         "SSH_CONNECTION", "SSH_TTY", "TZ"))}
    env.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8", HOME=str(home),
               VANTRELO_MENULIST=str(menu_list))
    return env


def start(prog, env, log, rows=ROWS, cols=COLS):
    """The program started and its first frame shown, or None (said in the log)."""
    s = Session(prog.argv, env, rows, cols)
    if not s.wait_for(lambda: prog.ready(s.screen), 10.0):
        log(f"  {prog.name}: first frame never showed {prog.ready_text!r}\n{s.screen.dump()}")
        s.close()
        return None
    return s


def take_reference(prog, env, log, raw=None):
    """The screens after 0, 1, 2, ... Downs typed one at a time, until Down comes round to the
    first screen (it wraps) or stops changing it (it stays at the last item). With raw, the
    cells themselves are kept there too, for the floor."""
    s = start(prog, env, log)
    if not s:
        return False
    try:
        s.quiet(0.2)
        pictures = [s.screen.picture()]
        cells = [[list(line) for line in s.screen.grid]]
        for _ in range(12):
            s.send(s.screen.key_down())
            s.quiet(0.15)
            p = s.screen.picture()
            if p == pictures[0] or p == pictures[-1]:
                prog.wraps = p == pictures[0]
                prog.reference = pictures
                if raw is not None:
                    raw.extend(cells)
                return True
            pictures.append(p)
            cells.append([list(line) for line in s.screen.grid])
        log(f"  {prog.name}: Down neither came round nor stopped in 12 presses")
        return False
    finally:
        s.close()


def write_floor_screens(path, cells):
    """The floor's screens file (see bench/floor.c) from the reference cells of Parvelin."""
    out = struct.pack("<Iii", len(cells), CLOCK_AT[0], CLOCK_AT[1])
    for grid in cells:
        for line in grid:
            for ch, (fg, bg, attrs) in line:
                out += struct.pack("<IhhB3x", ord(ch), fg, bg, attrs)
    Path(path).write_bytes(out)


def clock_lags(ticks):
    """The lag of each change of the clock label behind the start of the wall clock's second it
    shows, in seconds: (wall-clock time of the chunk, label) pairs in."""
    lags = []
    for wall, label in ticks:
        try:
            shown = int(label[6:8])
        except ValueError:
            continue
        for back in (0, 1, 2):
            second = int(wall) - back
            if time.localtime(second).tm_sec == shown:
                lags.append(wall - second)
                break
    return lags


def measure_menu(prog, env, opts, log):
    """One run at the menu: start-up, idle, the clock label, Down, a child, memory, Esc."""
    r = {}
    s = start(prog, env, log)
    if not s:
        return r
    try:
        s.quiet(0.1)
        r["startup_ms"] = (s.last_change - s.t0) * 1e3

        # Idle: let a late redraw pass, then count processor time and bytes, and watch the
        # clock label change.
        s.quiet(0.3)
        ticks0, ns0, bytes0 = cpu_ticks(s.pid), sched_ns(s.pid), s.nbytes
        ticks, label = [], s.screen.text(*CLOCK_AT)

        def watch(chunk):
            nonlocal label
            now = s.screen.text(*CLOCK_AT)
            if now != label:
                label = now
                ticks.append((chunk[1], now))

        s.feeding = False
        t0 = time.perf_counter()
        while time.perf_counter() - t0 < opts.idle:
            s.pump(t0 + opts.idle - time.perf_counter())
            s.catch_up(watch)
        s.feeding = True
        seconds = time.perf_counter() - t0
        ticks1, ns1 = cpu_ticks(s.pid), sched_ns(s.pid)
        r["idle_cpu_pct"] = (ticks1 - ticks0) / CLK_TCK / seconds * 100
        if ns0 is not None and ns1 is not None:
            r["idle_cpu_ns_pct"] = (ns1 - ns0) / 1e9 / seconds * 100
        r["idle_bps"] = (s.nbytes - bytes0) / seconds
        if prog.clock:
            lags = clock_lags(ticks[:8])
            if lags:
                r["clock_lag_ms"] = statistics.median(lags) * 1e3

        # Down, and Up back to where it was, so every Down moves the highlight from entry 1
        # to entry 2; the first is the one whose bytes count (what the screen showed last is
        # the same for every program: the first frame and the clock).
        firsts, lasts = [], []
        for i in range(opts.presses):
            s.quiet(0.05)
            t = s.send(s.screen.key_down())
            b = s.burst(t, 0.05)
            if b:
                firsts.append(b[0])
                lasts.append(b[1])
                if i == 0:
                    r["down_bytes"] = b[2]
            s.send(s.screen.key_up())
            s.quiet(0.05)
        if firsts:
            r["down_first_ms"] = statistics.median(firsts) * 1e3
            r["down_last_ms"] = statistics.median(lasts) * 1e3

        if prog.runs_child:
            measure_child(s, prog, opts, r, log)

        # Peak memory just before the end, then a lone Esc.
        s.quiet(0.1)
        r["peak_kib"] = proc_status(s.pid, "VmHWM")
        if prog.esc:
            measure_esc(s, prog, r, log)
    finally:
        s.close()
    return r


def measure_esc(s, prog, r, log):
    """Time until a lone Esc is acted on: the program ends or the screen changes."""
    before = s.screen.picture()
    t = s.send(b"\x1b")
    deadline = t + 3.0
    acted = None
    while acted is None and time.perf_counter() < deadline:
        got = s.pump(min(0.01, deadline - time.perf_counter()))
        if s.eof_at is not None:
            acted = ("exit", s.eof_at)
        elif s.reap() is not None:
            acted = ("exit", time.perf_counter())
        elif got is not None and s.screen.picture() != before:
            acted = ("screen", got)
    if acted:
        r["esc_ms"] = (acted[1] - t) * 1e3
        r["esc_how"] = acted[0]
    else:
        log(f"  {prog.name}: nothing happened within 3 s of Esc")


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
    r["child_alone_ms"] = child_alone_ms(opts.child, s.env, opts.children)


def child_alone_ms(argv, env, times):
    """The child started straight on a pty: spawn to its marker, the part of "Enter to
    child" that is the child's own start-up."""
    marker = CHILD_MARKER.encode()
    spans = []
    for _ in range(max(1, times)):
        c = Session(argv, env)
        try:
            if c.wait_for(lambda: marker in c.output_since(c.t0), 5.0):
                spans.append(c.arrival(marker, c.t0) - c.t0)
        finally:
            c.close()
    return statistics.median(spans) * 1e3 if spans else None


def measure_burst(prog, env, count, key, log):
    """count Downs in one write: the time from the write until the program has read them all
    and the screen last changed, on its way to the screen of that many Downs typed one at a
    time (a menu that stays at its last item shows it long before the last key), and the bytes
    sent until then."""
    r = {}
    count = prog.keys_for(count)
    want = prog.after_downs(count)
    s = start(prog, env, log)
    if not s:
        return r
    try:
        s.quiet(0.2)
        s.catch_up()
        s.feeding = False
        first = len(s.log)
        keys = s.screen.key_down() * count
        read0 = bytes_read(s.pid)
        t = s.send(keys)
        read_all_at = None
        deadline = time.perf_counter() + 120.0
        while read0 is not None and read_all_at is None and time.perf_counter() < deadline:
            n = bytes_read(s.pid)
            if n is None or n - read0 >= len(keys):
                read_all_at = time.perf_counter()
            else:
                s.pump(0.0001)
        s.quiet(0.5, timeout=120.0)
        s.last_change = None
        s.catch_up()
        changed_at = s.last_change
        if s.screen.picture() != want:
            log(f"  {prog.name}: {count} Downs did not end on the screen of as many typed one "
                f"at a time\n{s.screen.dump()}")
            return r
        if changed_at is not None:
            settled = max(changed_at, read_all_at or changed_at)
            r[key + "_ms"] = (settled - t) * 1e3
            r[key + "_bytes"] = sum(len(b) for tc, _, b in s.log[first:] if tc <= settled)
    finally:
        s.close()
    return r


def measure_size(prog, env, rows, cols, starts, log):
    """Start-up to the first frame (the median of a few starts) and resident memory then, in a
    terminal of rows x cols."""
    r, times = {}, []
    for _ in range(starts):
        gc.collect()
        s = start(prog, env, log, rows, cols)
        if not s:
            return r
        try:
            s.quiet(0.1)
            times.append((s.last_change - s.t0) * 1e3)
            r.setdefault(f"rss_{rows}_kib", proc_status(s.pid, "VmHWM"))
        finally:
            s.close()
    r[f"startup_{rows}_ms"] = statistics.median(times)
    return r


def smaps_rollup(pid):
    """The figures of /proc/<pid>/smaps_rollup in KiB by name (Pss, Private_Clean, ...), or {}."""
    out = {}
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3 and parts[2] == "kB":
                    out[parts[0].rstrip(":")] = int(parts[1])
    except OSError:
        pass
    return out


def measure_footprint(prog, env, log):
    """The memory the program costs the machine at its first screen: the private memory of
    one copy running alone (Private_Clean + Private_Dirty, the pages no other process maps),
    and the proportional share (Pss) of each of PSS_COPIES copies running together, their
    median."""
    r = {}
    copies = []
    try:
        for i in range(PSS_COPIES):
            # Each copy on a menu list of its own: Kestravo edits one file at a time.
            own = dict(env)
            fixture = Path(env["VANTRELO_MENULIST"])
            own["VANTRELO_MENULIST"] = str(fixture.with_name(f"copy-{i}.DAT"))
            shutil.copyfile(fixture, own["VANTRELO_MENULIST"])
            c = start(prog, own, log)
            if not c:
                return r
            copies.append(c)
            c.quiet(0.1)
            m = smaps_rollup(c.pid)
            if i == 0 and "Private_Clean" in m and "Private_Dirty" in m:
                r["private_kib"] = m["Private_Clean"] + m["Private_Dirty"]
        shares = [smaps_rollup(c.pid).get("Pss") for c in copies]
        shares = [x for x in shares if x is not None]
        if shares:
            r["pss_kib"] = statistics.median(shares)
    finally:
        for c in copies:
            c.close()
    return r


def measure_resize_storm(prog, env, log):
    """STORM_RESIZES resizes between the two storm sizes, each one's repaint taken in before
    the next: the processor time the program spent on them (schedstat), per resize."""
    s = start(prog, env, log, *STORM_SIZES[0])
    if not s:
        return {}
    try:
        s.quiet(0.2)
        s.feeding = False
        ns0 = sched_ns(s.pid)
        for i in range(STORM_RESIZES):
            rows, cols = STORM_SIZES[(i + 1) % 2]
            fcntl.ioctl(s.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
            if s.pump(1.0) is None:
                log(f"  {prog.name}: no repaint after resize {i + 1}")
                return {}
            s.quiet(0.002)
        ns1 = sched_ns(s.pid)
    finally:
        s.close()
    if ns0 is None or ns1 is None:
        return {}
    return {"storm_us": (ns1 - ns0) / STORM_RESIZES / 1e3}


def run_ms(argv, env, times=5):
    """The median wall-clock time of a command run to its end, its output thrown away (ms)."""
    spans = []
    for _ in range(times):
        t = time.perf_counter()
        subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=False)
        spans.append(time.perf_counter() - t)
    return statistics.median(spans) * 1e3


def peak_of_run(argv, env):
    """Peak resident memory (KiB) of a command run to its end, its output thrown away.

    GNU time starts the command from its own small process and reports its
    peak. A child started from this script would not do: the kernel keeps the
    larger of the peaks before and after exec, so every command would count
    this script's own pages (about 25 MB) and the smaller peaks would all read
    the same. None (the row is left out) where GNU time is not installed.
    """
    gnu_time = "/usr/bin/time"
    if not os.access(gnu_time, os.X_OK):
        return None
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run([gnu_time, "-f", "%M", "-o", report.name, *argv], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        lines = report.read().split()
    return int(lines[-1]) if lines else None


class BlankerWatch(threading.Thread):
    """Parvelin left alone until its blanker shows, then its wake-ups (voluntary context
    switches) counted over the given minutes; runs beside the other measurements."""

    def __init__(self, prog, env, minutes, log):
        super().__init__(daemon=True)
        self.prog, self.env, self.minutes, self.log = prog, env, minutes, log
        self.result = {}

    def run(self):
        s = start(self.prog, self.env, self.log)
        if not s:
            return
        try:
            while time.perf_counter() - s.t0 < BLANK_AFTER:
                s.pump(0.5)
            if s.screen.find(BLANKER_TEXT) is None:
                self.log(f"  {self.prog.name}: no blank screen after {BLANK_AFTER} s")
                return
            v0 = proc_status(s.pid, "voluntary_ctxt_switches")
            t0 = time.perf_counter()
            while time.perf_counter() - t0 < self.minutes * 60:
                s.pump(1.0)
            v1 = proc_status(s.pid, "voluntary_ctxt_switches")
            minutes = (time.perf_counter() - t0) / 60
            if v0 is not None and v1 is not None:
                self.result["blanker_wakeups"] = (v1 - v0) / minutes
        finally:
            s.close()


# ---------------------------------------------------------------------------
# The table

# The columns, by the role of the program in a row.
COLUMNS = ["ours", "before", "dialog", "whiptail", "floor", "rule-floor"]


PEERS = ("dialog", "whiptail", "floor")


class Row:
    """One figure: its key in the results, label, format, which program is "ours" (Parvelin or
    Kestravo), the goal's text and its check (given a lookup of the figures by column), and the
    peers shown beside it with the key of their figure."""

    def __init__(self, key, label, fmt, ours="parvelin", goal="", check=None, peers=PEERS,
                 peer_key=None):
        self.key, self.label, self.fmt, self.ours = key, label, fmt, ours
        self.goal, self.check, self.peers = goal, check, peers
        self.peer_key = peer_key or key


def no_worse(slack):
    """A check: no worse than the build before, within a slack of measuring noise."""
    return lambda f: f("before") is None or f("ours") <= f("before") * 1.1 + slack


def both(*checks):
    """A check that holds when each of the checks does."""
    return lambda f: all(c(f) for c in checks)


def rows_shown(results):
    """The rows of the table."""
    rss80 = median_of(results.get("parvelin", []), "rss_25_kib")
    k_rss80 = median_of(results.get("kestravo", []), "rss_25_kib")
    py = median_of(results.get("python3-tomllib", []), "check_kib")
    py_ms = median_of(results.get("python3-tomllib", []), "check_ms")
    lt = lambda other: lambda f: f(other) is None or f("ours") < f(other)  # noqa: E731
    le = lambda other: lambda f: f(other) is None or f("ours") <= f(other)  # noqa: E731
    burst = [
        (f"{BURST_KEYS:,}-key burst", "burst"),
        (f"{PASTE_KEYS:,}-key paste", "paste"),
    ]
    rows = [
        Row("startup_ms", "start-up to the first full frame (ms)", "{:.2f}", goal="<= 5",
            check=both(lambda f: f("ours") <= 5, no_worse(0.3))),
        Row("idle_cpu_ns_pct", "idle CPU with the clock running, schedstat (% of a core)",
            "{:.4f}", goal="<= 0.05", check=both(lambda f: f("ours") <= 0.05, no_worse(0.005))),
        Row("idle_bps", "idle output (bytes/s)", "{:.1f}", goal="<= 24",
            check=both(lambda f: f("ours") <= 24, no_worse(0.5))),
        Row("clock_lag_ms", "clock label after the wall clock's second, 8 ticks (ms)", "{:.2f}",
            goal="< 10", check=lambda f: f("ours") < 10),
        Row("down_bytes", "bytes for one Down, entry 1 to 2", "{:.0f}", goal="<= floor",
            check=le("floor")),
        Row("down_first_ms", "Down: first byte (ms)", "{:.3f}", check=no_worse(0.05)),
        Row("down_last_ms", "Down: end of its output (ms)", "{:.3f}", check=no_worse(0.05)),
    ]
    for name, key in burst:
        rows.append(Row(f"{key}_ms", f"{name}: until the screen settles (ms)", "{:.1f}",
                        goal="< dialog's", check=lt("dialog")))
        rows.append(Row(f"{key}_bytes", f"{name}: bytes sent", "{:.0f}", goal="<= whiptail's",
                        check=le("whiptail")))
    rows += [
        Row("esc_ms", "lone Esc acted on (ms)", "{:.1f}", goal="<= 30",
            check=both(lambda f: f("ours") <= 30, no_worse(1))),
        Row("peak_kib", "peak resident memory at the menu, VmHWM (KiB)", "{:.0f}",
            goal="<= dialog's", check=both(le("dialog"), no_worse(100))),
        Row("enter_child_ms", "Enter to child running (ms)", "{:.3f}", goal="<= 2",
            check=both(lambda f: f("ours") <= 2, no_worse(0.2)), peers=()),
        Row("child_alone_ms", "  the child alone, spawn to marker (ms)", "{:.3f}", peers=()),
        Row("child_menu_ms", "child end to repainted menu (ms)", "{:.3f}", goal="<= 2",
            check=both(lambda f: f("ours") <= 2, no_worse(0.2)), peers=()),
        Row("startup_25_ms", "start-up at 80 x 25 (ms)", "{:.2f}", check=no_worse(0.3),
            peers=()),
        Row("startup_200_ms", "start-up at 400 x 200 (ms)", "{:.2f}", check=no_worse(0.3),
            peers=()),
        Row("rss_25_kib", "resident memory at the first frame, 80 x 25 (KiB)", "{:.0f}",
            check=no_worse(100), peers=()),
        Row("rss_200_kib", "resident memory at the first frame, 400 x 200 (KiB)", "{:.0f}",
            goal="<= 110 % of 80 x 25",
            check=lambda f: rss80 is not None and f("ours") <= rss80 * 1.1, peers=()),
        Row("blanker_wakeups", "blanker: wake-ups a minute", "{:.2f}", goal="<= 2",
            check=lambda f: f("ours") <= 2, peers=()),
        Row("paste100k_ms", f"{LONG_PASTE_KEYS:,}-key paste: until the screen settles (ms)",
            "{:.1f}", goal="<= 110 % of rule-floor's",
            check=lambda f: f("rule-floor") is None or f("ours") <= f("rule-floor") * 1.1,
            peers=("floor", "rule-floor")),
        Row("paste100k_bytes", f"{LONG_PASTE_KEYS:,}-key paste: bytes sent", "{:.0f}",
            peers=("floor", "rule-floor")),
    ]
    storm = (f"resize storm, {STORM_RESIZES} between {STORM_SIZES[0][1]} x {STORM_SIZES[0][0]} "
             f"and {STORM_SIZES[1][1]} x {STORM_SIZES[1][0]}: CPU a resize (us)")
    for ours, name in (("parvelin", ""), ("kestravo", "Kestravo: ")):
        rows += [
            Row("private_kib", f"{name}private memory at the first screen (KiB)", "{:.0f}",
                ours=ours, goal="<= dialog's", check=le("dialog"), peers=("dialog", "whiptail")),
            Row("pss_kib", f"{name}PSS at the first screen, {PSS_COPIES} copies (KiB)", "{:.0f}",
                ours=ours, peers=("dialog", "whiptail")),
            Row("storm_us", name + storm, "{:.1f}", ours=ours, goal="<= before's",
                check=le("before"), peers=()),
        ]
    for name, key in burst:
        rows.append(Row(f"{key}_ms", f"Kestravo: {name}: until the screen settles (ms)",
                        "{:.1f}", ours="kestravo", goal="< dialog's", check=lt("dialog")))
        rows.append(Row(f"{key}_bytes", f"Kestravo: {name}: bytes sent", "{:.0f}",
                        ours="kestravo", goal="<= whiptail's", check=le("whiptail")))
    rows += [
        Row("rss_25_kib", "Kestravo: peak memory at its main menu (KiB)", "{:.0f}",
            ours="kestravo", goal="<= dialog's", check=le("dialog"), peers=("dialog",),
            peer_key="peak_kib"),
        Row("rss_200_kib", "Kestravo: resident memory at 400 x 200 (KiB)", "{:.0f}",
            ours="kestravo", goal="<= 110 % of 80 x 25",
            check=lambda f: k_rss80 is not None and f("ours") <= k_rss80 * 1.1, peers=()),
        Row("check_kib", "Kestravo: --check of a 1 MiB text, peak RSS (KiB)", "{:.0f}",
            ours="kestravo",
            goal=f"< python3 tomllib's ({py:.0f})" if py else "< python3 tomllib's",
            check=lambda f: py is None or f("ours") < py, peers=()),
        Row("check_ms", "Kestravo: --check of a valid 1 MiB text, the whole run (ms)", "{:.1f}",
            ours="kestravo",
            goal=f"<= tomllib's parse ({py_ms:.1f})" if py_ms else "<= tomllib's parse",
            check=lambda f: py_ms is None or f("ours") <= py_ms, peers=()),
    ]
    return rows


def median_of(runs, key):
    """Median of one figure over the runs that have it, or None."""
    values = [r[key] for r in runs if r.get(key) is not None]
    return statistics.median(values) if values else None


def print_table(results, opts):
    """One table: the figure, its value for each column, the goal and whether it is met."""
    head = ["measure"] + COLUMNS + ["goal", "ok"]
    lines = [head]
    for row in rows_shown(results):
        names = {"ours": row.ours, "before": row.ours + "-before"}
        names.update((peer, peer) for peer in row.peers)
        values = {c: median_of(results.get(names[c], []), row.peer_key if c in row.peers
                               else row.key) if c in names else None for c in COLUMNS}
        if values["ours"] is None and values["before"] is None:
            continue
        cells = [row.label] + ["-" if values[c] is None else row.fmt.format(values[c])
                               for c in COLUMNS]
        ok = ""
        if row.check and values["ours"] is not None:
            ok = "yes" if row.check(lambda c: values[c]) else "NO"
        lines.append(cells + [row.goal, ok])
    widths = [max(len(line[i]) for line in lines) for i in range(len(head))]
    for i, line in enumerate(lines):
        print("  ".join(c.ljust(w) if j == 0 else c.rjust(w)
                        for j, (c, w) in enumerate(zip(line, widths))))
        if i == 0:
            print("  ".join("-" * w for w in widths))
    how = [f"{n}: {', '.join(sorted({r['esc_how'] for r in runs if 'esc_how' in r}))}"
           for n, runs in results.items() if any('esc_how' in r for r in runs)]
    if how:
        print("Esc acted on by: " + "; ".join(how))
    print(f"Medians of {opts.runs} run(s) each; idle period {opts.idle:g} s; "
          f"{opts.presses} Down presses and {opts.children} child starts per run; blanker "
          f"watched {opts.blanker_minutes:g} min. \"before\" is {opts.before or '(not given)'}.")


# ---------------------------------------------------------------------------


def build_floor(repo, out_dir):
    """The floor program built with cc (statically when the C library allows), or None."""
    cc = shutil.which("cc") or shutil.which("gcc")
    if not cc:
        print("floor: no C compiler (cc); skipped")
        return None
    exe = Path(out_dir) / "floor"
    source = repo / "bench" / "floor.c"
    for extra in (["-static"], []):
        if subprocess.run([cc, "-O2", *extra, "-o", str(exe), str(source)],
                          capture_output=True).returncode == 0:
            return str(exe)
    print("floor: bench/floor.c did not build; skipped")
    return None


def main():
    repo = Path(__file__).resolve().parent.parent
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--runs", type=int, default=5, help="runs of each program (default 5)")
    ap.add_argument("--idle", type=float, default=20.0,
                    help="idle period in seconds (default 20)")
    ap.add_argument("--presses", type=int, default=20, help="Down presses per run (default 20)")
    ap.add_argument("--children", type=int, default=5,
                    help="child starts per Parvelin run (default 5)")
    ap.add_argument("--starts", type=int, default=5,
                    help="starts at each terminal size per run (default 5)")
    ap.add_argument("--blanker-minutes", type=float, default=3.0,
                    help="minutes the blank screen is watched (default 3; 0 leaves it out)")
    ap.add_argument("--parvelin", default=str(repo / "build" / "bin" / "parvelin"),
                    help="the Parvelin to measure (default build/bin/parvelin); Kestravo is "
                         "the one beside it")
    ap.add_argument("--before", default=None,
                    help="the directory of the Parvelin and Kestravo of the build before, "
                         "measured alternately in the same run")
    ap.add_argument("--dialog", default=shutil.which("dialog") or "/usr/bin/dialog",
                    help="the dialog program to compare with")
    ap.add_argument("--whiptail", default=shutil.which("whiptail") or "/usr/bin/whiptail",
                    help="the whiptail program to compare with")
    ap.add_argument("--quick", action="store_true",
                    help="one run, 2 s idle, 5 presses, 2 child starts, no blanker: a smoke test")
    opts = ap.parse_args()
    if opts.quick:
        opts.runs, opts.idle, opts.presses, opts.children = 1, 2.0, 5, 2
        opts.blanker_minutes, opts.starts = 0, 1
    opts.parvelin = os.path.abspath(opts.parvelin)
    kestravo = str(Path(opts.parvelin).with_name("kestravo"))

    print(f"Machine: {os.cpu_count()} cores ({len(os.sched_getaffinity(0))} usable by this "
          f"process); clock tick {1000 / CLK_TCK:g} ms")

    with tempfile.TemporaryDirectory(prefix="vantrelo-bench-") as tmp:
        home = Path(tmp)
        # The programs start here, so relative paths are taken from the fixture's directory.
        before_cwd = os.getcwd()
        os.chdir(home)
        menu_list = home / "MENULIST.DAT"
        echo = shutil.which("echo") or "/bin/echo"
        write_menu_list(menu_list, Path(echo).resolve())
        opts.child = [str(Path(echo).resolve()), CHILD_MARKER]
        env = child_environment(home, menu_list)
        check_text = home / "check.toml"
        write_check_text(check_text)
        valid_text = home / "valid.toml"
        write_valid_text(valid_text, Path(echo).resolve())
        log = lambda msg: print(msg, flush=True)  # noqa: E731

        def usable(path, what, hint):
            if path and os.access(path, os.X_OK):
                return True
            print(f"{what}: not found at {path}; skipped ({hint})")
            return False

        # The menus: Parvelin's and Kestravo's of this build and the one before, the peers.
        menus, kestravos = [], []
        for suffix, directory in (("", Path(opts.parvelin).parent),
                                  ("-before", Path(opts.before) if opts.before else None)):
            if directory is None:
                continue
            p, k = str(directory / "parvelin"), str(directory / "kestravo")
            if usable(p, "parvelin" + suffix, "build it first"):
                menus.append(Program("parvelin" + suffix, [p], "Parvelin", (0, 35), clock=True,
                                     runs_child=True))
            if usable(k, "kestravo" + suffix, "build it first"):
                kestravos.append(Program("kestravo" + suffix, [k], "Add program", (8, 4)))
        items = []
        for i, name in enumerate(ENTRY_NAMES, 1):
            items += [str(i), name]
        for name, path, hint in (("dialog", opts.dialog, "apt-get install dialog"),
                                 ("whiptail", opts.whiptail, "apt-get install whiptail")):
            if usable(path, name, hint):
                menus.append(Program(name, [os.path.abspath(path), "--menu", "Pick a program",
                                            "15", "50", "5"] + items, ENTRY_NAMES[-1]))

        # The screens the keys give typed one at a time; Parvelin's also make the floor's.
        raw = []
        for p in menus + kestravos:
            take_reference(p, env, log, raw if p.name == "parvelin" else None)
        floor = build_floor(repo, tmp) if raw else None
        if floor:
            write_floor_screens(home / "floor.screens", raw)
            for name, rule in (("floor", []), ("rule-floor", ["--same-rule"])):
                f = Program(name, [floor, *rule, str(home / "floor.screens")], "Parvelin",
                            (0, 35), clock=True, esc=False)
                if take_reference(f, env, log):
                    menus.append(f)
        menus = [p for p in menus if p.reference]
        kestravos = [p for p in kestravos if p.reference]
        if not menus and not kestravos:
            print("Nothing to measure.")
            return 1

        # Collections of the script's own garbage happen between the measurements only.
        gc.disable()
        results = {}
        add = lambda name, r: results.setdefault(name, []).append(r)  # noqa: E731
        watches = []
        if opts.blanker_minutes > 0:
            for p in menus:
                if p.name.startswith("parvelin"):
                    for _ in range(opts.runs):
                        w = BlankerWatch(p, env, opts.blanker_minutes, log)
                        w.start()
                        watches.append(w)
            print(f"{len(watches)} blank screens watched meanwhile, "
                  f"{BLANK_AFTER / 60 + opts.blanker_minutes:.1f} min each", flush=True)

        for run in range(1, opts.runs + 1):
            for p in menus:
                print(f"run {run}/{opts.runs}: {p.name} ...", flush=True)
                gc.collect()
                r = measure_menu(p, env, opts, log)
                pastes = [("burst", BURST_KEYS), ("paste", PASTE_KEYS)]
                if p.name.startswith(("parvelin", "floor", "rule-floor")):
                    pastes.append(("paste100k", LONG_PASTE_KEYS))
                for key, count in pastes:
                    gc.collect()
                    r.update(measure_burst(p, env, count, key, log))
                add(p.name, r)
            for p in kestravos:
                print(f"run {run}/{opts.runs}: {p.name} ...", flush=True)
                r = {}
                for key, count in (("burst", BURST_KEYS), ("paste", PASTE_KEYS)):
                    gc.collect()
                    r.update(measure_burst(p, env, count, key, log))
                r["check_kib"] = peak_of_run(p.argv + ["--check", str(check_text)], env)
                r["check_ms"] = run_ms(p.argv + ["--check", str(valid_text)], env)
                add(p.name, r)
            for p in menus + kestravos:
                if p.name.startswith(("floor", "rule-floor")):
                    continue
                gc.collect()
                r = measure_footprint(p, env, log)
                if p.name.startswith(("parvelin", "kestravo")):
                    for rows, cols in ((25, 80), (200, 400)):
                        r.update(measure_size(p, env, rows, cols, opts.starts, log))
                    r.update(measure_resize_storm(p, env, log))
                results[p.name][-1].update(r)
            if os.access(PYTHON3, os.X_OK) and kestravos:
                load = "import sys, tomllib; tomllib.load(open(sys.argv[1], 'rb'))"
                parse_ms = (run_ms([PYTHON3, "-c", load, str(valid_text)], env) -
                            run_ms([PYTHON3, "-c", "import sys, tomllib", str(valid_text)], env))
                add("python3-tomllib", {
                    "check_kib": peak_of_run([PYTHON3, "-c", load, str(check_text)], env),
                    "check_ms": parse_ms})
        for w in watches:
            w.join()
            add(w.prog.name, w.result)
        print()
        print_table(results, opts)
        os.chdir(before_cwd)
    return 0


if __name__ == "__main__":
    sys.exit(main())
