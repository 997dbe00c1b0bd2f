// The three neighbours the new-mail road calls: the filters' seam, the sound
// layer and the script hooks.
#include "NewMailTestUtil.h"

#include "PythonHook.h"
#include "Sound.h"

using namespace nmtest;

// ----------------------------------------------------------------------------
// filter rules
// ----------------------------------------------------------------------------

TEST(FilterSeam, NoFiltersModuleMeansNoRules)
{
   ZFolder_obj folder(ZFolder::CreateTemp("Loose", ZF_FILE));
   ASSERT_TRUE(folder);
   EXPECT_EQ(GetFilterForFolder(folder.Get()), nullptr);
   InvalidateFilterForFolder(folder.Get());   // nothing to forget, nothing breaks
}

TEST_F(NewMailTest, FilterSeamForwardsToTheInstalledModule)
{
   TestRule *rule = m_filters.RuleFor("INBOX");

   FilterRule *got = GetFilterForFolder(Inbox());
   EXPECT_EQ(got, rule);
   ASSERT_EQ(m_filters.asked.size(), 1u);
   EXPECT_EQ(m_filters.asked[0], Inbox());
   SafeDecRef(got);

   ZFolder_obj other(ZFolder::Get("Collected"));
   EXPECT_EQ(GetFilterForFolder(other.Get()), nullptr);

   // a change of the folder's filter list drops its compiled rule
   wxArrayString names;
   names.push_back("spam");
   Inbox()->SetFilters(names);
   ASSERT_EQ(m_filters.invalidated.size(), 1u);
   EXPECT_EQ(m_filters.invalidated[0], Inbox());

   // installing another module hands back this one
   TestFilters *mine = &m_filters;
   FilterProvider *old = FilterProvider_Set(nullptr);
   EXPECT_EQ(old, mine);
   EXPECT_EQ(GetFilterForFolder(Inbox()), nullptr);
   FilterProvider_Set(old);
}

// ----------------------------------------------------------------------------
// sounds
// ----------------------------------------------------------------------------

TEST(Sound, SeamReceivesTheRequestAndAnswers)
{
   ZSoundPlayer before = ZSound_SetPlayer(nullptr);
   {
      SoundRecorder recorder;
      EXPECT_TRUE(ZPlaySound("MailBeep", true));
      SoundRecorder::Result() = false;
      EXPECT_FALSE(ZPlaySound("/some/where/ding.wav", false));

      const auto& r = SoundRecorder::Requests();
      ASSERT_EQ(r.size(), 2u);
      EXPECT_EQ(r[0].what, "MailBeep");
      EXPECT_TRUE(r[0].isAlias);
      EXPECT_EQ(r[1].what, "/some/where/ding.wav");
      EXPECT_FALSE(r[1].isAlias);
   }
   // the recorder put back what was there
   EXPECT_EQ(ZSound_SetPlayer(before), nullptr);
}

TEST(Sound, AliasReachesTheDesktopLayerAsItsEvent)
{
   ZSoundPlayer before = ZSound_SetPlayer(nullptr);
   zmtest::LogCapture log;
   // whether it is heard depends on the machine; what was asked for must arrive
   if ( !ZPlaySound("MailBeep", true) )
   {
      EXPECT_FALSE(log.Contains("Invalid argument")) << log.All();
   }
   ZSound_SetPlayer(before);
}

TEST(Sound, UnplayableFileFailsThroughTheDesktopLayer)
{
   ZSoundPlayer before = ZSound_SetPlayer(nullptr);
   zmtest::ScratchDir dir("sound");
   EXPECT_FALSE(ZPlaySound(dir.File("missing.wav"), false));
   EXPECT_FALSE(ZPlaySound("", false));
   // the same context serves the next request
   EXPECT_FALSE(ZPlaySound(dir.File("missing.wav"), false));
   ZSound_SetPlayer(before);
}

// ----------------------------------------------------------------------------
// script hooks
// ----------------------------------------------------------------------------

TEST_F(NewMailTest, HooksGiveTheDefaultWithoutAnInterpreter)
{
   Set("INBOX", "FolderNewMailHook", wxString("on_folder_mail"));
   m_root->writeEntry("GlobalNewMailHook", wxString("on_mail"));
   Profile *profile = Inbox()->GetProfile();

   struct { const char *hook; int def; Profile *profile; } cases[] =
   {
      { "FolderNewMailHook", 0, profile },
      { "FolderNewMailHook", 7, profile },
      { "GlobalNewMailHook", 3, nullptr },
      { "FolderOpenHook", -2, nullptr },   // not configured at all
   };
   for ( const auto& c : cases )
      EXPECT_EQ(PythonCallHook(c.hook, c.def, Inbox(), "ZFolder", c.profile), c.def)
         << c.hook;

   profile->DecRef();
}
