// The terminal output against xterm's capability strings: the exact bytes of
// typical updates, the looks of attributes, and a small model terminal that
// replays the bytes of many random updates and must end up showing the
// display memory.
#include "platform/terminal/terminal_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/terminal/size_notice.h"

namespace {

// xterm-256color's capabilities; with colours = 8 the 8-colour xterm's.
TerminalCaps xterm_caps(int colours = 256) {
    TerminalCaps c;
    c.cup = "\x1b[%i%p1%d;%p2%dH";
    c.hpa = "\x1b[%i%p1%dG";
    c.vpa = "\x1b[%i%p1%dd";
    c.cr = "\r";
    c.cub1 = "\b";
    c.cuf1 = "\x1b[C";
    c.cuu1 = "\x1b[A";
    c.cub = "\x1b[%p1%dD";
    c.cuf = "\x1b[%p1%dC";
    c.cuu = "\x1b[%p1%dA";
    c.cud = "\x1b[%p1%dB";
    c.csr = "\x1b[%i%p1%d;%p2%dr";
    c.clear = "\x1b[H\x1b[2J";
    c.el = "\x1b[K";
    c.ech = "\x1b[%p1%dX";
    c.sgr0 = "\x1b(B\x1b[m";
    c.bold = "\x1b[1m";
    c.blink = "\x1b[5m";
    c.rev = "\x1b[7m";
    c.smul = "\x1b[4m";
    c.rmul = "\x1b[24m";
    c.smso = "\x1b[7m";
    c.rmso = "\x1b[27m";
    if (colours >= 16) {
        c.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
        c.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    } else {
        c.setaf = "\x1b[3%p1%dm";
        c.setab = "\x1b[4%p1%dm";
    }
    c.op = "\x1b[39;49m";
    c.smacs = "\x1b(0";
    c.rmacs = "\x1b(B";
    c.acsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    c.rmam = "\x1b[?7l";
    c.smam = "\x1b[?7h";
    c.rmkx = "\x1b[?1l\x1b>";
    c.rmir = "\x1b[4l";
    c.rmcup = "\x1b[?1049l\x1b[23;0;0t";
    c.civis = "\x1b[?25l";
    c.cnorm = "\x1b[?12l\x1b[?25h";
    c.ss = "\x1b[%p1%d q";
    c.se = "\x1b[2 q";
    c.am = c.xenl = c.bce = c.msgr = true;
    c.colours = colours;
    return c;
}

// Every code page byte as its Unicode glyph, as a UTF-8 terminal shows it.
struct Glyphs {
    char32_t table[256];
    Glyphs() {
        for (int b = 0; b < 256; ++b)
            table[b] = cp437::screen_glyph(static_cast<uint8_t>(b));
    }
};
const Glyphs kGlyphs;

// Writes text into the display at (row, col) in one attribute.
void put_text(DisplayMemory& d, int row, int col, const std::string& text, uint8_t attr) {
    for (std::size_t i = 0; i < text.size(); ++i)
        display_cell(d, row, col + static_cast<int>(i)) = {static_cast<uint8_t>(text[i]), attr};
}

// A blank light grey screen with a clock "12:34:56" in white at row 0,
// columns 71 to 78, and the cursor hidden.
DisplayMemory clock_screen() {
    DisplayMemory d;
    for (Cell& c : d.cells)
        c = {' ', 0x07};
    put_text(d, 0, 71, "12:34:56", 0x0F);
    d.cursor_start = kCursorHiddenBit;
    return d;
}

// The bytes of one draw, taken out of the output.
std::string drawn(TerminalOutput& out, const DisplayMemory& d, bool mono = false) {
    out.draw(d, mono);
    std::string bytes = out.bytes();
    out.bytes().clear();
    return bytes;
}

// An 80 x 25 output for xterm, in UTF-8 unless told.
TerminalOutput xterm_output(int colours = 256, bool utf8 = true) {
    TerminalOutput out(xterm_caps(colours), utf8, kGlyphs.table);
    out.set_size(kScreenRows, kScreenCols);
    return out;
}

TEST(TerminalOutput, FirstDrawClearsInTheBlanksRenditionAndWritesTheRest) {
    TerminalOutput out = xterm_output();
    DisplayMemory d = clock_screen();
    EXPECT_EQ(drawn(out, d),
              "\x1b[?25l"                   // cursor hidden before the drawing
              "\x1b(B\x1b[0;37;40m"         // reset, then the blanks' colours, in one
              "\x1b[H\x1b[2J"               // cleared in them
              "\x1b[72G\x1b[97m12:34:56");  // only the clock left to write
    EXPECT_EQ(drawn(out, d), "") << "nothing changed, nothing sent";

    // The screen's most common blank sets the clearing rendition.
    for (Cell& c : d.cells)
        c.attr = 0x1E;
    d.cursor_start = 6;  // a visible underline cursor at (3, 4)
    d.cursor_row = 3;
    d.cursor_col = 4;
    out.set_size(kScreenRows, kScreenCols);
    EXPECT_EQ(drawn(out, d),
              "\x1b[93;44m\x1b[H\x1b[2J"  // only what differs from white on black
              "\x1b[72G12:34:56"          // the clock in the blanks' rendition
              "\x1b[4;5H\x1b[?12l\x1b[?25h\x1b[3 q");
}

// Each case draws the clock screen, then applies its steps one by one; each
// step's draw must send exactly the bytes given.
struct Step {
    std::function<void(DisplayMemory&)> change;
    std::string bytes;
};
struct UpdateCase {
    const char* what;
    std::vector<Step> steps;
    bool utf8 = true;
};

TEST(TerminalOutput, SendsWhatChangedWithTheCheapestMovesAndRenditions) {
    const auto set = [](int row, int col, char ch, uint8_t attr = 0x0F) {
        return [=](DisplayMemory& d) { display_cell(d, row, col) = {uint8_t(ch), attr}; };
    };
    const UpdateCase cases[] = {
        {"a tick of the clock: a step back and the digit",
         {{set(0, 78, '7'), "\b7"}, {set(0, 78, '8'), "\b8"}}},
        {"two changes in one rendition share it; the move between is a count",
         {{[&](DisplayMemory& d) {
               set(0, 71, '2')(d);
               set(0, 78, '7')(d);
           },
           "\x1b[8D2\x1b[6C7"}}},
        {"cells in between are written again when that is shorter than a move",
         {{[&](DisplayMemory& d) {
               set(0, 71, '2')(d);
               set(0, 74, '0')(d);
           },
           "\x1b[8D22:0"}}},
        {"a blank whose foreground, bold or blink alone changes is not sent",
         {{[](DisplayMemory& d) {
               for (int col = 0; col < kScreenCols; ++col) {
                   display_cell(d, 10, col).attr = 0x0F;
                   display_cell(d, 11, col).attr = 0x87;
               }
           },
           ""}}},
        {"blanks on another background: erased to the line's end, the foreground kept",
         {{[](DisplayMemory& d) {
               for (int col = 40; col < kScreenCols; ++col)
                   display_cell(d, 10, col).attr = 0x17;
           },
           "\x1b[11;41H\x1b[44m\x1b[K"}}},
        {"a run of blanks inside a line: erased by count",
         {{[](DisplayMemory& d) {
               for (int col = 10; col < 30; ++col)
                   display_cell(d, 10, col).attr = 0x17;
           },
           "\x1b[11;11H\x1b[44m\x1b[20X"}}},
        {"the last column leaves the cursor waiting to wrap: the next change is addressed",
         {{set(2, 79, 'X'), "\x1b[3dX"}, {set(2, 70, 'Y'), "\x1b[3;71HY"}}},
        {"a new background alone is sent", {{set(0, 75, '4', 0x1F), "\b\b\b\b\x1b[44m4"}}},
        {"blink goes off through a reset and the colours again",
         {{set(0, 75, '4', 0x8F), "\b\b\b\b\x1b[5m4"},
          {set(0, 75, '4', 0x0F), "\b\x1b(B\x1b[0;97;40m4"}}},
        {"box drawing outside UTF-8 uses the line-drawing set, and leaves it for text",
         {{[](DisplayMemory& d) {
               put_text(d, 3, 0, "\xDA\xC4\xBF", 0x07);
               put_text(d, 3, 3, "A", 0x07);
           },
           "\r\x1b[4d\x1b(0\x1b[37mlqk\x1b(BA"}},
         false},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.what);
        TerminalOutput out = xterm_output(256, c.utf8);
        DisplayMemory d = clock_screen();
        drawn(out, d);
        for (const Step& step : c.steps) {
            step.change(d);
            EXPECT_EQ(drawn(out, d), step.bytes);
        }
    }
}

