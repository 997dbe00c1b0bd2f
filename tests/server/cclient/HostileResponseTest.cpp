// What a hostile IMAP server may send before c-client parses it: a response nested
// deeper than c-client's recursive parsers can take, or a line that never ends, is
// refused with an error and the connection is closed; the process goes on serving
// other folders, and legal responses (deep, with literals, with parentheses in
// strings) parse as before.
#include "CClientTestHelpers.h"

#include "MailFolder.h"
#include "Message.h"
#include "Profile.h"
#include "ZFolder.h"
#include "mail/CClientNet.h"
#include "mail/cclient/CClientResponse.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <string>
#include <vector>

// last: c-client's macros clash with everything else
#include <c-client/c-client.h>

namespace
{

// a single-part body under this many levels of multipart; the parameter value and
// the description as given (quoted strings or literals)
std::string Multipart(size_t levels, const std::string& param = "\"us-ascii\"",
                      const std::string& description = "NIL")
{
   std::string s(levels, '(');
   s += "(\"text\" \"plain\" (\"charset\" " + param + ") NIL " + description +
        " \"7bit\" 5 1)";
   for ( size_t n = 0; n < levels; n++ )
      s += " \"mixed\")";
   return s;
}

std::string Literal(const std::string& text)
{
   return "{" + std::to_string(text.size()) + "}\r\n" + text;
}

// IMAP with one message in INBOX, whose structure the answer given tells
cctest::ScriptServer::Script OneMessage(const std::function<void(cctest::ScriptConn&)>& answer)
{
   return [answer](cctest::ScriptConn& c)
   {
      cctest::ImapScript(c, "IMAP4rev1 AUTH=PLAIN",
         [answer](cctest::ScriptConn& c, const std::string& tag, const std::string& cmd)
         {
            if ( cmd.compare(0, 6, "SELECT") == 0 )
            {
               c.Send("* 1 EXISTS\r\n* 0 RECENT\r\n* OK [UIDVALIDITY 1] ok\r\n"
                      "* OK [UIDNEXT 2] ok\r\n" + tag + " OK [READ-WRITE] done\r\n");
               return true;
            }
            if ( cmd.find("FETCH") == std::string::npos )
               return false;
            // the answer goes to the fetch of the structure, others get the flags
            if ( cmd.find("BODYSTRUCTURE") != std::string::npos )
               answer(c);
            else
               c.Send("* 1 FETCH (UID 1 FLAGS (\\Seen))\r\n");
            c.Send(tag + " OK done\r\n");
            return true;
         });
   };
}

cctest::ScriptServer::Script Answer(const std::string& fetch)
{
   return OneMessage([fetch](cctest::ScriptConn& c) { c.Send(fetch); });
}

std::string BodyStructure(const std::string& body)
{
   return "* 1 FETCH (UID 1 BODYSTRUCTURE " + body + ")\r\n";
}

struct Transport
{
   const char *name;
   bool tls;
   std::string Spec(int port) const
   {
      return "{" + std::string(tls ? "localhost" : "127.0.0.1") + ":" +
             std::to_string(port) + (tls ? "/imap/ssl" : "/imap/notls") +
             "/user=tester}INBOX";
   }
};

const Transport TRANSPORTS[] = { { "plain", false }, { "TLS", true } };

size_t MultipartLevels(const BODY *body)
{
   size_t levels = 0;
   while ( body && body->type == TYPEMULTIPART && body->nested.part )
   {
      levels++;
      body = &body->nested.part->body;
   }
   return levels;
}

const BODY *Leaf(const BODY *body)
{
   while ( body && body->type == TYPEMULTIPART && body->nested.part )
      body = &body->nested.part->body;
   return body;
}

std::string Text(const char *s)
{
   return s ? s : "(none)";
}

// what opening INBOX and fetching the message's structure came to
struct Outcome
{
   bool opened = false;
   bool alive = false;             // the connection, after the fetch
   size_t levels = 0;              // multiparts down the first parts
   std::string leafParam, leafDescription, secondDescription;
   std::vector<wxString> errors;
   wxString log;

