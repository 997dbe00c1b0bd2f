// Stored templates: the built-in texts when nothing is stored, texts read back
// literally, the list of names and the per-folder choice.
#include "MessageTemplate.h"

#include "TemplateTestUtil.h"

#include <wx/utils.h>

using namespace zmtest;

namespace
{

// The fixture adds nothing to its base, whose SetUp writes m_initial to the file. No test here
// fills it, so each one starts without a stored template.
class TemplateStorage : public TemplateConfigTest { };

} // anonymous namespace

TEST_F(TemplateStorage, BuiltinTextsWhenNothingIsStored)
{
   EXPECT_EQ(Text(GetMessageTemplate(TemplateKind_Reply, m_root)),
             "On $(ORIGINAL:DATE) $SENDER wrote:\n\n$QUOTE\n$CURSOR\n$SIGNATURE");
   EXPECT_EQ(Text(GetMessageTemplate(TemplateKind_Followup, m_root)),
             "On $(ORIGINAL:DATE) $SENDER wrote in $(ORIGINAL:NEWSGROUPS)\n\n"
             "$QUOTE\n$CURSOR\n$SIGNATURE");
   EXPECT_EQ(Text(GetMessageTemplate(TemplateKind_Forward, m_root)),
             "$CURSOR\n\n------ Forwarded message ------\nFrom: ${ORIGINAL:FROM}\n"
             "Date: ${ORIGINAL:DATE}\nSubject: ${ORIGINAL:SUBJECT}\nTo: ${ORIGINAL:TO}\n\n"
             "${ORIGINAL:TEXT}\n-------- End of message -------\n$SIGNATURE");
   EXPECT_EQ(Text(GetMessageTemplate(TemplateKind_NewMessage, m_root)), "$CURSOR\n$SIGNATURE");
   // 7 is a kind without a name, as the next check shows, yet asking for its text still gives one:
   // the text of a new message.
   EXPECT_EQ(Text(GetTemplateValue(7, "Standard")), "$CURSOR\n$SIGNATURE");
   EXPECT_EQ(Text(GetTemplateKindName(7)), "");
   EXPECT_EQ(Text(GetTemplateOptionKey(TemplateKind_Followup)), "Template_Followup");
}

TEST_F(TemplateStorage, StoredTextComesBackLiterally)
{
   // HOME gets a value so that a read that expands variables would turn $HOME into a path and fail
   // the comparison, instead of passing because there was nothing to put in.
   wxSetEnv("HOME", wxGetHomeDir());
   SetTemplateValue("Env", "$HOME %PATH% ${USER}", TemplateKind_Reply);
   EXPECT_EQ(Text(GetTemplateValue(TemplateKind_Reply, "Env")), "$HOME %PATH% ${USER}");

   // only the template reads are literal: the folder's own reads still expand
   Profile *folder = Profile::CreateProfile("Folder", m_root);
   ASSERT_NE(folder, nullptr);
   EXPECT_TRUE(folder->IsExpandingEnvVars());
   // Given a folder, the call also makes Env that folder's choice for replies, so
   // GetMessageTemplate finds the text without being told the name.
   SetTemplateValue("Env", "$HOME %PATH% ${USER}", TemplateKind_Reply, folder);
   EXPECT_EQ(Text(GetMessageTemplate(TemplateKind_Reply, folder)), "$HOME %PATH% ${USER}");
   EXPECT_TRUE(folder->IsExpandingEnvVars());
   folder->DecRef();

   // and survive a round trip through the file
   Profile::FlushAll();
   // Looks into the file itself, since a read through the profile could be answered from memory.
   EXPECT_NE(ReadFile(m_file).find("[Templates/Reply]"), std::string::npos) << ReadFile(m_file);
}

TEST_F(TemplateStorage, ChoiceIsInheritedAndMissingNamesFallBack)
{
   Profile *parent = Profile::CreateProfile("Work", m_root);
   ASSERT_NE(parent, nullptr);
   Profile *child = Profile::CreateProfile("Work/Lists", m_root);
   ASSERT_NE(child, nullptr);

   SetTemplateValue("Short", "Hi $SENDER\n$CURSOR", TemplateKind_Reply, parent);
   EXPECT_EQ(Text(parent->readEntry("Template_Reply", wxString())), "Short");
   EXPECT_EQ(Text(GetMessageTemplate(TemplateKind_Reply, child)), "Hi $SENDER\n$CURSOR");
   // other kinds keep their own choice
   EXPECT_EQ(Text(GetMessageTemplate(TemplateKind_NewMessage, child)), "$CURSOR\n$SIGNATURE");
   // without a profile only the text changes
   SetTemplateValue("Short", "Changed", TemplateKind_Reply);
   // A choice is only a name, and the text behind it is shared: changing Short changes what
   // Work/Lists gets through Work. The root has not chosen Short and keeps the built-in text.
   EXPECT_EQ(Text(GetMessageTemplate(TemplateKind_Reply, child)), "Changed");
   EXPECT_EQ(Text(GetMessageTemplate(TemplateKind_Reply, m_root)),
             "On $(ORIGINAL:DATE) $SENDER wrote:\n\n$QUOTE\n$CURSOR\n$SIGNATURE");

   // a chosen name that is gone, or empty, gives the built-in text
   EXPECT_TRUE(DeleteTemplate(TemplateKind_Reply, "Short"));
   EXPECT_EQ(Text(GetMessageTemplate(TemplateKind_Reply, child)),
             "On $(ORIGINAL:DATE) $SENDER wrote:\n\n$QUOTE\n$CURSOR\n$SIGNATURE");
   SetTemplateValue("Empty", "", TemplateKind_Reply, child);
   EXPECT_EQ(Text(GetMessageTemplate(TemplateKind_Reply, child)),
             "On $(ORIGINAL:DATE) $SENDER wrote:\n\n$QUOTE\n$CURSOR\n$SIGNATURE");

   // CreateProfile hands out a reference that the caller gives back; both go before TearDown
   // destroys the global configuration.
   child->DecRef();
   parent->DecRef();
}

TEST_F(TemplateStorage, StandardIsListedOnceAndFirst)
{
   EXPECT_EQ(GetTemplateNames(TemplateKind_Forward), wxArrayString(1, "Standard"));

   SetTemplateValue("Zeta", "z", TemplateKind_Forward);
   SetTemplateValue("Standard", "s", TemplateKind_Forward);
   SetTemplateValue("Alpha", "a", TemplateKind_Forward);
   SetTemplateValue("Other", "o", TemplateKind_Reply);
   const wxArrayString names = GetTemplateNames(TemplateKind_Forward);
   // Three, not four: the Standard just stored and the one listed without being stored are one
   // entry.
   ASSERT_EQ(names.size(), 3u);
   EXPECT_EQ(Text(names[0]), "Standard");
   // The order behind Standard is left open: if Alpha comes second, Zeta must be at 1 + 1 = 2,
   // otherwise at 1.
   EXPECT_EQ(names.Index("Zeta"), 1 + (names[1] == "Alpha" ? 1 : 0));
   EXPECT_NE(names.Index("Alpha"), wxNOT_FOUND);
   EXPECT_EQ(names.Index("Other"), wxNOT_FOUND);
   // A stored Standard takes the place of the built-in text.
   EXPECT_EQ(Text(GetTemplateValue(TemplateKind_Forward, "Standard")), "s");
}