TEST(TerminalOutput, LooksOfAttributesInColourAndMonochrome) {
    constexpr uint8_t B = Rendition::kBold, K = Rendition::kBlink, R = Rendition::kReverse,
                      U = Rendition::kUnderline;
    const struct {
        uint8_t attr;
        bool mono;
        int colours;
        bool blank;
        Rendition pen;
    } cases[] = {
        {0x1E, false, 256, false, {14, 1, 0}},
        {0x9F, false, 256, false, {15, 1, K}},
        {0x1E, false, 8, false, {6, 1, B}},   // bright is bold with eight colours
        {0x44, false, 256, true, {7, 4, 0}},  // the glyph would not show
        {0x77, false, 256, true, {0, 7, 0}},
        {0x1E, false, 0, false, {-1, -1, B}},  // no colours: shown as monochrome
        {0x07, true, 256, false, {-1, -1, 0}},
        {0x0F, true, 256, false, {-1, -1, B}},
        {0x70, true, 256, false, {-1, -1, R}},
        {0x78, true, 256, false, {-1, -1, R | B}},
        {0x01, true, 256, false, {-1, -1, U}},
        {0x89, true, 256, false, {-1, -1, U | B | K}},
        {0x17, true, 256, false, {-1, -1, 0}},
        {0x00, true, 256, true, {-1, -1, 0}},  // black on black: nothing visible
        {0x88, true, 256, true, {-1, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "attribute 0x" << std::hex << int(c.attr) << (c.mono ? " mono" : "")
                     << std::dec << ", " << c.colours << " colours");
        TerminalCaps caps = xterm_caps(c.colours);
        if (c.colours == 0)
            caps.setaf = caps.setab = nullptr;
        const TerminalOutput out(caps, true, kGlyphs.table);
        const Look look = out.look_of({'A', c.attr}, c.mono);
        EXPECT_EQ(look.glyph, c.blank ? U' ' : U'A');
        EXPECT_EQ(look.pen, c.pen)
            << int(look.pen.fg) << ' ' << int(look.pen.bg) << ' ' << int(look.pen.attrs);
    }
}

TEST(TerminalOutput, MonochromeSendsOnlyTheAttributeThatChanges) {
    TerminalOutput out = xterm_output();
    DisplayMemory d;
    for (Cell& c : d.cells)
        c = {' ', 0x07};
    d.cursor_start = kCursorHiddenBit;
    EXPECT_EQ(drawn(out, d, true), "\x1b[?25l\x1b(B\x1b[0;39;49m\x1b[H\x1b[2J");
    put_text(d, 5, 0, "A", 0x70);
    put_text(d, 5, 1, "B", 0x07);
    put_text(d, 5, 2, "C", 0x01);
    put_text(d, 5, 3, "D", 0x07);
    EXPECT_EQ(drawn(out, d, true), "\x1b[6d\x1b[7mA\x1b[27mB\x1b[4mC\x1b[24mD");
    // Going to colour repaints it all.
    const std::string colour = drawn(out, d, false);
    EXPECT_TRUE(colour.starts_with("\x1b[37;40m\x1b[H\x1b[2J")) << colour;
}

// The menu screen of the shell in the example colours of the manual (blue
// background, yellow entries, the highlight white on red, green labels),
// five entries, the first highlighted: the bytes of a Down are the changed
// cells alone. The second row of the highlight needs two colours in one
// sequence; the blanks before the first entry's number keep the green of the
// labels last drawn, which a blank does not show, or take the colours of the
// text that follows them.
TEST(TerminalOutput, ADownInTheMenuSendsTheChangedCellsWithOneColourChangeEach) {
    DisplayMemory d;
    for (Cell& c : d.cells)
        c = {' ', 0x10};
    const auto entry = [&](int slot, bool selected) {
        const int row = 4 + 2 * slot;
        const uint8_t attr = selected ? 0x4F : 0x1E;
        put_text(d, row, 24, selected ? "=> " : "   ", selected ? 0x4F : 0x10);
        put_text(d, row, 26,
                 " " + std::to_string(slot + 1) + ". Entry " + std::to_string(slot + 1) +
                     std::string(13, ' '),
                 attr);
    };
    put_text(d, 0, 35, "Parvelin", 0x1B);
    put_text(d, 0, 69, " 9:07:03", 0x1A);
    for (int slot = 0; slot < 5; ++slot)
        entry(slot, slot == 0);
    put_text(d, 24, 58, "version 1.1", 0x1A);
    d.cursor_start = kCursorHiddenBit;
    TerminalOutput out = xterm_output();
    drawn(out, d);

    entry(0, false);
    entry(1, true);
    const std::string down = drawn(out, d);
    EXPECT_EQ(down,
              "\x1b[5;25H  \x1b[93m 1. Entry 1\x1b[K"         // blanks first, in the green
              "\x1b[7;25H\x1b[97;41m=> 2. Entry 2\x1b[13X");  // red blanks erased by count
    EXPECT_EQ(down.size(), 61u);
    // Back up: the same cells the other way round.
    entry(1, false);
    entry(0, true);
    EXPECT_EQ(drawn(out, d),
              "\x1b[5;25H=> 1. Entry 1\x1b[13X"
              "\x1b[7;25H\x1b[93;44m   2. Entry 2\x1b[K");
}

// What xterm gets to leave every mode another program may have left on: the
// main screen, mouse reports, focus events, bracketed paste and origin mode
// off, auto margins on, cursor keys and keypad normal.
const std::string kModesReset =
    "\x1b[?1049l\x1b[23;0;0t"
    "\x1b[?9l\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l"
    "\x1b[?1004l\x1b[?2004l\x1b[?6l\x1b[?7h\x1b[?1l\x1b>";

TEST(TerminalOutput, ModesAreResetByTerminfoStringsOrPlainPrivateModes) {
    TerminalOutput out = xterm_output();
    out.reset_modes();
    EXPECT_EQ(out.bytes(), kModesReset);

    // A terminal without those strings (the Linux console has no rmkx and no
    // alternate screen) gets the DEC private modes themselves.
    TerminalCaps bare = xterm_caps();
    bare.rmcup = bare.smam = bare.rmkx = nullptr;
    TerminalOutput plain(bare, true, kGlyphs.table);
    plain.reset_modes();
    EXPECT_EQ(plain.bytes(),
              "\x1b[?1049l"
              "\x1b[?9l\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l"
              "\x1b[?1004l\x1b[?2004l\x1b[?6l\x1b[?7h\x1b[?1l\x1b>");

    // A VT52 takes no ANSI sequence: it gets only what its description names.
    TerminalCaps vt52 = bare;
    vt52.cup = "\x1bY%p1%' '%+%c%p2%' '%+%c";
    vt52.rmkx = "\x1b>";
    TerminalOutput not_ansi(vt52, true, kGlyphs.table);
    not_ansi.reset_modes();
    EXPECT_EQ(not_ansi.bytes(), "\x1b>");
}

TEST(TerminalOutput, AfterForgettingWhatItShowsTheNextDrawSendsEverything) {
    TerminalOutput out = xterm_output();
    DisplayMemory d = clock_screen();
    const std::string first = drawn(out, d);
    EXPECT_EQ(drawn(out, d), "");
    out.forget();
    EXPECT_EQ(drawn(out, d), first) << "as if the terminal were new";
}

TEST(TerminalOutput, ResizeReleaseAndTakeOverRepaintInFull) {
    TerminalOutput out = xterm_output();
    DisplayMemory d = clock_screen();
    drawn(out, d);
    const std::string repaint = "\x1b[H\x1b[2J\x1b[72G\x1b[97m12:34:56";

    out.set_size(kScreenRows, kScreenCols);
    EXPECT_EQ(drawn(out, d), "\x1b[37m" + repaint);

    out.release(24, 0);
    EXPECT_EQ(out.bytes(), "\r\x1b[25d\x1b(B\x1b[m\x1b[39;49m\x1b[?12l\x1b[?25h\x1b[2 q");
    out.bytes().clear();
    out.take_over();
    EXPECT_EQ(drawn(out, d),
              kModesReset +                                   // what a child may leave on
                  "\x1b(B\x1b[m\x1b[39;49m\x1b[4l\x1b[1;25r"  // attributes, insert mode, region
                  "\x1b[?25l\x1b[37;40m" +
                  repaint);

    out.set_size(20, 60);
    out.draw_notice({"Too", "small"});
    EXPECT_EQ(out.bytes(), "\x1b(B\x1b[m\x1b[H\x1b[2JToo small");
    out.bytes().clear();
    out.set_size(kScreenRows, kScreenCols);
    EXPECT_EQ(drawn(out, d), "\x1b[37;40m" + repaint);
}

// The notice of a small terminal: what it says, wrapped between its words
// onto as many lines as the width needs ("80 x 24;" never split, but at its
// blanks where it is wider than the terminal, and a word wider than that
// broken), and as many lines as there are rows.
TEST(TerminalOutput, NoticeLinesWrapBetweenWordsAndKeepToTheTerminal) {
    const std::vector<std::string> words = size_notice(12, 40, 24, true);
    const std::string text = "Make the terminal at least 80 x 24; it is 40 x 12. Esc leaves.";
    struct Case {
        int rows, cols;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {12, 40, {"Make the terminal at least 80 x 24; it", "is 40 x 12. Esc leaves."}},
        {24, 79, {text}},
        {12, 63, {text}},
        {12, 30, {"Make the terminal at least", "80 x 24; it is 40 x 12. Esc", "leaves."}},
        {12, 34, {"Make the terminal at least", "80 x 24; it is 40 x 12. Esc", "leaves."}},
        {12, 35, {"Make the terminal at least 80 x 24;", "it is 40 x 12. Esc leaves."}},
        {12, 12, {"Make the", "terminal at", "least", "80 x 24; it", "is 40 x 12.", "Esc leaves."}},
        {20,
         5,
         {"Make", "the", "termi", "nal", "at", "least", "80 x", "24;", "it is", "40 x", "12.",
          "Esc", "leave", "s."}},
        {3, 12, {"Make the", "terminal at", "least"}},
        {1, 3, {"Mak"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
        EXPECT_EQ(notice_lines(words, c.rows, c.cols), c.lines);
    }
    EXPECT_EQ(notice_lines(size_notice(20, 79, 25, false), 20, 79),
              std::vector<std::string>{"Make the terminal at least 80 x 25; it is 79 x 20."})
        << "a screen without a spare row needs 25 rows, and without leaving no Esc";

    TerminalOutput out = xterm_output();
    out.set_size(12, 40);
    out.draw_notice(words);
    EXPECT_EQ(out.bytes(),
              "\x1b[?25l\x1b(B\x1b[0;39;49m\x1b[H\x1b[2J"
              "Make the terminal at least 80 x 24; it\x1b[2;1His 40 x 12. Esc leaves.");
}

// The line said after a child: in the terminal's own colours on a new line,
// and the next draw knows neither the cursor nor the rendition.
TEST(TerminalOutput, SayPutsALineInTheTerminalsOwnColours) {
    TerminalOutput out = xterm_output();
    DisplayMemory d = clock_screen();
    drawn(out, d);
    out.release(24, 0);
    out.bytes().clear();
    out.say("Program ended.");
    EXPECT_EQ(out.bytes(), "\x1b(B\x1b[m\x1b[39;49m\r\nProgram ended.");
    out.bytes().clear();
    TerminalOutput mono = xterm_output(2);
    mono.say("x");
    EXPECT_EQ(mono.bytes(), "\x1b(B\x1b[m\r\nx") << "no colours to reset";
}

// A terminal lent on a clean screen: after the release, all of it cleared in
// the terminal's own colours, the cursor at its top left; without the clear
// capability, line by line from the bottom.
TEST(TerminalOutput, ClearedAfterTheReleaseInTheTerminalsOwnColours) {
    TerminalOutput out = xterm_output();
    DisplayMemory d = clock_screen();
    drawn(out, d);
    out.release(24, 0);
    out.clear_released();
    EXPECT_EQ(out.bytes(),
              "\r\x1b[25d\x1b(B\x1b[m\x1b[39;49m\x1b[?12l\x1b[?25h\x1b[2 q\x1b[H\x1b[2J");

    TerminalCaps caps = xterm_caps();
    caps.clear = nullptr;
    TerminalOutput plain(caps, true, kGlyphs.table);
    plain.set_size(3, 80);
    plain.clear_released();
    EXPECT_EQ(plain.bytes(), "\x1b[3;1H\x1b[K\x1b[2;1H\x1b[K\x1b[1;1H\x1b[K");
}

// ---------------------------------------------------------------------------
// A model terminal: the part of xterm the output uses, strict about what it
// must not be asked (a relative move while waiting to wrap, a scroll).

struct ModelCell {
    char32_t ch = U' ';
    bool acs = false;
    int fg = -1;  // ANSI colour numbers, -1 the terminal's own
    int bg = -1;
    uint8_t attrs = 0;
};

class ModelTerminal {
  public:
    // A terminal of the size, 80 x 25 unless told.
    explicit ModelTerminal(bool bce, int rows = kScreenRows, int cols = kScreenCols)
        : bce_(bce), rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows * cols)) {}

    // Takes in output bytes; a fault is recorded in errors.
    void feed(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1b) {
                i = escape(bytes, i + 1);
            } else if (b == '\b') {
                relative();
                col_ = std::max(col_ - 1, 0);
                ++i;
            } else if (b == '\r') {
                relative();
                col_ = 0;
                ++i;
            } else if (b < 0x20) {
                errors.push_back("control byte " + std::to_string(b));
                ++i;
            } else {
                char32_t c = b;
                int len = 1;
                if (b >= 0xF0)
                    c = b & 0x07, len = 4;
                else if (b >= 0xE0)
                    c = b & 0x0F, len = 3;
                else if (b >= 0xC0)
                    c = b & 0x1F, len = 2;
                for (int k = 1; k < len && i + k < bytes.size(); ++k)
                    c = c << 6 | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
                print(c);
                i += len;
            }
        }
    }

    const ModelCell& cell(int i) const { return cells_[i]; }
    const ModelCell& cell_at(int row, int col) const { return cells_[row * cols_ + col]; }
    int row() const { return row_; }
    int col() const { return col_; }
    bool waiting_to_wrap() const { return wrap_; }
    bool cursor_visible() const { return visible_; }
    int cursor_style() const { return style_; }
    std::vector<std::string> errors;

  private:
    // A move from where the cursor is: wrong while it waits to wrap.
    void relative() {
        if (wrap_)
            errors.push_back("relative move while waiting to wrap");
        wrap_ = false;
    }

    void print(char32_t c) {
        if (wrap_)
            errors.push_back("write past the last column");
        ModelCell& cell = cells_[row_ * cols_ + col_];
        cell = pen_;
        cell.ch = c;
        cell.acs = acs_;
        if (col_ == cols_ - 1)
            wrap_ = true;
        else
            ++col_;
    }

    void erase(int from, int to) {
        for (int i = from; i < to; ++i) {
            cells_[i] = ModelCell{};
            if (bce_)
                cells_[i].fg = pen_.fg, cells_[i].bg = pen_.bg;
        }
    }

    // Handles the sequence after ESC at i; returns the index after it.
    std::size_t escape(const std::string& s, std::size_t i) {
        if (i >= s.size())
            return i;
        if (s[i] == '(') {
            acs_ = i + 1 < s.size() && s[i + 1] == '0';
            return i + 2;
        }
        if (s[i] == '>')
            return i + 1;
        if (s[i] != '[') {
            errors.push_back("unknown escape");
            return i + 1;
        }
        ++i;
        std::string params;
        while (i < s.size() &&
               ((s[i] >= '0' && s[i] <= '9') || s[i] == ';' || s[i] == '?' || s[i] == ' '))
            params += s[i++];
        if (i >= s.size())
            return i;
        csi(params, s[i]);
        return i + 1;
    }

    void csi(const std::string& params, char final) {
        if (!params.empty() && params[0] == '?') {
            if (params == "?25")
                visible_ = final == 'h';
            return;  // ?12, ?7, ?1: no effect on the cells
        }
        if (!params.empty() && params.back() == ' ') {
            style_ = params.size() > 1 ? std::stoi(params) : 0;  // DECSCUSR
            return;
        }
        std::vector<int> p;
        std::size_t start = 0;
        for (std::size_t k = 0; k <= params.size(); ++k)
            if (k == params.size() || params[k] == ';') {
                p.push_back(k > start ? std::stoi(params.substr(start, k - start)) : 0);
                start = k + 1;
            }
        const int n = std::max(p[0], 1);
        switch (final) {
            case 'H':
                wrap_ = false;
                row_ = n - 1;
                col_ = (p.size() > 1 ? std::max(p[1], 1) : 1) - 1;
                break;
            case 'G':
                relative();
                col_ = n - 1;
                break;
            case 'd':
                relative();
                row_ = n - 1;
                break;
            case 'A':
                relative();
                row_ = std::max(row_ - n, 0);
                break;
            case 'B':
                relative();
                row_ = std::min(row_ + n, rows_ - 1);
                break;
            case 'C':
                relative();
                col_ = std::min(col_ + n, cols_ - 1);
                break;
            case 'D':
                relative();
                col_ = std::max(col_ - n, 0);
                break;
            case 'X':
                erase(row_ * cols_ + col_, row_ * cols_ + std::min(col_ + n, cols_));
                break;
            case 'K':
                erase(row_ * cols_ + col_, (row_ + 1) * cols_);
                break;
            case 'J':
                erase(0, rows_ * cols_);
                break;
            case 'r':
                wrap_ = false;
                row_ = col_ = 0;
                break;
            case 'l':
            case 'h':
                break;  // insert mode off
            case 'm':
                for (const int v : p)
                    sgr(v);
                break;
            default:
                errors.push_back(std::string("unknown CSI ") + final);
        }
    }

    void sgr(int v) {
        if (v == 0) {
            const ModelCell normal;
            pen_ = normal;
        } else if (v == 1) {
            pen_.attrs |= Rendition::kBold;
        } else if (v == 4) {
            pen_.attrs |= Rendition::kUnderline;
        } else if (v == 5) {
            pen_.attrs |= Rendition::kBlink;
        } else if (v == 7) {
            pen_.attrs |= Rendition::kReverse;
        } else if (v == 24) {
            pen_.attrs &= ~Rendition::kUnderline;
        } else if (v == 27) {
            pen_.attrs &= ~Rendition::kReverse;
        } else if (v >= 30 && v <= 37) {
            pen_.fg = v - 30;
        } else if (v >= 90 && v <= 97) {
            pen_.fg = v - 90 + 8;
        } else if (v == 39) {
            pen_.fg = -1;
        } else if (v >= 40 && v <= 47) {
            pen_.bg = v - 40;
        } else if (v == 49) {
            pen_.bg = -1;
        } else {
            errors.push_back("unknown SGR " + std::to_string(v));
        }
    }

    bool bce_;
    int rows_;
    int cols_;
    std::vector<ModelCell> cells_;
    ModelCell pen_{};
    bool acs_ = false;
    int row_ = 0;
    int col_ = 0;
    bool wrap_ = false;
    bool visible_ = true;
    int style_ = 0;
};

