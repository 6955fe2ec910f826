// Wires the host implementations of the platform into the running
// program's Machine.
#include "platform/host_machine.h"

#include "platform/base/environment.h"
#include "platform/base/host_clock.h"
#include "platform/base/termination.h"
#include "platform/dos/host_dos.h"
#include "platform/files/host_file_store.h"
#include "platform/files/host_paths.h"
#include "platform/host_printer.h"
#include "platform/process/host_process.h"
#include "platform/terminal/escape_wait.h"
#include "platform/terminal/terminal.h"

namespace {

// The menu list's paths and their search, from the option and env.
void find_menu_list(Machine& machine, const Environment& env,
                    const std::optional<std::string>& menu_list, bool own_menu_list) {
    MenuListPlaces places = host_paths_menu_list_places(env, menu_list, own_menu_list);
    machine.menu_list_system = host_paths_system_menu_lists(env);
    machine.menu_list_save_path = places.own;
    machine.menu_list_named = places.named;
    static HostMenuListSearch search(std::move(places));
    machine.menu_list_search = &search;
    machine.menu_list_path = search.file_to_read();
}

}  // namespace

FileStore& host_file_store() {
    static HostFileStore files(host_paths_config_home(environment_of_process()));
    return files;
}

Machine& host_machine(const std::optional<std::string>& menu_list, bool own_menu_list,
                      std::optional<int> escape_wait_ms) {
    static Machine machine;
    static bool built = false;
    if (built)
        return machine;
    built = true;

    install_termination_handlers();
    Environment env = environment_of_process();
    machine.display.video_mode = Terminal::detect_monochrome() ? kMonoVideoMode : kColourVideoMode;
    if (machine.display.video_mode == kMonoVideoMode) {
        // A monochrome adapter's cursor sits on scan lines 11 and 12.
        machine.display.cursor_start = 11;
        machine.display.cursor_end = 12;
    }

    static HostClock clock;
    // The settings' wait, else $ESCDELAY or the session's default.
    static Terminal terminal(machine.display, clock, escape_wait_ns(escape_wait_ms, env));
    static HostDos dos(&terminal);
    static HostProcess process;
    find_menu_list(machine, env, menu_list, own_menu_list);
    machine.kestravo_path = host_paths_sibling_program("kestravo");
    // Printouts never go into a system folder: PRN lies beside the user's own file.
    static HostPrinter printer(env, host_paths_printer_file(machine.menu_list_save_path));

    machine.console = &terminal;
    machine.clock = &clock;
    machine.dos = &dos;
    machine.printer = &printer;
    machine.files = &host_file_store();
    machine.process = &process;
    return machine;
}

Machine& host_files_machine(const std::optional<std::string>& menu_list, bool own_menu_list) {
    static Machine machine;
    static HostProcess process;
    // The drives, to look paths up; no child is started, no terminal lent.
    static HostDos dos(nullptr);
    find_menu_list(machine, environment_of_process(), menu_list, own_menu_list);
    machine.files = &host_file_store();
    machine.process = &process;
    machine.dos = &dos;
    return machine;
}