   bool Error(const wxString& text) const
   {
      for ( const wxString& e : errors )
      {
         if ( e.Contains(text) )
            return true;
      }
      return false;
   }
};

Outcome FetchFrom(const Transport& t, const cctest::ScriptServer::Script& script)
{
   Outcome o;
   cctest::ScriptServer server(script, "127.0.0.1", t.tls);
   if ( !server.Ok() )
      return o;

   zmtest::LogCapture log;
   MAILSTREAM *stream = cctest::Open(t.Spec(server.Port()), "tester", "s3cret");
   o.opened = stream != nullptr;
   if ( stream )
   {
      BODY *body = nullptr;
      mail_fetchstructure(stream, 1, &body);
      o.alive = mail_ping(stream) != NIL;
      o.levels = MultipartLevels(body);
      if ( const BODY *leaf = Leaf(body) )
      {
         o.leafParam = Text(leaf->parameter ? leaf->parameter->value : nullptr);
         o.leafDescription = Text(leaf->description);
      }
      if ( body && body->type == TYPEMULTIPART && body->nested.part->next )
         o.secondDescription = Text(body->nested.part->next->body.description);
      cctest::Close(stream);
   }

   for ( const auto& r : log.Records() )
   {
      if ( r.level == wxLOG_Error )
         o.errors.push_back(r.text);
   }
   o.log = log.All();
   return o;
}

class HostileResponse : public ::testing::Test
{
protected:
   void SetUp() override { cctest::Prepare(); }

   zmtest::TrustedTestCA m_trust;
};

typedef ZObjectRC_obj<ZFolder> ZFolder_obj;
typedef ZObjectRC_obj<MailFolder> MailFolder_obj;

// configured folders on the scripted servers
class HostileResponseFolder : public HostileResponse
{
protected:
   void SetUp() override
   {
      HostileResponse::SetUp();
      zmtest::ClearAsserts();
      m_root = CreateGlobalConfig(m_dir.File("Z.conf"));
      ASSERT_NE(m_root, nullptr);
      m_app.reset(new zmtest::TestApp);
      m_app->SetProfile(m_root);
   }

   void TearDown() override
   {
      MailFolder::CleanUp();
      m_app->SetProfile(nullptr);
      m_app.reset();
      SafeDecRef(m_root);
      DestroyGlobalConfig();
   }

   ZFolder *Folder(const wxString& name, int port, bool tls)
   {
      ZFolder *f = ZFolder::Create(name, ZF_IMAP, false);
      EXPECT_TRUE(f) << name;
      if ( !f )
         return nullptr;
      Profile *p = f->GetProfile();
      p->writeEntry("Imap4Host", wxString::Format("localhost:%d", port));
      p->writeEntry("Path", "INBOX");
      p->writeEntry("UseSSL", tls ? 3L : 0L);
      p->DecRef();
      f->SetAuthInfo("tester", "s3cret");
      return f;
   }

   zmtest::ScratchDir m_dir{"deepresponse"};
   Profile *m_root = nullptr;
   std::unique_ptr<zmtest::TestApp> m_app;
};

} // anonymous namespace

TEST(ResponseNesting, CountsWhatTheParserWouldRecurseOn)
{
   // each case: the lines of the server, one after the other (a literal's bytes
   // are never seen), and the first line refused (-1: none), with a bound of 4
   struct { const char *what; std::vector<std::string> lines; int refused; } cases[] = {
      { "at the bound", { "* 1 FETCH (A (B (C (D) C) B) A)" }, -1 },
      { "one deeper", { "* 1 FETCH (A (B (C (D (E)))))" }, 0 },
      { "each response afresh", { "* 1 FETCH ((((x))))", "* 2 FETCH ((((x))))" }, -1 },
      { "closed ones do not add up", { "* 1 FETCH (((x))) (((x))) (((x)))" }, -1 },
      { "a stray close takes nothing off", { "* OK :-) ))))", "* 1 FETCH (((((x)))))" }, 1 },
      { "quoted closes take nothing off", { "* 1 FETCH (((\")))\" ((x)))" }, 0 },
      { "quoted opens do not nest but add up", { "* 1 FETCH (\"((\" \"((\")" }, 0 },
      { "an escaped quote stays in the string", { "* 1 FETCH (\"\\\")))\" ((((x))))" }, 0 },
      { "an escaped open counts as a quoted one", { "* 1 FETCH (\"\\(\\(\\(\\(\")" }, 0 },
      { "an escaped backslash does not", { "* 1 FETCH (((\"\\\\\"))) (((x)))" }, -1 },
      { "a literal joins the next line",
        { "* 1 FETCH (((BODY[] {3}", "(((x)))" }, 1 },
      { "binary and non-synchronising literals too",
        { "* 1 FETCH ((~{3}", "((x {2+}", "((x))" }, 2 },
      { "after the literal's line the next starts afresh",
        { "* 1 FETCH (((BODY[] {3}", " ))) x)", "* 2 FETCH ((((x))))" }, -1 },
      { "a brace in a string is no literal",
        { "* 1 FETCH (((\"{3}", "(((x)))" }, -1 },
      { "nor one in the middle", { "* 1 FETCH ((({3} x", "(((x)))" }, -1 },
      { "an empty brace is no literal", { "* 1 FETCH ((({}", "(((x)))" }, -1 },
   };
   for ( const auto& c : cases )
   {
      CClientResponseNesting nesting(4);
      int refused = -1;
      for ( size_t n = 0; n < c.lines.size() && refused < 0; n++ )
      {
         if ( !nesting.Line(c.lines[n].c_str()) )
            refused = int(n);
      }
      EXPECT_EQ(refused, c.refused) << c.what;
   }
}

