/* The benchmark's floor: a program that does only the work of the menu, to
 * measure the others against. It puts the terminal in raw mode, draws the
 * first of the screens it is given and then only the cells that change: Down
 * and Up step through the screens in a ring, every key read at once before
 * one update, and the clock label (when given) turns at each second of the
 * wall clock. 'q' ends it. With --same-rule it keeps the rule of the
 * programs measured: one byte a read, so that what follows a key stays
 * queued for whoever reads next, and an update only when the count of
 * queued bytes (FIONREAD, asked once that count is used up) reads 0.
 *
 * The screens file (written by bench.py from the menu it measures, little
 * endian): the screen count, the clock label's row and column (-1: none),
 * then for each screen 25 x 80 cells of a Unicode code point (32 bits),
 * foreground and background (16 bits each: 0-255, -1 the terminal's own) and
 * attribute bits (8 bits: 1 bold, 2 underline, 4 blink, 8 reverse) with 3
 * bytes of padding.
 *
 * Built by bench.py with: cc -O2 -static -o floor floor.c
 * Usage: floor [--same-rule] SCREENS */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#define ROWS 25
#define COLS 80
#define MAX_SCREENS 16
#define CLOCK_WIDTH 8

enum { BOLD = 1, UNDERLINE = 2, BLINK = 4, REVERSE = 8 };

typedef struct {
    uint32_t ch;
    int16_t fg, bg;
    uint8_t attrs;
} Cell;

static Cell screens[MAX_SCREENS][ROWS][COLS];
static int screen_count;
static int clock_row = -1, clock_col = -1;

static Cell shown[ROWS][COLS];
static Cell pen;
static int pen_known;
static int pos_known, cur_row, cur_col;

static char out[1 << 20];
static size_t out_len;

/* Appends bytes to the update. */
static void put(const char* s, size_t n) {
    if (out_len + n <= sizeof out) {
        memcpy(out + out_len, s, n);
        out_len += n;
    }
}

/* Appends a formatted string to the update. */
static void putf(const char* format, int a, int b) {
    char s[32];
    int n = snprintf(s, sizeof s, format, a, b);
    put(s, (size_t)n);
}

/* Writes the update in one go. */
static void flush_out(void) {
    size_t done = 0;
    while (done < out_len) {
        ssize_t n = write(STDOUT_FILENO, out + done, out_len - done);
        if (n > 0)
            done += (size_t)n;
        else if (n < 0 && errno != EINTR)
            break;
    }
    out_len = 0;
}

/* A cell that shows only its background. */
static int is_blank(const Cell* c) {
    return c->ch == ' ' && !(c->attrs & (UNDERLINE | REVERSE));
}

/* True when the two cells cannot be told apart on the screen. */
static int looks_same(const Cell* a, const Cell* b) {
    if (is_blank(a) && is_blank(b))
        return a->bg == b->bg;
    return a->ch == b->ch && a->fg == b->fg && a->bg == b->bg && a->attrs == b->attrs;
}

/* Appends an SGR parameter to the list. */
static void add_param(char* list, const char* p) {
    if (*list)
        strcat(list, ";");
    strcat(list, p);
}

/* The SGR parameter of a colour; fg chooses the foreground's. */
static void colour_param(char* list, int colour, int fg) {
    char p[16];
    if (colour < 0)
        snprintf(p, sizeof p, "%d", fg ? 39 : 49);
    else if (colour < 8)
        snprintf(p, sizeof p, "%d", (fg ? 30 : 40) + colour);
    else if (colour < 16)
        snprintf(p, sizeof p, "%d", (fg ? 90 : 100) + colour - 8);
    else
        snprintf(p, sizeof p, "%d;5;%d", fg ? 38 : 48, colour);
    add_param(list, p);
}

/* Sets the rendition of the cell in one SGR sequence of what differs; for a
 * blank only the background (and reverse or underline) counts. */
static void set_pen(const Cell* want) {
    const int blank = is_blank(want);
    if (pen_known) {
        if (blank ? pen.bg == want->bg && !(pen.attrs & (UNDERLINE | REVERSE))
                  : pen.fg == want->fg && pen.bg == want->bg && pen.attrs == want->attrs)
            return;
    }
    char list[96] = "";
    const uint8_t attrs =
        blank ? (uint8_t)(pen_known ? pen.attrs & (BOLD | BLINK) : 0) : want->attrs;
    const int reset = !pen_known || (pen.attrs & ~attrs);
    Cell now = reset ? (Cell){' ', -1, -1, 0} : pen;
    if (reset)
        add_param(list, "0");
    static const struct {
        uint8_t bit;
        const char* on;
    } kAttrs[] = {{BOLD, "1"}, {UNDERLINE, "4"}, {BLINK, "5"}, {REVERSE, "7"}};
    for (size_t i = 0; i < sizeof kAttrs / sizeof kAttrs[0]; ++i)
        if ((attrs & kAttrs[i].bit) && !(now.attrs & kAttrs[i].bit))
            add_param(list, kAttrs[i].on);
    now.attrs = attrs;
    if (!blank && want->fg != now.fg) {
        colour_param(list, want->fg, 1);
        now.fg = want->fg;
    }
    if (want->bg != now.bg) {
        colour_param(list, want->bg, 0);
        now.bg = want->bg;
    }
    put("\x1b[", 2);
    put(list, strlen(list));
    put("m", 1);
    pen = now;
    pen_known = 1;
}

