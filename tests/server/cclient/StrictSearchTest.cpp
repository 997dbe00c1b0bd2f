// Searching a folder on a strict IMAP server: one that reads a word without a
// charset as US-ASCII, and one that takes no charset but US-ASCII at all. The
// scripted server plays the strict part in front of dovecot, which holds the
// messages and answers everything else.
#include "../folders/FolderServerTest.cpp"

#include "CClientTestHelpers.h"
#include "FixtureUtil.h"

#include "mail/MfStatusCache.h"

#include "HeaderInfo.h"
#include "HeaderInfoList.h"
#include "SearchCriterium.h"
#include "ZEvent.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace fstest;

namespace
{

enum class Strictness
{
   AsciiOnlyWithoutCharset,   // a word beyond ASCII without CHARSET finds nothing
   RefusesCharsets            // NO [BADCHARSET] to every CHARSET
};

// The size of the literal a line ends with ("{5}" or "{5+}"), 0 for none.
size_t LiteralAtEnd(const std::string& line, bool *plus = nullptr)
{
   if ( line.empty() || line.back() != '}' )
      return 0;
   const size_t open = line.rfind('{');
   if ( open == std::string::npos )
      return 0;
   std::string digits = line.substr(open + 1, line.size() - open - 2);
   const bool hasPlus = !digits.empty() && digits.back() == '+';
   if ( hasPlus )
      digits.pop_back();
   if ( digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos )
      return 0;
   if ( plus )
      *plus = hasPlus;
   return std::stoul(digits);
}

// Reads a literal of n bytes (and the rest of the line it ends in) with read(),
// passing each line to sink; *tail gets what follows the literal on its line.
template <typename Read, typename Sink>
bool ReadLiteral(size_t n, Read read, Sink sink, std::string *tail)
{
   std::string line;
   for ( ;; )
   {
      if ( !read(&line) )
         return false;
      sink(line);
      if ( n > line.size() + 2 )
      {
         n -= line.size() + 2;
         continue;
      }
      *tail = n >= line.size() ? std::string() : line.substr(n);
      return true;
   }
}

// The server's lines up to its tagged answer or a request to go on (*more),
// passed on to the client as they come; false when the server went away.
bool RelayAnswer(zmtest::fixture::LineClient& server, cctest::ScriptConn& client,
                 const std::string& tag, bool *more)
{
   const auto read = [&server](std::string *line) { return server.ReadLine(line); };
   const auto sink = [&client](const std::string& line) { client.Send(line + "\r\n"); };
   std::string line;
   while ( read(&line) )
   {
      sink(line);
      // a response may hold literals, whose lines are no responses
      std::string tail = line;
      for ( size_t n = LiteralAtEnd(tail); n; n = LiteralAtEnd(tail) )
      {
         if ( !ReadLiteral(n, read, sink, &tail) )
            return false;
      }
      *more = line.compare(0, 1, "+") == 0;
      if ( *more || line.compare(0, tag.size() + 1, tag + " ") == 0 )
         return true;
   }
   return false;
}

// The strict server's own answer to a search; false for a command it leaves to
// dovecot.
bool AnswerSearch(cctest::ScriptConn& client, const std::string& tag, const std::string& cmd,
                  Strictness strictness)
{
   const std::string rest = cmd.substr(tag.size());
   if ( rest.compare(0, 8, " SEARCH ") != 0 && rest.compare(0, 12, " UID SEARCH ") != 0 )
      return false;

   const bool charset = rest.find(" SEARCH CHARSET ") != std::string::npos;
   if ( charset && strictness == Strictness::RefusesCharsets )
   {
      client.Send(tag + " NO [BADCHARSET (US-ASCII)] Only US-ASCII is supported\r\n");
      return true;
   }

   bool ascii = true;
   for ( unsigned char c : cmd )
      ascii = ascii && c < 0x80;
   if ( !charset && !ascii )
   {
      // the word taken as US-ASCII occurs nowhere
      client.Send("* SEARCH\r\n" + tag + " OK Completed\r\n");
      return true;
   }
   return false;
}

// A strict IMAP server in front of dovecot's plain port.
void StrictImap(cctest::ScriptConn& client, int dovecotPort, Strictness strictness)
{
   zmtest::fixture::LineClient server;
   if ( !server.Connect(dovecotPort) )
      return;

   const auto read = [&client](std::string *line) { return client.ReadLine(line); };
   bool more = false;
   if ( !RelayAnswer(server, client, "*", &more) )
      return;

   std::string tag, line;   // tag: of the command under way
   while ( client.ReadLine(&line) )
   {
      // the whole command, with literals made non-synchronizing for dovecot
      // (a literal that ends a line is taken to end the command)
      std::string cmd, tail = line;
      bool plus = false;
      for ( size_t n = LiteralAtEnd(tail, &plus); n; n = LiteralAtEnd(tail, &plus) )
      {
         if ( !plus )
         {
            client.Send("+ go ahead\r\n");
            line.insert(line.size() - 1, "+");
         }
         cmd += line + "\r\n";
         std::vector<std::string> lines;
         if ( !ReadLiteral(n, read, [&lines](const std::string& l) { lines.push_back(l); },
                           &tail) )
            return;
         for ( size_t i = 0; i + 1 < lines.size(); i++ )
            cmd += lines[i] + "\r\n";
         line = lines.back();
      }
      cmd += line;

      if ( tag.empty() )
      {
         tag = cmd.substr(0, cmd.find(' '));
         if ( AnswerSearch(client, tag, cmd, strictness) )
         {
            tag.clear();
            continue;
         }
      }

      server.Send(cmd + "\r\n");
      if ( !RelayAnswer(server, client, tag, &more) )
         return;
      if ( !more )
         tag.clear();
   }
}

// "Köln" typed by the user
const wxString KOELN = wxString::FromUTF8("K\xc3\xb6ln");

class StrictSearchTest : public FolderServerTest
{
protected:
   // the user's INBOX: the word in the subjects of 1 and 3 (encoded words in
   // UTF-8 and ISO-8859-1), ASCII subjects in 2 and 4
   std::string User()
   {
      const char *subjects[] = {
         "=?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?=",
         "Budget",
         "=?ISO-8859-1?Q?K=F6ln_im_Mai?=",
         "Koln, without the umlaut",
      };
      std::vector<std::string> raws;
      int n = 0;
      for ( const char *subject : subjects )
      {
         n++;
         raws.push_back("From: ann@example.org\nTo: bob@example.org\nSubject: " +
                        std::string(subject) + "\nMessage-ID: <" + std::to_string(n) +
                        "@strict.example>\n\nbody " + std::to_string(n) + "\n");
      }
      const std::string user = NewUser("strict", 0);
      EXPECT_TRUE(Dovecot().SeedMbox(user, "INBOX", raws));
      return user;
   }