TEST(ResponseNesting, TheLibrarysReadingComesThroughTheBounds)
{
   cctest::Prepare();
   EXPECT_TRUE(CClient_NetIsBounded());
}

TEST_F(HostileResponse, TooDeepOrEndlessIsRefusedAndOthersAreServed)
{
   const wxString tooDeep = wxString::Format(
      "sent a response nested more than %u levels deep; the connection to it was closed.",
      CClient_MaxNesting);
   const wxString tooLong = wxString::Format(
      "sent a line longer than %lu MB; the connection to it was closed.",
      (unsigned long)(CClient_MaxLine >> 20));

   // no line by itself nests too deep: the first part's description is a literal,
   // the second part nests on in the line after it
   const size_t half = CClient_MaxNesting / 2 + 10;
   const std::string joined =
      "* 1 FETCH (UID 1 BODYSTRUCTURE " + std::string(half, '(') +
      "(\"text\" \"plain\" NIL NIL " + Literal("abc") + " \"7bit\" 5 1)" +
      Multipart(half) + " \"mixed\")" + std::string(half - 1, ')') + ")\r\n";

   // the same with the parser inside the envelope when the refused line comes
   const std::string inEnvelope =
      "* 1 FETCH (UID 1 ENVELOPE (NIL " + Literal("abc") + " ((NIL NIL \"a\" \"b\")) NIL NIL "
      "NIL NIL NIL NIL NIL NIL) BODYSTRUCTURE " + Multipart(CClient_MaxNesting) + ")\r\n";

   // 200 MB without CR LF, made as it goes
   auto endless = OneMessage([](cctest::ScriptConn& c)
   {
      if ( !c.Send("* 1 FETCH (UID 1 BODYSTRUCTURE (\"text\" \"plain\" NIL NIL \"") )
         return;
      const std::string chunk(1 << 20, 'x');
      for ( int n = 0; n < 200 && c.Send(chunk); n++ )
         ;
   });

   struct { const char *what; cctest::ScriptServer::Script script; wxString error; } cases[] = {
      { "100 000 deep", Answer(BodyStructure(Multipart(100000))), tooDeep },
      // the FETCH list, the multiparts, the text part and its parameters
      { "one past the bound", Answer(BodyStructure(Multipart(CClient_MaxNesting - 2))),
        tooDeep },
      { "deep over lines joined by a literal", Answer(joined), tooDeep },
      { "deep after a literal in the envelope", Answer(inEnvelope), tooDeep },
      { "200 MB line", endless, tooLong },
   };
   for ( const Transport& t : TRANSPORTS )
   {
      for ( const auto& c : cases )
      {
         const Outcome o = FetchFrom(t, c.script);
         EXPECT_TRUE(o.opened) << t.name << ", " << c.what << "\n" << o.log;
         EXPECT_FALSE(o.alive) << t.name << ", " << c.what;
         EXPECT_TRUE(o.Error("The server " + wxString(t.tls ? "localhost " : "127.0.0.1 ") +
                             c.error)) << t.name << ", " << c.what << "\n" << o.log;

         // another folder on another server opens as ever
         cctest::ScriptServer good(
            [](cctest::ScriptConn& conn) { cctest::ImapScript(conn, "IMAP4rev1 AUTH=PLAIN"); },
            "127.0.0.1", t.tls);
         ASSERT_TRUE(good.Ok());
         EXPECT_TRUE(cctest::OpenOnce(t.Spec(good.Port()), "tester", "s3cret"))
            << t.name << ", " << c.what;
      }
   }
}

