// A run whose autosave directory cannot be made: autosave says so once and is
// off for the rest of the run (a program of its own, as that lasts).
#include "../drafts/DraftsTestUtil.h"

using namespace zmtest;

namespace
{

class AutoSaveNoDirTest : public DraftsSuite
{
protected:
   static size_t Occurrences(const wxString& all, const wxString& text)
   {
      size_t n = 0;
      for ( size_t pos = all.find(text); pos != wxString::npos; pos = all.find(text, pos + 1) )
         n++;
      return n;
   }
};

TEST_F(AutoSaveNoDirTest, ReportsOnceThenStaysQuiet)
{
   // a file where the directory should be: no mode lets it be made
   std::string dir = AutoSaveDir();
   dir.pop_back();
   ASSERT_TRUE(fixture::WriteFileMode(dir, "in the way", 0600));

   wxComposeView *cv = WrittenComposer("Text.\n");
   ASSERT_TRUE(cv);
   EXPECT_FALSE(cv->AutoSave());
   EXPECT_TRUE(cv->GetAutoSaveFileName().empty());

   Type(cv, "More text.\n");
   wxComposeView *other = WrittenComposer("Other.\n");
   ASSERT_TRUE(other);
   EXPECT_EQ(ComposeView_SaveAll(), 2);

   const wxString all = Session().AllLogged();
   EXPECT_EQ(Occurrences(all, "Failed to create the directory '" + wxString(AutoSaveDir()) +
                              "' for the temporary composer files"), 1u) << all;
   EXPECT_EQ(Occurrences(all, "Composer messages won't be saved automatically for the "
                              "duration of this session."), 1u) << all;
   EXPECT_EQ(ReadWhole(dir), "in the way");
   std::filesystem::remove(dir);
}

} // anonymous namespace
