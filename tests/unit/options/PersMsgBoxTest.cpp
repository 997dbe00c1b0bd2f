// The table of persistent message boxes: names, order, descriptions and lookups.
#include "PersMsgBox.h"
#include "TestSupport.h"
#include "MemoryCatalog.h"
#include "ZUI.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

// Compares the table row by row with a text file that holds one name per line, the line number
// being the identifier. Adding, removing or moving a box means changing that file, the 85 below
// and the first invalid number used in BadIdentifiers.
TEST(PersMsgBox, NamesInOrder)
{
   std::istringstream in(zmtest::ReadFile(std::string(ZM_TEST_DATA_DIR) +
                                          "/options/msgbox-names.txt"));
   std::vector<std::string> names;
   // getline drops the line end, and a newline after the last name adds no empty entry, so the
   // size is the number of names.
   for ( std::string line; std::getline(in, line); )
      names.push_back(line);

   // These two checks are fatal because the loop uses one index for both lists, which must have
   // the same rows, 0 to 84.
   ASSERT_EQ(names.size(), 85u);
   ASSERT_EQ(GetPersMsgBoxCount(), names.size());

   std::set<wxString> seen;
   for ( size_t n = 0; n < names.size(); n++ )
   {
      const ZPersMsgBox *box = GetPersMsgBoxByIndex(n);
      ASSERT_TRUE(box);
      EXPECT_EQ(box->GetId(), static_cast<int>(n));
      const wxString name = GetPersMsgBoxName(box);
      EXPECT_EQ(name, names[n]) << "row " << n;
      // insert() reports false in second when the name was already there, which catches a name
      // used by two rows.
      EXPECT_TRUE(seen.insert(name).second) << name;

      // a valid entry name, and a description of its own
      EXPECT_FALSE(name.empty());
      for ( wxUniChar ch : name )
         EXPECT_TRUE(wxIsalnum(ch)) << name;
      const wxString desc = GetPersMsgBoxDescription(name);
      EXPECT_FALSE(desc.empty()) << name;
      // An unknown name also gets a non-empty text, "unknown (name)", so the check above alone
      // would not prove that the row has a description.
      EXPECT_FALSE(desc.StartsWith("unknown (")) << name;
   }
}

TEST(PersMsgBox, NamedIdentifiers)
{
   // Ties the named constants to fixed rows, the first (0) and the last (84) among them.
   // "SendemptySubject" with its small "e" is the stored spelling; UnknownNames checks that
   // "SendEmptySubject" is not found.
   static const struct
   {
      const ZPersMsgBox *box;
      const char *name;
      size_t row;
   } cases[] =
   {
      { M_MSGBOX_ASK_SPECIFY_DIR, "AskSpecifyDir", 0 },
      { M_MSGBOX_ABANDON_CRITICAL_FOLDERS, "AbandonCriticalFolders", 2 },
      { M_MSGBOX_SEND_EMPTY_SUBJECT, "SendemptySubject", 11 },
      { M_MSGBOX_KEEP_PWD, "KeepPwd", 43 },
      { M_MSGBOX_ASK_FOR_VCARD, "AskForVCard", 68 },
      { M_MSGBOX_CHECK_FORGOTTEN_ATTACHMENTS, "CheckForgottenAttachments", 84 },
   };

   for ( const auto& c : cases )
   {
      // Compares pointers: a constant must be the table's own entry, not an equal copy of it.
      EXPECT_EQ(c.box, GetPersMsgBoxByIndex(c.row)) << c.name;
      EXPECT_EQ(GetPersMsgBoxName(c.box), c.name);
      // what the message box functions store the answer under
      EXPECT_EQ(ZMsgBoxName(c.box).GetName(), c.name);
   }
}

