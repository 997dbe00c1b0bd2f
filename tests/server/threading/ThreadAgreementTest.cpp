// The client side threader against dovecot's THREAD=REFERENCES on the same
// simple chains: both give the same trees.
#include "../../unit/threading/ThreadTestUtil.h"

#include "Fixtures.h"
#include "TestSupport.h"
#include "ThreadParams.h"

#include "mail/cclient/CClientCallbacks.h"
#include "mail/cclient/CClientInit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// last: c-client's macros clash with everything else
#include <c-client/c-client.h>
// a member of its capability record is named like a C++ keyword
#define namespace namespace_
extern "C" {
#include <c-client/imap4r1.h>
}
#undef namespace

// the tree helpers of the unit tests of this area
#include "../../unit/threading/ThreadTestUtil.cpp"

using namespace zmtest;

namespace
{

std::string Raw(const ThreadMsg& m, int n)
{
   char date[64];
   std::snprintf(date, sizeof(date), "Mon, 3 Jun 2024 10:%02d:00 +0000", n);
   std::string raw = "From: Someone <someone@example.org>\n"
                     "To: list@example.org\n"
                     "Date: " + std::string(date) + "\n"
                     "Subject: " + m.subject + "\n"
                     "Message-ID: " + m.id + "\n";
   if ( !m.references.empty() )
      raw += "References: " + m.references + "\n";
   if ( !m.inReplyTo.empty() )
      raw += "In-Reply-To: " + m.inReplyTo + "\n";
   raw += "\nbody " + std::to_string(n) + "\n";
   return raw;
}

TEST(ThreadAgreement, LocalTreeMatchesServerReferences)
{
   // a few threads of simple chains, one with two replies to a message not in
   // the folder; the dates run with the msgnos
   const std::vector<ThreadMsg> msgs = {
      { "<a1@t.example>", "", "alpha" },
      { "<a2@t.example>", "", "Re: alpha", "<a1@t.example>" },
      { "<b1@t.example>", "", "beta" },
      { "<a3@t.example>", "<a1@t.example> <a2@t.example>", "Re: alpha" },
      { "<b2@t.example>", "<b1@t.example>", "Re: beta" },
      { "<c1@t.example>", "", "gamma" },
      { "<a4@t.example>", "<a1@t.example>", "Re: alpha" },
      { "<b3@t.example>", "<b1@t.example> <b2@t.example>", "Re: beta" },
      { "<c2@t.example>", "<c1@t.example>", "Re: gamma" },
      { "<d1@t.example>", "", "delta" },
      { "<e2@t.example>", "<e1@t.example>", "Re: epsilon" },
      { "<e3@t.example>", "<e1@t.example>", "Re: epsilon" },
   };

   auto& dc = Dovecot::Shared();
   ASSERT_TRUE(dc.Ok()) << dc.Error();
   ASSERT_TRUE(dc.AddUser("threads", "thr pw"));
   std::vector<std::string> raws;
   for ( size_t n = 0; n < msgs.size(); n++ )
      raws.push_back(Raw(msgs[n], (int)n + 1));
   ASSERT_TRUE(dc.SeedMbox("threads", "INBOX", raws));

   CClientInit();
   CClient_SetLoginData("threads", "thr pw", "localhost:" + std::to_string(dc.ImapPort()));
   std::string spec = "{localhost:" + std::to_string(dc.ImapPort()) +
                      "/imap/notls/user=threads}INBOX";
   MAILSTREAM *stream = mail_open(NIL, &spec[0], OP_READONLY);
   CClient_ClearLoginData();
   ASSERT_TRUE(stream);
   ASSERT_EQ(stream->nmsgs, msgs.size());

   // the server must thread itself, not leave it to c-client's own threader
   bool offered = false;
   for ( THREADER *t = imap_cap(stream)->threader; t; t = t->next )
      offered = offered || compare_cstring((unsigned char *)t->name,
                                           (unsigned char *)"REFERENCES") == 0;
   ASSERT_TRUE(offered);

   char algorithm[] = "REFERENCES";
   char charset[] = "UTF-8";
   THREADNODE *server = mail_thread(stream, algorithm, charset, mail_newsearchpgm(), SE_FREE);
   ASSERT_TRUE(server);
   const std::string serverText = SortedTreeText(server);
   mail_free_threadnode(&server);
   mail_close(stream);

   ThreadParams params;
   params.useThreading = true;
   params.gatherSubjects = params.breakThreads = true;
   const std::string local = SortedTreeText(ThreadLocally(msgs, params)->m_tree);

   EXPECT_EQ(local, "1(2(4) 7) 3(5(8)) 6(9) 10 *(11 12)");
   EXPECT_EQ(local, serverText);
}

} // anonymous namespace