// A PC colour number as the model's ANSI number.
int ansi(int pc) {
    constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return pc < 0 ? -1 : kAnsi[pc & 7] + (pc & 8);
}

// Why the model's cell does not look like the wanted one, or "" when it does.
std::string mismatch(const ModelCell& got, const Look& want) {
    const bool want_acs = (want.pen.attrs & Rendition::kAltCharset) != 0;
    if (got.ch != want.glyph || got.acs != want_acs)
        return "glyph";
    const uint8_t attrs = want.pen.attrs & ~Rendition::kAltCharset;
    if (want.glyph == U' ' && !want_acs) {
        const uint8_t seen = Rendition::kReverse | Rendition::kUnderline;
        if (got.bg != ansi(want.pen.bg))
            return "blank's background";
        if ((got.attrs & seen) != (attrs & seen) ||
            ((attrs & seen) && (got.fg != ansi(want.pen.fg) || got.attrs != attrs)))
            return "blank's reverse or underline";
        return "";
    }
    if (got.fg != ansi(want.pen.fg) || got.bg != ansi(want.pen.bg))
        return "colours";
    if (got.attrs != attrs)
        return "attributes";
    return "";
}

struct ModelCase {
    const char* what;
    int colours;
    bool bce;
    bool utf8;
    bool mono;
};