   // the strict server in front of dovecot
   cctest::ScriptServer::Script StrictServer(Strictness strictness)
   {
      const int port = Dovecot().ImapPort();
      return [port, strictness](cctest::ScriptConn& c) { StrictImap(c, port, strictness); };
   }

   // the folder of the user on the server, opened with protocol debugging
   MailFolder *Open(const std::string& user, int port)
   {
      cctest::Prepare();
      m_folder.Attach(ImapFolder("Strict", user, "INBOX"));
      Set(m_folder.Get(), "Imap4Host", wxString::Format("localhost:%d", port));
      Set(m_folder.Get(), "MailDebug", 1L);
      MailFolder *mf = MailFolder::OpenFolder(m_folder.Get());
      EXPECT_TRUE(mf);
      return mf;
   }

   void TearDown() override
   {
      m_folder.Attach(nullptr);
      ZEventManager::DispatchPending();
      CClient_SetMailDebug(false);
      FolderServerTest::TearDown();
      ZEventManager::DispatchPending();
      MfStatusCache::CleanUp();
   }

   // the search commands the client sent, each with the lines of its literal
   static std::vector<std::string> Searches(const std::vector<std::string>& received)
   {
      std::vector<std::string> searches;
      for ( const std::string& text : received )
      {
         size_t at = 0;
         while ( (at = text.find(" SEARCH ", at)) != std::string::npos )
         {
            const size_t begin = text.rfind('\n', at) + 1;   // npos + 1 is 0
            size_t end = text.find('\n', at);
            if ( LiteralAtEnd(text.substr(begin, end - begin)) )
               end = text.find('\n', end + 1);
            searches.push_back(text.substr(begin, end - begin));
            at = end;
         }
      }
      return searches;
   }

