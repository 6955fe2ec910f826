// Building menu list files and temporary homes for the end-to-end tests.
#include "tests/e2e/menu_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace e2e {

namespace {

void word(std::vector<uint8_t>& b, int w) {
    b.push_back(static_cast<uint8_t>(w & 0xFF));
    b.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
}

// A text field: blank-padded to its width, then a NUL.
void field(std::vector<uint8_t>& b, const std::string& text, size_t width) {
    std::string t = text.substr(0, width);
    t.resize(width, ' ');
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0);
}

}  // namespace

std::vector<uint8_t> menu_file_bytes(const std::array<int, 7>& colours,
                                     const std::vector<FixturePage>& pages) {
    std::vector<uint8_t> b;
    for (int c : colours)
        word(b, c);
    word(b, static_cast<int>(pages.size()));
    for (const FixturePage& page : pages) {
        word(b, static_cast<int>(page.size()));
        for (const FixtureEntry& e : page) {
            b.push_back(static_cast<uint8_t>(e.start_from));
            field(b, e.name, 20);
            field(b, e.program_path, 80);
            field(b, e.data_directory, 80);
            field(b, e.command_tail, 80);
        }
    }
    return b;
}

TempHome::TempHome() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vantrelo-e2e-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempHome::~TempHome() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempHome::write_menu(const std::vector<uint8_t>& bytes) const {
    std::ofstream out(menu_list(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

PtyOptions TempHome::options_for(const std::string& program) const {
    PtyOptions o;
    o.argv = {program};
    o.env = {{"HOME", path_},
             {"VANTRELO_MENULIST", menu_list()},
             {"LANG", "C.UTF-8"},
             {"LC_ALL", "C.UTF-8"}};
    o.unset = {"NO_COLOR"};
    o.cwd = path_;
    return o;
}

std::vector<uint8_t> TempHome::read_menu() const {
    std::ifstream in(menu_list(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace e2e
