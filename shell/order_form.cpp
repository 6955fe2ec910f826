// The order form F10 prints: a fixed page of text sent byte by byte to the
// printer, line feeds as carriage return and line feed, the title in bold
// by overstriking.
#include "shell/order_form.h"

namespace {

constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kBackspace = 0x08;
constexpr int kTitleStrikes = 3;

}  // namespace

const char* const order_form[64] = {
    // The form starts on a fresh page; the title is struck three times.
    " \f",
    " \n",
    "                                  Order Form\n",
    " \n",
    // The buyer's fill-in block.
    "         \n",
    "         Name:     ______________________________________________________\n",
    "         \n",
    "         Company:  ______________________________________________________\n",
    "         \n",
    "         Address:  ______________________________________________________\n",
    "         \n",
    "                   ______________________________________________________\n",
    "         \n",
    "         City:     ______________________  State:  ____  ZIP: ___________\n",
    "         \n",
    "         Phone:    ______________________________________________________\n",
    // The offer, with the amount column at columns 59 to 72.
    "         \n",
    "         \n",
    "         Parvelin, single-user copy ......... $39.95       $_____________\n",
    "         Second copy for the same owner's home or laptop PC: $15.00\n",
    "         (one second copy for each single-user copy ordered)\n",
    "         \n",
    "         Network edition, up to 5 stations ........ $149.00\n",
    "         Network edition, up to 15 stations ....... $299.00\n",
    "         Network edition, any number of stations .. $499.00\n",
    "         \n",
    "         Please circle the diskette size:     5.25 inch     3.5 inch\n",
    "         \n",
    "         Orders from outside the U.S.: add $10.00           _____________\n",
    "         \n",
    "                                                Subtotal:  $_____________\n",
    "         \n",
    "         Ohio residents please add 6% sales tax             -------------\n",
    "         ($2.40 on a single-user copy, $0.90 on a second copy)\n",
    "                                                   Total:  $_____________\n",
    "         \n",
    // Where to send the order.
    "         Send to:\n",
    "         \n",
    "              Orbanet\n",
    "              2216 Wexley Road, Suite 4\n",
    "              Halverton, OH 45999\n",
    // The licence agreement and the signature line.
    "         \n",
    "                                 LICENSE AGREEMENT\n",
    "         \n",
    "         The licensee MAY:\n",
    "         \n",
    "              1. Use Parvelin on one computer at a time.\n",
    "              2. Make copies of the diskettes for backup only,\n",
    "                  each copy carrying this license agreement.\n",
    "         \n",
    "         The licensee MAY NOT:\n",
    "         \n",
    "              1. Give, lend, rent or sell copies of Parvelin to\n",
    "                  others, or place it on a bulletin board system.\n",
    "              2. Change, translate or take the program apart.\n",
    "         \n",
    "         \n",
    "         Signature:  ____________________________________________________\n",
    "         \n",
    "         Orders can be filled only when the licensee agrees to the\n",
    "         license agreement above by signing on the line provided.\n",
    // Two form feeds end the page; the empty text ends the table.
    "\f",
    "\f",
    "",
};

void print_order_form(ShellState& s) {
    printer_put_text(s, order_form[0]);
    printer_put_text(s, order_form[1]);
    printer_put_overstruck(s, order_form[2], kTitleStrikes);
    for (int i = 3; i < 64 && order_form[i][0] != '\0'; ++i)
        printer_put_text(s, order_form[i]);
    // The host printer hands the bytes on as one job.
    s.machine->printer->end_job();
}

void printer_put_char(ShellState& s, uint8_t c) {
    Printer& p = *s.machine->printer;
    if (c == kLineFeed)
        p.put_byte(kCarriageReturn);
    p.put_byte(c);
}

void printer_put_text(ShellState& s, const char* text) {
    for (; *text != '\0'; ++text)
        printer_put_char(s, static_cast<uint8_t>(*text));
}

void printer_put_overstruck(ShellState& s, const char* text, int strikes) {
    // The terminating zero goes out too, once, like any other unprintable byte.
    for (;; ++text) {
        uint8_t c = static_cast<uint8_t>(*text);
        if (c >= 0x20 && c <= 0x7E) {
            for (int i = 1; i < strikes; ++i) {
                printer_put_char(s, c);
                printer_put_char(s, kBackspace);
            }
        }
        printer_put_char(s, c);
        if (c == 0)
            break;
    }
}
