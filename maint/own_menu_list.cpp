// The refusal to write the user's own menu list file under own_menu = false.
#include "maint/own_menu_list.h"

#include "platform/base/quoted_text.h"

// Only a run that writes the list, without a file named for it, can be refused. With own_menu =
// false, a plain editor start returns true, while the same start with a named file returns false.
bool own_menu_list_refused(const MenuListPlaces& places, const KestravoOptions& options,
                           const Settings& settings, std::FILE* err) {
    const bool writes =
        options.text_command == TextCommand::None || options.text_command == TextCommand::Import;
    // Any one of these lets the run go on, and nothing is printed.
    if (!writes || settings.allow.own_menu || !places.named.empty())
        return false;
    std::fprintf(err,
                 "kestravo: the settings turn the user's own menu list off (own_menu = false): %s "
                 "is not changed\n",
                 shown_text(places.own).c_str());
    return true;
}