/* Moves the cursor the shorter of the two ways: an address, or a column. */
static void move_to(int row, int col) {
    if (pos_known && row == cur_row && col == cur_col)
        return;
    if (pos_known && row == cur_row)
        putf("\x1b[%dG", col + 1, 0);
    else
        putf("\x1b[%d;%dH", row + 1, col + 1);
    pos_known = 1;
    cur_row = row;
    cur_col = col;
}

/* Appends a code point as UTF-8. */
static void put_utf8(uint32_t c) {
    char b[4];
    size_t n;
    if (c < 0x80) {
        b[0] = (char)c;
        n = 1;
    } else if (c < 0x800) {
        b[0] = (char)(0xC0 | c >> 6);
        b[1] = (char)(0x80 | (c & 0x3F));
        n = 2;
    } else if (c < 0x10000) {
        b[0] = (char)(0xE0 | c >> 12);
        b[1] = (char)(0x80 | (c >> 6 & 0x3F));
        b[2] = (char)(0x80 | (c & 0x3F));
        n = 3;
    } else {
        b[0] = (char)(0xF0 | c >> 18);
        b[1] = (char)(0x80 | (c >> 12 & 0x3F));
        b[2] = (char)(0x80 | (c >> 6 & 0x3F));
        b[3] = (char)(0x80 | (c & 0x3F));
        n = 4;
    }
    put(b, n);
}

/* Erases the run of blanks from (row, col) when that is shorter than writing
 * them: to the line's end, or a count. The columns it took care of, 0 when
 * it did nothing. */
static int erase_run(const Cell (*want)[COLS], int row, int col) {
    int end = col, last = col;
    for (; end < COLS && is_blank(&want[row][end]) && want[row][end].bg == want[row][col].bg; ++end)
        if (!looks_same(&shown[row][end], &want[row][end]))
            last = end;
    const int n = last - col + 1;
    char ech[16];
    const int ech_len = snprintf(ech, sizeof ech, "\x1b[%dX", n);
    int done;
    if (end == COLS && n > 3) {
        move_to(row, col);
        set_pen(&want[row][col]);
        put("\x1b[K", 3);
        done = COLS - col;
    } else if (ech_len + 3 < n) {
        move_to(row, col);
        set_pen(&want[row][col]);
        put(ech, (size_t)ech_len);
        done = n;
    } else {
        return 0;
    }
    for (int c = col; c < col + done; ++c)
        shown[row][c] = want[row][col];
    return done;
}

/* Adds what brings the terminal from what it shows to `want`. */
static void render(const Cell (*want)[COLS]) {
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLS; ++col) {
            const Cell* w = &want[row][col];
            if (looks_same(&shown[row][col], w))
                continue;
            if (is_blank(w)) {
                const int done = erase_run(want, row, col);
                if (done) {
                    col += done - 1;
                    continue;
                }
            }
            move_to(row, col);
            set_pen(w);
            put_utf8(w->ch);
            shown[row][col] = *w;
            if (++cur_col >= COLS)
                pos_known = 0;
        }
    }
}

/* Writes the wall clock's time of day into the clock cells of every screen. */
static void set_clock(void) {
    if (clock_row < 0)
        return;
    struct timespec wall;
    clock_gettime(CLOCK_REALTIME, &wall);
    struct tm t;
    localtime_r(&wall.tv_sec, &t);
    int hour = t.tm_hour % 12;
    if (hour == 0)
        hour = 12;
    char label[16];
    snprintf(label, sizeof label, "%2d:%02d:%02d", hour, t.tm_min, t.tm_sec);
    for (int s = 0; s < screen_count; ++s)
        for (int i = 0; i < CLOCK_WIDTH && clock_col + i < COLS; ++i)
            screens[s][clock_row][clock_col + i].ch = (unsigned char)label[i];
}

