// The search for the menu list file to read: the file named for the run, or
// the user's own file, or while the user has none a system-wide menu. It
// sits behind an interface so that tests can put a fake in its place.
#pragma once

#include <string>

class MenuListSearch {
  public:
    virtual ~MenuListSearch() = default;
    // The file to read now; the answer changes when the user's own file
    // comes into being (the first save over a system-wide menu makes it).
    virtual std::string file_to_read() = 0;
};
