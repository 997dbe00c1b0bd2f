// The composer opened for the command line.
#include "StartupTestUtil.h"

using startup::StartupTest;

namespace
{

// A list of recorded calls or messages, compared whole, so that the order counts as well as the
// contents.
typedef std::vector<std::string> Texts;

} // anonymous namespace

// The second argument of AddRecipients tells the fields apart: 0 is to, 1 is cc, 2 is bcc and 3
// the newsgroup. Empty fields are passed on too, and InsertText is called even without a body,
// while an empty subject is not set at all. ResetDirty comes last, after the calls that fill the
// composer.
TEST_F(StartupTest, CommandLineComposer)
{
   struct Case
   {
      const char *what;
      CmdLineOptions opts;
      const char *factory;   // "" when no composer is made
      Texts composer;
   };

   auto opts = [](const char *to, const char *cc, const char *bcc, const char *group,
                  const char *subject, const char *body)
   {
      CmdLineOptions o;
      o.to = to;
      o.cc = cc;
      o.bcc = bcc;
      o.newsgroup = group;
      o.subject = subject;
      o.body = body;
      return o;
   };

   // The last case has a cc address but neither a recipient nor a newsgroup, and that is not
   // enough to open a composer.
   const Case cases[] =
   {
      { "mail", opts("a@x, b@y", "c@z", "d@w", "", "Hi", "text"),
        "CreateNewMessage(kind 4)",
        { "AddRecipients(a@x, b@y,0,expand)", "AddRecipients(d@w,2,expand)",
          "AddRecipients(c@z,1,expand)", "AddRecipients(,3,expand)",
          "SetSubject(Hi)", "InsertText(text)", "ResetDirty" } },
      // the newsgroup goes to a mail composer too when there is an address
      { "mail and news", opts("a@x", "", "", "comp.mail", "", ""),
        "CreateNewMessage(kind 4)",
        { "AddRecipients(a@x,0,expand)", "AddRecipients(,2,expand)",
          "AddRecipients(,1,expand)", "AddRecipients(comp.mail,3,expand)",
          "InsertText()", "ResetDirty" } },
      { "news", opts("", "", "", "comp.mail", "S", ""),
        "CreateNewArticle(kind 4)",
        { "AddRecipients(,0,expand)", "AddRecipients(,2,expand)",
          "AddRecipients(,1,expand)", "AddRecipients(comp.mail,3,expand)",
          "SetSubject(S)", "InsertText()", "ResetDirty" } },
      { "no recipient", opts("", "c@z", "", "", "S", "B"), "", { } },
   };

   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      // The records are shared by the cases, so they are emptied before each one.
      m_composers.calls.clear();
      m_composers.composers.clear();
      m_app.calls.clear();

      EXPECT_EQ(m_app.ProcessCmdLineComposer(c.opts), *c.factory != '\0');
      EXPECT_EQ(m_composers.calls, *c.factory ? Texts{ c.factory } : Texts());
      if ( *c.factory )
      {
         ASSERT_EQ(m_composers.composers.size(), 1u);
         EXPECT_EQ(m_composers.composers[0]->calls, c.composer);
         EXPECT_TRUE(m_app.Called("RaiseFrame"));
         // The recording factory does not free what it made, so the test does; the list is cleared
         // afterwards to leave no dangling pointer.
         delete m_composers.composers[0];
      }
      m_composers.composers.clear();
   }
}

// The composer for the command line comes after those restored from the last session.
TEST_F(StartupTest, CommandLineComposerAtStartUp)
{
   Opts().to = "me@example.org";
   ASSERT_TRUE(Start());
   EXPECT_EQ(m_composers.calls, (Texts{ "RestoreAll", "CreateNewMessage(kind 4)" }));
}

TEST_F(StartupTest, ComposerThatCannotBeMadeIsReported)
{
   // Takes the factory away and keeps the old one, which is put back at the end.
   ComposerFactory *mine = Composer_SetFactory(nullptr);
   CmdLineOptions opts;
   opts.to = "me@example.org";

   EXPECT_FALSE(m_app.ProcessCmdLineComposer(opts));
   EXPECT_EQ(Complaints(), Texts{ "Failed to create the composer window." });
   Composer_SetFactory(mine);
}
