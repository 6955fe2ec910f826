// The fixed system folder of the build under test (VANTRELO_SYSTEM_DIR),
// made one test's own. The programs read its settings.toml whatever the
// environment says, and tests run in parallel: so a test that puts files
// there gets a private mount namespace (as unshare -m makes) in which a
// fresh temporary folder is bound over the build's folder. The programs it
// starts see that folder; every other test, and the machine, see the
// build's, which stays empty.
#pragma once

#include <string>

namespace e2e {

// The build's fixed folder, as the programs under test read it.
inline const std::string kSystemFolder = VANTRELO_SYSTEM_DIR;

class OwnSystemFolder {
  public:
    OwnSystemFolder();
    // Takes the bind mount away and removes the temporary folder.
    ~OwnSystemFolder();
    OwnSystemFolder(const OwnSystemFolder&) = delete;
    OwnSystemFolder& operator=(const OwnSystemFolder&) = delete;

    // Empty when the folder is this test's; else why it cannot be (no root,
    // no fixed folder in the build), for GTEST_SKIP.
    const std::string& why_not() const { return why_not_; }
    // A file in the folder, as the programs see it and as the test writes it.
    std::string at(const std::string& name) const { return kSystemFolder + "/" + name; }

  private:
    std::string temporary_;
    std::string why_not_;
};

}  // namespace e2e