/* Reads a little-endian integer of n bytes. */
static int64_t read_le(FILE* f, int n, int is_signed) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
        int c = fgetc(f);
        if (c == EOF) {
            fputs("floor: the screens file is short\n", stderr);
            exit(2);
        }
        v |= (uint64_t)c << (8 * i);
    }
    if (is_signed && n < 8 && (v >> (8 * n - 1)))
        v |= ~(uint64_t)0 << (8 * n);
    return (int64_t)v;
}

/* Loads the screens file. */
static void load(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) {
        perror(path);
        exit(2);
    }
    screen_count = (int)read_le(f, 4, 0);
    clock_row = (int)read_le(f, 4, 1);
    clock_col = (int)read_le(f, 4, 1);
    if (screen_count < 1 || screen_count > MAX_SCREENS) {
        fputs("floor: bad screen count\n", stderr);
        exit(2);
    }
    for (int s = 0; s < screen_count; ++s)
        for (int r = 0; r < ROWS; ++r)
            for (int c = 0; c < COLS; ++c) {
                Cell* cell = &screens[s][r][c];
                cell->ch = (uint32_t)read_le(f, 4, 0);
                cell->fg = (int16_t)read_le(f, 2, 1);
                cell->bg = (int16_t)read_le(f, 2, 1);
                cell->attrs = (uint8_t)read_le(f, 1, 0);
                read_le(f, 3, 0);
            }
    fclose(f);
}

/* The time to the next second of the wall clock, and 0.1 ms more. */
static struct timespec to_next_second(void) {
    struct timespec now, left = {0, 0};
    clock_gettime(CLOCK_REALTIME, &now);
    left.tv_nsec = 1000000000L - now.tv_nsec + 100000L;
    if (left.tv_nsec >= 1000000000L) {
        left.tv_sec = 1;
        left.tv_nsec -= 1000000000L;
    }
    return left;
}

/* Takes one byte of input: Down and Up (CSI or SS3 forms) step the screen
 * `at` through the ring, 'q' ends (0 is returned), the rest is dropped. */
static int take_byte(unsigned char b, int* at) {
    static unsigned char held[8];
    static size_t held_len;
    if (held_len == 0 && b == 'q')
        return 0;
    if (held_len == 0 && b != 0x1b)
        return 1;
    held[held_len++] = b;
    if (held_len < 3)
        return 1;
    if (held[1] == '[' || held[1] == 'O') {
        if (held[2] == 'B')
            *at = (*at + 1) % screen_count;
        else if (held[2] == 'A')
            *at = (*at + screen_count - 1) % screen_count;
    }
    held_len = 0;
    return 1;
}

int main(int argc, char** argv) {
    const int same_rule = argc == 3 && strcmp(argv[1], "--same-rule") == 0;
    if (argc != 2 && !same_rule) {
        fputs("usage: floor [--same-rule] SCREENS\n", stderr);
        return 2;
    }
    load(argv[argc - 1]);
    struct termios modes, raw;
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        raw = modes;
        cfmakeraw(&raw);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }

    /* The first frame: cleared in the most common background, the rest written. */
    int count[512] = {0}, most = 0;
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLS; ++c)
            if (is_blank(&screens[0][r][c])) {
                const int k = (screens[0][r][c].bg + 1) & 511;
                if (++count[k] > count[most])
                    most = k;
            }
    Cell base = {' ', -1, (int16_t)(most - 1), 0};
    put("\x1b[?25l", 6);
    set_pen(&base);
    put("\x1b[H\x1b[2J", 7);
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLS; ++c)
            shown[r][c] = base;
    pos_known = 1;
    cur_row = cur_col = 0;
    set_clock();
    int at = 0;
    render(screens[at]);
    flush_out();

    for (;;) {
        struct pollfd p = {STDIN_FILENO, POLLIN, 0};
        const struct timespec left = to_next_second();
        const int n = ppoll(&p, 1, clock_row >= 0 ? &left : NULL, NULL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0) {
            if (same_rule) {
                /* One byte a read, as long as the count of queued bytes
                 * lasts; drawn only when it reads 0. */
                for (int queued = 1; queued > 0;) {
                    unsigned char b;
                    if (read(STDIN_FILENO, &b, 1) != 1)
                        goto end;
                    if (!take_byte(b, &at))
                        goto end;
                    if (--queued == 0 && ioctl(STDIN_FILENO, FIONREAD, &queued) != 0)
                        queued = 0;
                }
            } else {
                unsigned char buf[65536];
                const ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
                if (got <= 0)
                    break;
                for (ssize_t i = 0; i < got; ++i)
                    if (!take_byte(buf[i], &at))
                        goto end;
            }
        }
        set_clock();
        render(screens[at]);
        flush_out();
    }
end:
    put("\x1b[0m\x1b[?25h", 10);
    flush_out();
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    return 0;
}
