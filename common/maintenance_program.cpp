// Starting the maintenance program on the shell's menu list.
#include "common/maintenance_program.h"

#include "platform/dos/command_tail.h"

std::vector<std::string> maintenance_program_arguments(const Machine& machine) {
    std::vector<std::string> args = {machine.kestravo_path};
    if (!machine.menu_list_named.empty()) {
        args.push_back("--menu-list");
        // The command line is split again at blanks: a path with blanks is quoted.
        args.push_back(command_tail_quote(machine.menu_list_named));
    }
    return args;
}

int maintenance_program_run(Machine& machine) {
    int result = machine.dos->run_child(machine.kestravo_path.c_str(),
                                        maintenance_program_arguments(machine));
    find_menu_list_again(machine);
    return result;
}

void find_menu_list_again(Machine& machine) {
    if (machine.menu_list_search != nullptr)
        machine.menu_list_path = machine.menu_list_search->file_to_read();
}