TEST(PersMsgBox, Descriptions)
{
   // Texts are compared exactly, so the blank at the end of the AbandonCriticalFolders description
   // counts.
   static const struct
   {
      const char *name;
      const char *description;
   } cases[] =
   {
      { "SendOutboxOnExit", "send unsent messages on exit" },
      { "AbandonCriticalFolders", "prompt before abandoning critical folders " },
      { "EmptyTrashOnExit", "purge trash folder on exit" },
      { "GoOnlineToSendOutbox", "go online to send Outbox" },
      { "SuspendAutoCollectFolder", "suspend auto-collecting messages from failed incoming folder" },
      { "ExplainGlobalPasswd", "show explanation before asking for global password" },
      { "DialUpOnOpenFolder",
        "propose to start dial up networking before trying to open a remote folder" },
      { "NetDownOpenAnyway", "warn before opening remote folder while not being online" },
      { "NoNetPingAnyway", "ping remote folders even while offline" },
      { "RememberPwd", "propose to permanently remember passwords entered interactively" },
      { "KeepPwd",
        "propose to keep passwords entered interactively for the duration of this session" },
      { "ConfirmExit", "don't ask confirmation before exiting the program" },
      { "GfxNotInlined", "inline the big images" },
      { "ReenableHint", "hint about how to reenable disabled message boxes" },
      { "SendOffline", "send mail when the system is offline" },
   };

   for ( const auto& c : cases )
      EXPECT_EQ(GetPersMsgBoxDescription(c.name), c.description) << c.name;
}

TEST(PersMsgBox, UnknownNames)
{
   // exact and case-sensitive, the whole name
   static const char *const names[] =
   {
      "EncryptionAlgoBroken", "askspecifydir", "", "AskSpecifyDir ", "SendEmptySubject",
      "AskSpecify", "100%s"
   };

   // "100%s" shows that the name is only inserted as an argument and never read as a format: the
   // result is "unknown (100%s)".
   for ( const char *name : names )
      EXPECT_EQ(GetPersMsgBoxDescription(name), wxString("unknown (") + name + ")") << name;
}

TEST(PersMsgBox, DescriptionIsTranslated)
{
   // The fallback is translated as a format before the name goes in, so "Nope" gives "unbekannt
   // (Nope)".
   zmtest::MemoryCatalog catalog({ { "purge trash folder on exit", "Papierkorb leeren" },
                                   { "unknown (%s)", "unbekannt (%s)" } });
   ASSERT_TRUE(catalog.IsOk());

   EXPECT_EQ(GetPersMsgBoxDescription("EmptyTrashOnExit"), "Papierkorb leeren");
   EXPECT_EQ(GetPersMsgBoxDescription("Nope"), "unbekannt (Nope)");
   // the name itself is never translated
   EXPECT_EQ(GetPersMsgBoxName(M_MSGBOX_EMPTY_TRASH_ON_EXIT), "EmptyTrashOnExit");
}

TEST(PersMsgBox, BadIdentifiers)
{
   // Forgets assertions recorded earlier, so that the counts below belong to this test alone.
   zmtest::ClearAsserts();

   EXPECT_TRUE(GetPersMsgBoxName(nullptr).empty());
   std::vector<zmtest::AssertReport> asserts = zmtest::TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "NULL pointer in GetPersMsgBoxName");
   EXPECT_NE(asserts[0].cond.find("which"), std::string::npos) << asserts[0].cond;

   // a null identifier means "not persistent" to the message boxes: no assertion
   EXPECT_FALSE(ZMsgBoxName(static_cast<const ZPersMsgBox *>(nullptr)).IsPersistent());
   EXPECT_TRUE(zmtest::TakeAsserts().empty());

   // 85 is one past the last row. The lookup by identifier and the one by index each assert once,
   // which makes the two reports expected below.
   const ZPersMsgBox stray(85);
   EXPECT_TRUE(GetPersMsgBoxName(&stray).empty());
   EXPECT_EQ(GetPersMsgBoxByIndex(85), nullptr);
   EXPECT_EQ(zmtest::TakeAsserts().size(), 2u);
}