TEST(TerminalOutput, ModelTerminalShowsTheDisplayAfterRandomUpdates) {
    const ModelCase cases[] = {
        {"16 colours, UTF-8", 256, true, true, false},
        {"8 colours, bright as bold", 8, true, true, false},
        {"no background colour erase", 256, false, true, false},
        {"line-drawing set outside UTF-8", 256, true, false, false},
        {"monochrome", 256, true, true, true},
    };
    // Characters and attributes to draw with: blanks, text, boxes, blocks.
    const uint8_t chars[] = {' ', ' ', 0, 'a', 'Z', '7', 0xB3, 0xC4, 0xDA, 0xDB, 0xB0, 0x82, 0x01};
    const uint8_t attrs[] = {0x07, 0x0F, 0x17, 0x1E, 0x70, 0x01, 0x8F, 0x00, 0x44, 0x4F, 0x78};
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.what);
        TerminalCaps caps = xterm_caps(c.colours);
        caps.bce = c.bce;
        TerminalOutput out(caps, c.utf8, kGlyphs.table);
        out.set_size(kScreenRows, kScreenCols);
        ModelTerminal term(c.bce);
        std::mt19937 random(7);
        const auto pick = [&](int n) {
            return static_cast<int>(random() % static_cast<unsigned>(n));
        };
        DisplayMemory d;
        for (Cell& cell : d.cells)
            cell = {' ', 0x07};
        for (int round = 0; round < 400; ++round) {
            // A rectangle, a line of text, or a few single cells change.
            const int kind = pick(3);
            const uint8_t attr = attrs[pick(sizeof attrs)];
            if (kind == 0) {
                const int top = pick(kScreenRows), left = pick(kScreenCols);
                const int bottom = std::min(top + pick(8), kScreenRows - 1);
                const int right = std::min(left + pick(40), kScreenCols - 1);
                const uint8_t ch = chars[pick(sizeof chars)];
                for (int r = top; r <= bottom; ++r)
                    for (int col = left; col <= right; ++col)
                        display_cell(d, r, col) = {ch, attr};
            } else if (kind == 1) {
                const int r = pick(kScreenRows), col = pick(kScreenCols);
                for (int k = col; k < std::min(col + pick(20), kScreenCols); ++k)
                    display_cell(d, r, k) = {chars[pick(sizeof chars)], attr};
            } else {
                for (int k = pick(4); k >= 0; --k)
                    display_cell(d, pick(kScreenRows), pick(kScreenCols)) = {
                        chars[pick(sizeof chars)], attrs[pick(sizeof attrs)]};
            }
            d.cursor_start = pick(3) == 0 ? kCursorHiddenBit : pick(2) ? 0 : 6;
            d.cursor_end = 7;
            d.cursor_row = static_cast<uint8_t>(pick(kScreenRows));
            d.cursor_col = static_cast<uint8_t>(pick(kScreenCols));
            if (pick(40) == 0)
                out.set_size(kScreenRows, kScreenCols);
            if (pick(60) == 0)
                out.forget();

            term.feed(drawn(out, d, c.mono));
            ASSERT_EQ(term.errors, std::vector<std::string>{}) << "round " << round;
            for (int i = 0; i < kScreenCells; ++i) {
                const std::string why = mismatch(term.cell(i), out.look_of(d.cells[i], c.mono));
                ASSERT_EQ(why, "")
                    << "round " << round << ", cell " << i / kScreenCols << ',' << i % kScreenCols;
            }
            const bool hidden = d.cursor_start & kCursorHiddenBit;
            ASSERT_EQ(term.cursor_visible(), !hidden) << "round " << round;
            if (!hidden) {
                ASSERT_FALSE(term.waiting_to_wrap()) << "round " << round;
                ASSERT_EQ(term.row(), d.cursor_row) << "round " << round;
                ASSERT_EQ(term.col(), d.cursor_col) << "round " << round;
                ASSERT_EQ(term.cursor_style(), d.cursor_start == 0 ? 1 : 3) << "round " << round;
            }
            ASSERT_EQ(drawn(out, d, c.mono), "") << "round " << round << ": sent again";
        }
    }
}

