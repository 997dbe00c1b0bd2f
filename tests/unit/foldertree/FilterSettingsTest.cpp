// The stored text of simple filter settings, read and written again as a
// folder move does it.
#include "../../../src/classes/ZFolderTree.h"

#include <gtest/gtest.h>

#include <string>

TEST(FilterSettingsText, ReadAndWrittenAgain)
{
   struct Case
   {
      std::string text;
      bool ok;
      long action;
      std::string argument;
      std::string written;   // what Write() gives back after a good read
   };
   const Case cases[] =
   {
      { "2 -1 0 1 \"cheap\" 0 1 0 6 \"1000\" -1 2 \"Junk\"", true, 2, "Junk",
        "2 -1 0 1 \"cheap\" 0 1 0 6 \"1000\" -1 2 \"Junk\"" },
      // a header name follows the header line target; any negation is 1
      { "1 1 7 4 \"a \\\"q\\\"\" 8 \"X-List\" 1 \"To\\\"Me\"", true, 1, "To\"Me",
        "1 1 1 4 \"a \\\"q\\\"\" 8 \"X-List\" 1 \"To\\\"Me\"" },
      // the count is what was read, a test that fails ends the tests
      { "3 -1 0 1 \"x\" 0 2 \"L\"", false, -1, "", "" },
      { "2 -1 0 1 \"chp\" 02 -1 0 1-  01 \"1&" + std::string(1, '\0') + "&\"", true, 1,
        "1&" + std::string(1, '\0') + "&",
        "1 -1 0 1 \"chp\" 2 1 \"1&" + std::string(1, '\0') + "&\"" },
      // numbers too large for the stored ints come back as -1
      { "1 -1 0 99999999999 \"x\" 0 2 \"L\"", true, 2, "L",
        "1 -1 0 -1 \"x\" 0 2 \"L\"" },
      { "0 2 \"L\"", false, -1, "", "" },
      { "1 -1 0 1 \"x\" 0 2 \"L", false, -1, "", "" },
      { "1 -1 0 1 \"x\" zero 2 \"L\"", false, -1, "", "" },
      { "", false, -1, "", "" },
   };

   for ( const Case& c : cases )
   {
      const wxString text(c.text.data(), wxConvISO8859_1, c.text.size());
      SCOPED_TRACE(text);
      FilterSettingsText s;
      ASSERT_EQ(s.Read(text), c.ok);
      if ( !c.ok )
         continue;
      EXPECT_EQ(s.action, c.action);
      EXPECT_EQ(s.argument, wxString(c.argument.data(), wxConvISO8859_1, c.argument.size()));
      const wxString written = s.Write();
      EXPECT_EQ(written, wxString(c.written.data(), wxConvISO8859_1, c.written.size()));

      FilterSettingsText again;
      EXPECT_TRUE(again.Read(written));
      EXPECT_EQ(again.Write(), written);
   }
}
