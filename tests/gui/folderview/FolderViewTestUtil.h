// What the folder view tests share: one home for all sessions of the test
// program, since the mail library takes the home it sees first for the rest
// of the process and finds local mailboxes relative to it.
#ifndef ZMTEST_FOLDERVIEWTESTUTIL_H
#define ZMTEST_FOLDERVIEWTESTUTIL_H

#include "TestSupport.h"

#include <filesystem>
#include <string>

namespace zmtest
{

inline std::string SharedHome()
{
   static ScratchDir s_home("fview-home");
   return s_home.Path();
}

/// The directory (made on first use) below the shared home.
inline std::string SharedHomeDir(const std::string& sub)
{
   const std::string dir = SharedHome() + "/" + sub;
   std::filesystem::create_directories(dir);
   return dir;
}

} // namespace zmtest

#endif // ZMTEST_FOLDERVIEWTESTUTIL_H