   ZFolder_obj m_folder;
};

TEST_F(StrictSearchTest, NonAsciiWordsGoWithTheirCharset)
{
   const std::string user = User();
   cctest::ScriptServer server(StrictServer(Strictness::AsciiOnlyWithoutCharset));
   ASSERT_TRUE(server.Ok());

   struct
   {
      wxString key;
      bool invert;
      UIdArray found;
      bool charset;
   } cases[] = {
      { KOELN, false, { 1, 3 }, true },
      { KOELN, true, { 2, 4 }, true },
      { "Budget", false, { 2 }, false },
      { "Koln", false, { 4 }, false },
   };
   {
      MailFolder_obj mf(Open(user, server.Port()));
      ASSERT_TRUE(mf);
      for ( const auto& c : cases )
      {
         SCOPED_TRACE(c.key.utf8_string() + (c.invert ? " inverted" : ""));
         const SearchCriterium crit(SearchCriterium::SC_SUBJECT, c.key, c.invert);
         zmtest::LogCapture log;
         std::unique_ptr<UIdArray> found(mf->SearchMessages(&crit, MailFolder::SEARCH_UID));
         ASSERT_TRUE(found) << log.All();
         EXPECT_EQ(*found, c.found);
         EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "")) << log.All();
      }
      mf->Close(false);
   }

   // one command each, with the charset exactly where the word needs it
   const std::vector<std::string> searches = Searches(server.Received());
   ASSERT_EQ(searches.size(), std::size(cases));
   for ( size_t n = 0; n < searches.size(); n++ )
   {
      SCOPED_TRACE(searches[n]);
      EXPECT_EQ(searches[n].find(" UID SEARCH CHARSET UTF-8 ") != std::string::npos,
                cases[n].charset);
      EXPECT_EQ(searches[n].find("CHARSET") != std::string::npos, cases[n].charset);
      EXPECT_NE(searches[n].find(std::string(cases[n].key.utf8_str())), std::string::npos);
   }
}

TEST_F(StrictSearchTest, RefusedCharsetSearchesOnTheClient)
{
   const std::string user = User();
   cctest::ScriptServer server(StrictServer(Strictness::RefusesCharsets));
   ASSERT_TRUE(server.Ok());

   {
      MailFolder_obj mf(Open(user, server.Port()));
      ASSERT_TRUE(mf);

      // what the folder holds: the subjects as the listing decodes them
      UIdArray holding;
      HeaderInfoList *hil = mf->GetHeaders();
      ASSERT_TRUE(hil);
      hil->CacheMsgnos(1, hil->Count());
      for ( MsgnoType i = 0; i < hil->Count(); i++ )
      {
         const HeaderInfo *hi = hil->GetItemByIndex(i);
         ASSERT_TRUE(hi);
         if ( hi->GetSubject().Contains(KOELN) )
            holding.push_back(hi->GetUId());
      }
      hil->DecRef();
      ASSERT_EQ(holding, (UIdArray{ 1, 3 }));

      const SearchCriterium crit(SearchCriterium::SC_SUBJECT, KOELN, false);
      zmtest::LogCapture log;
      std::unique_ptr<UIdArray> found(mf->SearchMessages(&crit, MailFolder::SEARCH_UID));
      ASSERT_TRUE(found) << log.All();
      EXPECT_EQ(*found, holding);
      // the refusal is no failed search
      EXPECT_FALSE(log.ContainsAt(wxLOG_Error, "")) << log.All();
      EXPECT_TRUE(log.ContainsAt(wxLOG_Status, "BADCHARSET")) << log.All();

      // an ASCII word is still searched by the server
      const SearchCriterium ascii(SearchCriterium::SC_SUBJECT, "Budget", false);
      found.reset(mf->SearchMessages(&ascii, MailFolder::SEARCH_UID));
      ASSERT_TRUE(found);
      EXPECT_EQ(*found, (UIdArray{ 2 }));
      mf->Close(false);
   }

   // the server was asked once with the charset, and never without it
   const std::vector<std::string> searches = Searches(server.Received());
   ASSERT_EQ(searches.size(), 2u);
   EXPECT_NE(searches[0].find(" UID SEARCH CHARSET UTF-8 SUBJECT "), std::string::npos)
      << searches[0];
   EXPECT_EQ(searches[1].find("CHARSET"), std::string::npos) << searches[1];
}

} // anonymous namespace
