// The language of the messages: chosen from "--lang" or the system's, English
// and "none" untouched, a missing locale or catalog asked about once after the
// start, and the program's catalog found beside the program.
#include "AppSession.h"
#include "ConfigFixture.h"
#include "Fixtures.h"

#include "ZAppBase.h"
#include "gui/app/wxZApp.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>

#include <cstdlib>
#include <sys/stat.h>

namespace
{

// A system locale compiled for the test, found through LOCPATH while it lives.
class TestLocale
{
public:
   explicit TestLocale(const std::string& name) : m_dir("locales")
   {
      const std::string out = m_dir.File(name + ".UTF-8");
      m_ok = zmtest::Run({ "localedef", "-i", name, "-f", "UTF-8", out }) == 0;
      setenv("LOCPATH", m_dir.Path().c_str(), 1);
   }
   ~TestLocale() { unsetenv("LOCPATH"); }

   bool Ok() const { return m_ok; }

private:
   zmtest::ScratchDir m_dir;
   bool m_ok = false;
};

// An environment variable set for the scope.
class EnvVar
{
public:
   EnvVar(const char *name, const char *value) : m_name(name)
   {
      if ( const char *old = getenv(name) )
      {
         m_had = true;
         m_old = old;
      }
      setenv(name, value, 1);
   }
   ~EnvVar()
   {
      if ( m_had )
         setenv(m_name, m_old.c_str(), 1);
      else
         unsetenv(m_name);
   }

private:
   const char *m_name;
   std::string m_old;
   bool m_had = false;
};

// Starts and closes the program once with the options; what was asked.
std::vector<zmtest::SystemBoxCall> StartAndClose(const std::string& config,
                                                 const std::string& lang,
                                                 bool *hadLocale = nullptr,
                                                 int answer = wxNO)
{
   zmtest::AppSession session;
   session.Dialogs().AnswerSystemBox(answer);
   zmtest::AppOptions options;
   options.config = config;
   options.lang = lang;
   EXPECT_TRUE(session.Start(options)) << session.AllLogged();
   if ( hadLocale )
      *hadLocale = wxGetLocale() != nullptr;
   EXPECT_EQ(session.Close(), 0);
   return session.Dialogs().SystemBoxes();
}

} // anonymous namespace

TEST(Locale, NoneAndEnglishSetNoLocaleAndNeverAsk)
{
   zmtest::ScratchDir dir("lang");
   const std::string config = dir.File("z.conf");

   struct Case { const char *what, *lang, *system; };
   const Case cases[] =
   {
      { "lang none", "none", "de_DE.UTF-8" },
      { "English system language", "", "en_GB.UTF-8" },
      { "American system language", "", "en_US.UTF-8" },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE(c.what);
      EnvVar lcAll("LC_ALL", c.system);
      bool hadLocale = true;
      EXPECT_TRUE(StartAndClose(config, c.lang, &hadLocale).empty());
      EXPECT_FALSE(hadLocale);
   }
}

TEST(Locale, MissingLocaleIsAskedAboutOnceAndNoKeepsItQuiet)
{
   zmtest::ScratchDir dir("lang");
   const std::string config = dir.File("z.conf");

   // no such locale on this system
   const auto first = StartAndClose(config, "fr");
   ASSERT_EQ(first.size(), 1u);
   EXPECT_EQ(first[0].text, "Locale 'fr' couldn't be set, do you want to retry setting it "
                            "the next time?");
   EXPECT_EQ(first[0].title, "Error");
   EXPECT_TRUE(first[0].style & wxYES_NO);
   EXPECT_TRUE(first[0].style & wxICON_ERROR);
   EXPECT_NE(zmtest::ReadFile(config).find("UseLocale_fr=0"), std::string::npos)
      << zmtest::ReadFile(config);

   EXPECT_TRUE(StartAndClose(config, "fr").empty());

   // the answer was for that language only
   const auto other = StartAndClose(config, "it", nullptr, wxYES);
   ASSERT_EQ(other.size(), 1u);
   // Yes keeps asking
   EXPECT_EQ(StartAndClose(config, "it").size(), 1u);
}

TEST(Locale, MissingCatalogIsAskedAboutAfterTheStart)
{
   TestLocale german("de_DE");
   ASSERT_TRUE(german.Ok());
   zmtest::ScratchDir dir("lang");
   const std::string config = dir.File("z.conf");

   bool hadLocale = true;
   const auto first = StartAndClose(config, "de_DE", &hadLocale);
   ASSERT_EQ(first.size(), 1u);
   EXPECT_EQ(first[0].text, "Impossible to load message catalog(s) for the locale 'de_DE', "
                            "do you want to retry next time?");
   // the program runs untranslated
   EXPECT_FALSE(hadLocale);
   EXPECT_NE(zmtest::ReadFile(config).find("UseLocale_de_DE=0"), std::string::npos);

   EXPECT_TRUE(StartAndClose(config, "de_DE").empty());
}

TEST(Locale, CatalogBesideTheProgramTranslatesWhatIsLogged)
{
   TestLocale french("fr_FR");
   ASSERT_TRUE(french.Ok());

   // the catalog where the program looks beside itself
   const wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
   const std::string catalogDir =
      std::string(exe.GetPath().utf8_str()) + "/locale/fr/LC_MESSAGES";
   zmtest::ScratchDir work("po");
   const std::string po = work.File("Z.po");
   ASSERT_TRUE(zmtest::WriteFile(po,
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      "msgid \"Program execution aborted.\"\n"
      "msgstr \"Exécution du programme interrompue.\"\n"));
   ASSERT_EQ(zmtest::Run({ "mkdir", "-p", catalogDir }), 0);
   const std::string mo = catalogDir + "/Z.mo";
   ASSERT_EQ(zmtest::Run({ "msgfmt", "-o", mo, po }), 0);

   // a configuration the check refuses, so that the text is logged
   zmtest::AppSession session;
   const std::string config = session.File("z.conf");
   ASSERT_TRUE(zmtest::WriteFile(config, "[Profiles]\nVersion=0.99\nFirstRun=0\n"));
   zmtest::AppOptions options;
   options.config = config;
   options.lang = "fr_FR";
   EXPECT_FALSE(session.Start(options));
   EXPECT_TRUE(session.Logged("Exécution du programme interrompue.")) << session.AllLogged();
   EXPECT_FALSE(session.Logged("Program execution aborted.")) << session.AllLogged();
   // nothing asked: the catalog was there
   EXPECT_TRUE(session.Dialogs().SystemBoxes().empty());

   unlink(mo.c_str());
}