TEST_F(HostileResponse, LegalDeepResponsesParse)
{
   // ten deep, and the text part with parentheses by the thousand in a literal
   // parameter, unbalanced ones in a literal description and some in quoted
   // strings; the message's text a literal of its own
   const std::string opens(5000, '(');
   const std::string closes = std::string(3000, ')') + " (( (";
   const std::string quoted = "(fwd) (((was: x";
   const std::string withLiterals =
      "* 1 FETCH (UID 1 BODYSTRUCTURE (" + Multipart(9, Literal(opens), Literal(closes)) +
      "(\"text\" \"plain\" (\"name\" \"" + quoted + "\") NIL \"" + quoted + "\" \"8bit\" 5 1)" +
      " \"mixed\") BODY[TEXT] " + Literal("(((((") + ")\r\n";

   // c-client's parser survives the deepest structure the bound lets through
   const size_t deepest = CClient_MaxNesting - 3;

   struct { const char *what; std::string fetch; size_t levels;
            std::string param, description, second; } cases[] = {
      { "literals and quoted strings", withLiterals, 10, opens, closes, quoted },
      { "the deepest let through", BodyStructure(Multipart(deepest)), deepest, "us-ascii",
        "(none)", "" },
   };
   for ( const Transport& t : TRANSPORTS )
   {
      for ( const auto& c : cases )
      {
         const Outcome o = FetchFrom(t, Answer(c.fetch));
         EXPECT_TRUE(o.alive) << t.name << ", " << c.what << "\n" << o.log;
         EXPECT_EQ(o.levels, c.levels) << t.name << ", " << c.what;
         EXPECT_EQ(o.leafParam, c.param) << t.name << ", " << c.what;
         EXPECT_EQ(o.leafDescription, c.description) << t.name << ", " << c.what;
         EXPECT_EQ(o.secondDescription, c.second) << t.name << ", " << c.what;
         EXPECT_TRUE(o.errors.empty()) << t.name << ", " << c.what << "\n" << o.log;
      }
   }
}

TEST_F(HostileResponseFolder, TheFolderReportsTheRefusalClosesAndTheNextOpens)
{
   for ( const Transport& t : TRANSPORTS )
   {
      cctest::ScriptServer deep(Answer(BodyStructure(Multipart(100000))), "127.0.0.1", t.tls);
      cctest::ScriptServer good(
         [](cctest::ScriptConn& c) { cctest::ImapScript(c, "IMAP4rev1 AUTH=PLAIN"); },
         "127.0.0.1", t.tls);
      ASSERT_TRUE(deep.Ok() && good.Ok());
      const wxString name = wxString("Deep ") + t.name;
      ZFolder_obj deepFolder(Folder(name, deep.Port(), t.tls));
      ZFolder_obj goodFolder(Folder(wxString("Good ") + t.name, good.Port(), t.tls));

      zmtest::LogCapture log;
      MailFolder_obj mf(MailFolder::OpenFolder(deepFolder.Get()));
      ASSERT_TRUE(mf) << t.name << "\n" << log.All();
      ASSERT_EQ(mf->GetMessageCount(), 1u) << t.name;

      Message *msg = mf->GetMessage(1);
      if ( msg )
      {
         msg->CountParts();
         msg->DecRef();
      }
      EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "The server localhost sent a response nested "
                                 "more than")) << t.name << "\n" << log.All();
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Connection to the folder '" + name +
                                 "' lost unexpectedly."))
         << t.name << "\n" << log.All();
      EXPECT_FALSE(mf->IsOpened()) << t.name;

      MailFolder_obj next(MailFolder::OpenFolder(goodFolder.Get()));
      EXPECT_TRUE(next) << t.name << "\n" << log.All();
      if ( next )
         next->Close(false);
   }
}