// Set in a larger terminal, or one row short: the display's cells at their
// place (the rows below a row left out one row up), the cells around it
// never written when it is set in (blank in the terminal's own colours, also
// after a repaint in a colour the display's blanks have, and also where an
// offset is 0), the row left out never shown, and the cursor at its place;
// the place may move.
TEST(TerminalOutput, ModelTerminalShowsTheDisplayAtItsPlace) {
    struct Case {
        int rows, cols;
        ScreenPlace place;
    };
    const Case cases[] = {
        {31, 100, {.top = 3, .left = 10, .set_in = true}},
        {31, 100, {.top = 0, .left = 20, .set_in = true}},
        {31, 100, {.top = 6, .left = 0, .set_in = true}},
        {26, 81, {.top = 0, .left = 0, .set_in = true}},
        {24, 80, {.left_out_row = 24}},
        {24, 80, {.left_out_row = 0}},
        {24, 100, {.top = 0, .left = 10, .set_in = true, .left_out_row = 1}},
        {30, 80, {.top = 3, .left = 0, .set_in = true, .left_out_row = 20}},
    };
    std::mt19937 random(11);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    DisplayMemory d;
    for (Cell& cell : d.cells)
        cell = {' ', 0x17};
    const uint8_t chars[] = {' ', ' ', 'a', 0xC4, 0xDB};
    const uint8_t attrs[] = {0x17, 0x1E, 0x4F, 0x07, 0x70};
    TerminalOutput out(xterm_caps(), true, kGlyphs.table);
    for (const Case& c : cases) {
        const ScreenPlace& place = c.place;
        const int left_out = place.left_out_row.value_or(-1);
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows) + " at " +
                     std::to_string(place.top) + "," + std::to_string(place.left) +
                     ", row left out " + std::to_string(left_out));
        // The display row a terminal row shows, and the terminal row of the
        // cursor on a display row (a row left out: the one above, or below
        // when it is row 0).
        const auto display_row = [&](int row) {
            const int r = row - place.top;
            return left_out >= 0 && r >= left_out ? r + 1 : r;
        };
        const auto cursor_row = [&](int r) {
            return place.top + (left_out >= 0 && r >= left_out && r > 0 ? r - 1 : r);
        };
        // A terminal of its own, of which the output knows nothing.
        ModelTerminal term(true, c.rows, c.cols);
        out.forget();
        out.set_size(c.rows, c.cols);
        out.set_place(place);
        for (int round = 0; round < 150; ++round) {
            const int r = pick(kScreenRows), col = pick(kScreenCols);
            const uint8_t attr = attrs[pick(sizeof attrs)];
            for (int k = col; k < std::min(col + pick(30), kScreenCols); ++k)
                display_cell(d, r, k) = {chars[pick(sizeof chars)], attr};
            d.cursor_start = pick(3) == 0 ? kCursorHiddenBit : 6;
            d.cursor_end = 7;
            d.cursor_row = static_cast<uint8_t>(pick(kScreenRows));
            d.cursor_col = static_cast<uint8_t>(pick(kScreenCols));
            if (pick(30) == 0)
                out.forget();
            term.feed(drawn(out, d));
            ASSERT_EQ(term.errors, std::vector<std::string>{}) << "round " << round;
            for (int row = 0; row < c.rows; ++row) {
                for (int tc = 0; tc < c.cols; ++tc) {
                    const int dr = display_row(row), dc = tc - place.left;
                    const bool inside =
                        row >= place.top && dr < kScreenRows && dc >= 0 && dc < kScreenCols;
                    const ModelCell& got = term.cell_at(row, tc);
                    if (inside) {
                        ASSERT_EQ(mismatch(got, out.look_of(display_cell(d, dr, dc), false)), "")
                            << "round " << round << ", cell " << dr << ',' << dc;
                    } else {
                        ASSERT_TRUE(got.ch == U' ' && got.bg == -1 && got.fg == -1)
                            << "round " << round << ", margin cell " << row << ',' << tc;
                    }
                }
            }
            if (!(d.cursor_start & kCursorHiddenBit)) {
                ASSERT_EQ(term.row(), cursor_row(d.cursor_row)) << "round " << round;
                ASSERT_EQ(term.col(), d.cursor_col + place.left) << "round " << round;
            }
        }
    }
}

}  // namespace
