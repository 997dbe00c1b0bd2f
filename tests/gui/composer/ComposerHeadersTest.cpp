// What the composer puts into the outgoing message: extra and custom headers,
// the reply headers, the parts and the text's encoding; and the recipient rows
// with their completion.
#include "ComposerTestUtil.h"

#include "../dialogs/DialogDriver.h"

#include "FixtureUtil.h"
#include "MemoryProfile.h"

#include "AdbExpand.h"
#include "MessageEditor.h"
#include "Profile.h"
#include "SendMessage.h"
#include "ZAppBase.h"
#include "gui/compose/CustomHeaders.h"

#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <memory>
#include <regex>

using namespace zmtest;

namespace
{

// UTF-8 bytes, so that expected literals can hold non-ASCII text and a failed comparison prints it
// readably.
std::string Str(const wxString& s) { return std::string(s.utf8_str()); }

// the profile a folder would have below the global one of the test
struct FolderProfiles
{
   // The folder profile is made from the global one, so global must stay declared before folder:
   // members are initialised in the order of declaration. The folder starts without entries of its
   // own, so what is read from it is inherited.
   FolderProfiles() : global(new MemoryProfile("/Profiles")), folder(global->CreateChild("F")) { }
   ~FolderProfiles()
   {
      // The child goes before the profile it was made from.
      folder->DecRef();
      global->DecRef();
   }

   MemoryProfile *global;
   MemoryProfile *folder;
};

class ComposerHeaders : public ComposerSuite
{
protected:
   static wxString StatusOf(wxComposeView *cv)
   {
      return cv->GetStatusBar() ? cv->GetStatusBar()->GetStatusText(0) : wxString();
   }

   // Kind and text must both be equal, in whichever recorded call; calls from before the last
   // ClearCalls() are gone.
   bool Asked(const char *kind, const wxString& text) const
   {
      for ( const UICall& c : Session().UI().Calls() )
         if ( c.kind == kind && c.text == text )
            return true;
      return false;
   }
};

// ----------------------------------------------------------------------------
// custom headers
// ----------------------------------------------------------------------------

TEST_F(ComposerHeaders, CustomHeadersOfEachKind)
{
   FolderProfiles p;
   Profile *g = p.global;
   // A list entry such as CustomHeadersBoth holds the names, separated by colons; the value of a
   // name stands under "CustomHeaders:name:kind". So "X-B:organization" needs the two value
   // entries that follow it.
   g->writeEntry("CustomHeadersNews", "X-N");
   g->writeEntry("CustomHeaders:X-N:News", "n");
   g->writeEntry("CustomHeadersMail", "X-A");
   g->writeEntry("CustomHeaders:X-A:Mail", "a");
   g->writeEntry("CustomHeadersBoth", "X-B:organization");
   g->writeEntry("CustomHeaders:X-B:Both", "b");
   g->writeEntry("CustomHeaders:organization:Both", "lower");
   g->writeEntry("Organization", "Acme");

   // Mail and News give their own list followed by the one for both, Max gives all three, news
   // first. The Organization option comes last as a header of kind Both, and as organization in
   // lower case is another name, the two stand side by side.
   const struct
   {
      CustomHeaderType kind;
      const char *names;
   } cases[] =
   {
      // a name that differs only in case does not stand for "Organization"
      { CustomHeader_Mail, "X-A=a X-B=b organization=lower Organization=Acme" },
      { CustomHeader_News, "X-N=n X-B=b organization=lower Organization=Acme" },
      { CustomHeader_Both, "X-B=b organization=lower Organization=Acme" },
      { CustomHeader_Max, "X-N=n X-A=a X-B=b organization=lower Organization=Acme" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.kind);
      wxArrayString names, values;
      wxArrayInt kinds;
      const int count = GetCustomHeaders(p.folder, c.kind, &names, &values, &kinds);
      wxString got;
      for ( size_t n = 0; n < names.size(); n++ )
         got << (n ? " " : "") << names[n] << "=" << values[n];
      EXPECT_EQ(Str(got), c.names);
      EXPECT_EQ(count, static_cast<int>(names.size()));
      EXPECT_EQ(kinds.back(), CustomHeader_Both);
   }

   // one of that exact name replaces the option
   g->writeEntry("CustomHeadersBoth", "Organization");
   g->writeEntry("CustomHeaders:Organization:Both", "Own");
   wxArrayString names, values;
   // X-A and Organization make 2; the option's Acme would make a third. X-B is gone, as the list
   // no longer names it although its value is still stored.
   EXPECT_EQ(GetCustomHeaders(p.folder, CustomHeader_Mail, &names, &values), 2);
   EXPECT_EQ(values.back(), "Own");

   // The calls below are meant to fail an assertion, so the catcher must be in place first. A null
   // profile or a null array of names gives -1; the kinds may be left out.
   AssertCatcher asserts;
   EXPECT_EQ(GetCustomHeaders(nullptr, CustomHeader_Mail, &names, &values), -1);
   EXPECT_EQ(GetCustomHeaders(p.folder, CustomHeader_Mail, nullptr, &values), -1);
   EXPECT_TRUE(asserts.Caught("invalid parameter"));
}

TEST_F(ComposerHeaders, HeaderNames)
{
   // An accepted name leaves the error empty. Tab and 7F are ASCII, yet get the message about
   // ASCII, while blank and colon have their own. The empty name is accepted, so a caller that
   // needs a name has to check for that itself.
   const struct { const char *name; bool ok; const char *error; } cases[] =
   {
      { "X-Mailing-List", true, "" },
      { "", true, "" },
      { "X Bad", false, "spaces are not allowed" },
      { "X:Bad", false, "colons are not allowed" },
      { "X-\tTab", false, "only ASCII characters are allowed" },
      { "X-\x7f", false, "only ASCII characters are allowed" },
      { "~!#$%&'*+-.^_`|", true, "" },
      // the first offending character decides
      { "a:b c", false, "colons are not allowed" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.name);
      wxString error;
      EXPECT_EQ(ValidateHeaderName(c.name, &error), c.ok);
      EXPECT_EQ(Str(error), c.error);
   }
   wxString error;
   EXPECT_FALSE(ValidateHeaderName(wxString::FromUTF8("X-Grüße"), &error));
   EXPECT_EQ(error, "only ASCII characters are allowed");
}

// types into the entry as a person does
void TypeIn(AppSession& s, wxWindow *window, const wxString& text)
{
   // The simulated keys go to the window with the focus, not to the one passed in. A failed
   // assertion leaves just this function; the caller goes on.
   ASSERT_TRUE(GiveFocus(s, window));
   wxUIActionSimulator sim;
   sim.Text(text.utf8_str());
   s.RunFor(200, true);
}

TEST_F(ComposerHeaders, HeaderDialogRefusesBlanksAndSlashes)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   // the error boxes are the scripted ones
   Session().UI().ClearCalls();

   // Noted inside the dialog and checked after it. A dialog still modal after OK has refused the
   // name.
   bool openAfterBlank = false, openAfterSlash = false;
   DialogScript script(Session(), "Zelmarin: Edit custom headers", [&](AppSession& s,
                                                                        wxDialog *dlg)
   {
      auto *name = FindChildOf<wxComboBox>(dlg, 0);
      auto *value = FindChildOf<wxComboBox>(dlg, 1);
      ASSERT_TRUE(name && value);
      // Typing adds to what a box holds, so both are emptied first. The value is typed once and
      // stays through the two refusals, hence "v" at the end.
      name->SetValue("");
      value->SetValue("");
      TypeIn(s, name, "X Bad");
      TypeIn(s, value, "v");
      ClickButton(s, dlg, wxID_OK);
      openAfterBlank = dlg->IsModal();

      name->SetValue("");
      TypeIn(s, name, "X/Bad");
      ClickButton(s, dlg, wxID_OK);
      openAfterSlash = dlg->IsModal();

      name->SetValue("");
      TypeIn(s, name, "X-Good");
      ClickButton(s, dlg, wxID_OK);
   });

   wxString name, value;
   // Starts as true, so that the false below must have been set by the call.
   bool stored = true;
   // a message's header: the save box, not the kind choice
   ASSERT_TRUE(ConfigureCustomHeader(cv->GetProfile(), cv, &name, &value, &stored,
                                     CustomHeader_Mail));
   EXPECT_TRUE(script.Ran());
   EXPECT_TRUE(openAfterBlank);
   EXPECT_TRUE(openAfterSlash);
   EXPECT_TRUE(Asked("message", "Specified header name is invalid: spaces are not allowed."));
   EXPECT_TRUE(Asked("message",
                     "Specified header name is invalid: slashes are not allowed in this context."));
   EXPECT_EQ(name, "X-Good");
   EXPECT_EQ(value, "v");
   EXPECT_FALSE(stored);
   EXPECT_EQ(cv->GetProfile()->readEntry("CustomHeadersMail", wxString()), "");
}

TEST_F(ComposerHeaders, SavingAFoldersInheritedListWritesNothing)
{
   FolderProfiles p;
   p.global->writeEntry("CustomHeadersMail", "X-A");
   p.global->writeEntry("CustomHeaders:X-A:Mail", "a");
   p.global->writeEntry("Organization", "Acme");
   const size_t before = p.global->GetEntryCount();

   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   // -1 tells a script that never got to the list from an empty list.
   int rows = -1;
   DialogScript script(Session(), "Zelmarin: Configure custom headers",
                       [&](AppSession& s, wxDialog *dlg)
   {
      auto *list = dynamic_cast<wxListCtrl *>(dlg->FindWindow("HeaderEditList"));
      ASSERT_TRUE(list);
      rows = list->GetItemCount();
      ClickButton(s, dlg, wxID_OK);
   });
   EXPECT_TRUE(ConfigureCustomHeaders(p.folder, cv));
   EXPECT_TRUE(script.Ran());
   // the inherited header and the one of the option
   EXPECT_EQ(rows, 2);
   // OK without a change must add no entry to the global profile, though both rows came from
   // there.
   EXPECT_EQ(p.global->GetEntryCount(), before);
   EXPECT_EQ(p.folder->readEntry("Organization", wxString()), "Acme");
}

// ----------------------------------------------------------------------------
// extra and reply headers
// ----------------------------------------------------------------------------

wxString Entries(const wxComposeView *cv)
{
   // Names and values are parallel arrays; they are joined in stored order, so the order counts in
   // comparisons.
   wxString s;
   for ( size_t n = 0; n < cv->GetExtraHeaderNames().size(); n++ )
      s << (n ? "|" : "") << cv->GetExtraHeaderNames()[n] << "=" << cv->GetExtraHeaderValues()[n];
   return s;
}

TEST_F(ComposerHeaders, ExtraEntriesMatchNamesExactly)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   // The fourth call finds X-A and replaces its value in place, so X-A=3 stays in front; x-a is
   // another name. An empty value is kept for a new name, but takes away an existing one, as x-a
   // shows further down.
   cv->AddHeaderEntry("X-A", "1");
   cv->AddHeaderEntry("x-a", "2");
   cv->AddHeaderEntry("X-Empty", "");
   cv->AddHeaderEntry("X-A", "3");
   EXPECT_EQ(Entries(cv), "X-A=3|x-a=2|X-Empty=");
   cv->AddHeaderEntry("x-a", "");
   EXPECT_EQ(Entries(cv), "X-A=3|X-Empty=");
}

TEST_F(ComposerHeaders, ReplyHeadersFollowTheAnswer)
{
   // The answer is the id of the message replied to; an empty one makes the message start a new
   // thread. Then In-Reply-To goes and the old id is cut off the end of References: "<m0@x>
   // <m1@x>" leaves "<m0@x>", and "<m1@x>" alone leaves no header. Another id takes the place of
   // the old one. If References does not hold the old id, the new one is appended on a folded
   // line. The same id or a cancelled box changes nothing and returns false.
   const struct
   {
      const char *name;
      std::vector<std::pair<const char *, const char *>> entries;
      const char *answer;   // null: cancelled
      bool changed;
      const char *after;
   } cases[] =
   {
      { "new thread, only the old id", { { "In-Reply-To", "<m1@x>" }, { "References", " <m1@x> " } },
        "", true, "" },
      { "new thread, two ids", { { "In-Reply-To", "<m1@x>" },
                                 { "References", "<m0@x>\r\n <m1@x>" } },
        "", true, "References=<m0@x>" },
      { "other id", { { "In-Reply-To", "<m1@x>" }, { "References", "<m0@x> <m1@x>" } },
        "<m2@x>", true, "In-Reply-To=<m2@x>|References=<m0@x> <m2@x>" },
      { "new message becomes a reply", { }, "<m1@x>", true,
        "In-Reply-To=<m1@x>|References=<m1@x>" },
      { "references without the old id", { { "References", "<m0@x>" } }, "<m1@x>", true,
        "References=<m0@x>\r\n <m1@x>|In-Reply-To=<m1@x>" },
      { "same id", { { "In-Reply-To", "<m1@x>" } }, "<m1@x>", false, "In-Reply-To=<m1@x>" },
      { "cancelled", { { "In-Reply-To", "<m1@x>" } }, nullptr, false, "In-Reply-To=<m1@x>" },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.name);
      wxComposeView *cv = NewComposer();
      ASSERT_TRUE(cv);
      for ( const auto& e : c.entries )
         cv->AddHeaderEntry(e.first, e.second);
      Session().UI().ClearCalls();
      if ( c.answer )
         Session().UI().AnswerText(c.answer);
      else
         Session().UI().AnswerCancel();
      EXPECT_EQ(cv->ConfigureReplyHeaders(), c.changed);
      EXPECT_EQ(Str(Entries(cv)), c.after);
      ASSERT_EQ(Session().UI().Calls().size(), 1u);
      EXPECT_EQ(Session().UI().Calls()[0].title, "Is this message a reply?");
      // Destroy() of a top-level window takes effect later; Settle() gives it the time before the
      // next case opens its composer.
      cv->Destroy();
      Session().Settle();
   }
}

// the button beside Subject that tells whether the message is a reply
ToggleIconButton *ReplyButtonOf(wxWindow *parent)
{
   // Searches depth first. The tooltip tells the button from others of its class, and since it
   // changes with the state, both texts have to be tried.
   for ( wxWindow *child : parent->GetChildren() )
   {
      auto *button = dynamic_cast<ToggleIconButton *>(child);
      const wxString tip = button ? button->GetToolTipText() : wxString();
      if ( tip == "This is a reply to another message" || tip == "This is a start of new thread" )
         return button;
      if ( ToggleIconButton *inner = ReplyButtonOf(child) )
         return inner;
   }
   return nullptr;
}

// A click on it asks what "Set if this is a reply..." asks and shows the outcome.
TEST_F(ComposerHeaders, ReplyButtonClickedAsksForTheReplyAndShowsIt)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   ToggleIconButton *button = ReplyButtonOf(cv);
   ASSERT_TRUE(button);
   Session().Settle();
   EXPECT_FALSE(button->ShownOn());

   // One composer goes through all three clicks, so each starts from the state the last one left:
   // set, still set after a cancel, then cleared by an empty answer.
   const struct { const char *answer; bool on; const char *after; } clicks[] = {
      { "<m1@x>", true, "In-Reply-To=<m1@x>|References=<m1@x>" },
      { nullptr, true, "In-Reply-To=<m1@x>|References=<m1@x>" },
      { "", false, "" },
   };
   for ( const auto& c : clicks )
   {
      SCOPED_TRACE(c.answer ? c.answer : "cancelled");
      Session().UI().ClearCalls();
      if ( c.answer )
         Session().UI().AnswerText(c.answer);
      else
         Session().UI().AnswerCancel();
      ASSERT_TRUE(Click(Session(), button));
      // The click is handled by the event loop, so Calls() can still be empty here; reading its
      // first entry needs this wait.
      ASSERT_TRUE(Session().WaitUntil([&] { return !Session().UI().Calls().empty(); }, 3000));
      Session().Settle();
      EXPECT_EQ(Session().UI().Calls()[0].title, "Is this message a reply?");
      EXPECT_EQ(Str(Entries(cv)), c.after);
      EXPECT_EQ(button->ShownOn(), c.on);
      EXPECT_EQ(button->GetToolTipText(), c.on ? "This is a reply to another message"
                                               : "This is a start of new thread");
      // True for the first click alone, as the second is cancelled and the third turns the button
      // off.
      if ( c.on && c.answer )
         Session().Screenshot("composer-reply-button-on", cv);
   }
   cv->Destroy();
   Session().Settle();
}

// ----------------------------------------------------------------------------
// building
// ----------------------------------------------------------------------------

// the message text with the lines that change from run to run made fixed
std::string Fixed(const wxString& text)
{
   std::string s = Str(text);
   // [^\r]* stops before the CR, so the value is replaced and the line end stays.
   s = std::regex_replace(s, std::regex("Date: [^\r]*"), "Date: D");
   s = std::regex_replace(s, std::regex("Message-ID: [^\r]*"), "Message-ID: M");
   s = std::regex_replace(s, std::regex("X-Mailer: [^\r]*"), "X-Mailer: X");
   std::smatch m;
   if ( std::regex_search(s, m, std::regex("BOUNDARY=\"([^\"]*)\"")) )
   {
      // Has to be a copy: the match refers into s, which the loop changes.
      const std::string boundary = m[1];
      // Takes out one occurrence per round and searches again from the start. It ends because a
      // boundary longer than one letter is not found in "B".
      for ( size_t pos; (pos = s.find(boundary)) != std::string::npos; )
         s.replace(pos, boundary.length(), "B");
   }
   return s;
}

TEST_F(ComposerHeaders, BuiltMessageAgainstTheGoldenText)
{
   Profile *g = zApp->GetProfile();
   g->writeEntry("CustomHeadersMail", "X-Custom");
   g->writeEntry("CustomHeaders:X-Custom:Mail", "c");
   g->writeEntry("HostName", "example.invalid");

   ScratchDir dir("build");
   const std::string file = dir.Path() + "/notes.txt";
   ASSERT_TRUE(fixture::WriteFileMode(file, "file text\n", 0600));

   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   cv->AddRecipients("a@example.test", Recipient_To, false);
   cv->AddRecipients("b@example.test", Recipient_Cc, false);
   cv->SetSubject("Golden");
   cv->AddHeaderEntry("X-First", "1");
   cv->AddHeaderEntry("X-Second", "2");
   // Replaces the value of the first entry at its place, so there is one X-First, still ahead of
   // X-Second.
   cv->AddHeaderEntry("X-First", "one");
   cv->InsertText("Body line\n");

   EditorContentPart *part = new EditorContentPart;
   part->SetFile(file);
   part->SetMimeType("TEXT/PLAIN");
   part->SetDisposition("ATTACHMENT");
   cv->GetEditor()->InsertAttachment(wxBitmap(16, 16), part);

   EditorContentPart *data = new EditorContentPart;
   void *bytes = malloc(4);
   memcpy(bytes, "DATA", 4);
   // only the base name goes out, never where it lay
   data->SetData(bytes, 4, "/home/user/secret/card.vcf", "/home/user/secret/card.vcf");
   data->SetMimeType("TEXT/X-VCARD");
   data->SetDisposition("ATTACHMENT");
   cv->GetEditor()->InsertAttachment(wxBitmap(16, 16), data);

   // BuildMessage() hands the message over to the caller; null means that it failed.
   std::unique_ptr<SendMessage> msg(cv->BuildMessage(wxComposeView::Build_Interactive));
   ASSERT_TRUE(msg) << Session().AllLogged();
   wxString text;
   ASSERT_TRUE(msg->WriteToString(text));
   // Without this, later messages built from the application's profile would carry X-Custom too.
   g->DeleteEntry("CustomHeadersMail");
   g->DeleteEntry("CustomHeaders:X-Custom:Mail");

   const std::string golden = ReadFile(std::string(ZM_FIXTURES_DIR) +
                                       "/composer/golden-build.eml");
   EXPECT_EQ(Fixed(text), golden) << Fixed(text);
   EXPECT_EQ(Str(text).find("/home/user"), std::string::npos);
}

TEST_F(ComposerHeaders, UnreadableFilePartsFailTheBuild)
{
   ScratchDir dir("build");
   const std::string empty = dir.Path() + "/empty.txt";
   ASSERT_TRUE(fixture::WriteFileMode(empty, "", 0600));
   const std::string missing = dir.Path() + "/gone.txt";

   // An empty file can be opened but gives no bytes, and this counts as a read error; a missing
   // one fails at opening. The struct holds references, so both strings must outlive it.
   const struct { const std::string& file; const char *error; } cases[] =
   {
      { missing, "Cannot open file '%s' included in this message!" },
      { empty, "Cannot read file '%s' included in this message!" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.file);
      wxComposeView *cv = NewComposer();
      ASSERT_TRUE(cv);
      cv->AddRecipients("a@example.test", Recipient_To, false);
      EditorContentPart *part = new EditorContentPart;
      part->SetFile(c.file);
      part->SetMimeType("TEXT/PLAIN");
      cv->GetEditor()->InsertAttachment(wxBitmap(16, 16), part);

      // One bad part gives no message at all, rather than one without the part.
      EXPECT_EQ(cv->BuildMessage(wxComposeView::Build_Interactive), nullptr);
      EXPECT_TRUE(Session().LoggedAt(wxLOG_Error, wxString::Format(c.error, c.file)))
         << Session().AllLogged();
      cv->Destroy();
      Session().Settle();
   }
}

TEST_F(ComposerHeaders, TextThatTheEncodingCannotHold)
{
   // The euro sign is in ISO-8859-15 but not in ISO-8859-1, and the Cyrillic letter is in neither,
   // so both single-byte encodings fail in turn and UTF-8 is left.
   const wxString text = wxString::FromUTF8("€ Ж");
   // Compared exactly, so the double blank after "like" belongs to it.
   const wxString first = "Text of this message can't be converted to the encoding "
                          "\"ISO-8859-1\", would you like  to send it in encoding "
                          "\"ISO-8859-15\" instead?";
   const wxString second = "Text of this message can't be converted to the encoding "
                           "\"ISO-8859-15\", would you like to send it in UTF-8 instead?";

   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   cv->SetEncoding(wxFONTENCODING_ISO8859_1);

   Session().UI().ClearCalls();
   Session().UI().AnswerYes();
   Session().UI().AnswerYes();
   // On entry the encoding to offer when the composer's own does not hold the text, on return the
   // one used for the bytes.
   wxFontEncoding enc = wxFONTENCODING_ISO8859_15;
   wxCharBuffer buf = cv->EncodeText(text, &enc, wxComposeView::Build_Interactive);
   ASSERT_TRUE(buf.data());
   EXPECT_EQ(std::string(buf.data()), "\xe2\x82\xac \xd0\x96");
   EXPECT_EQ(enc, wxFONTENCODING_UTF8);
   ASSERT_EQ(Session().UI().Calls().size(), 2u);
   EXPECT_EQ(Str(Session().UI().Calls()[0].text), Str(first));
   EXPECT_EQ(Session().UI().Calls()[0].box, "SendDiffEncoding");
   EXPECT_EQ(Str(Session().UI().Calls()[1].text), Str(second));

   // asked once per composer: now only the UTF-8 question, and No cancels
   Session().UI().ClearCalls();
   Session().UI().AnswerNo();
   enc = wxFONTENCODING_ISO8859_15;
   // A null buffer stands for a cancel. The composer remembers the yes to ISO-8859-15, so that
   // question is not put again and one call is left.
   EXPECT_FALSE(cv->EncodeText(text, &enc, wxComposeView::Build_Interactive).data());
   ASSERT_EQ(Session().UI().Calls().size(), 1u);
   EXPECT_EQ(Str(Session().UI().Calls()[0].text), Str(second));

   // a text the composer's encoding holds goes out in it
   Session().UI().ClearCalls();
   enc = wxFONTENCODING_ISO8859_15;
   buf = cv->EncodeText(wxString::FromUTF8("Grüße"), &enc, wxComposeView::Build_Interactive);
   // The composer's encoding comes first even though ISO-8859-15 was passed in, and enc is set to
   // it. FC and DF are single bytes; the literal is split because the e would count as a hex
   // digit.
   EXPECT_EQ(std::string(buf.data()), "Gr\xfc\xdf" "e");
   EXPECT_EQ(enc, wxFONTENCODING_ISO8859_1);
   EXPECT_TRUE(Session().UI().Calls().empty());
   cv->Destroy();
   Session().Settle();

   // never a question when nobody is asked; No to the first one cancels
   cv = NewComposer();
   ASSERT_TRUE(cv);
   cv->SetEncoding(wxFONTENCODING_ISO8859_1);
   enc = wxFONTENCODING_ISO8859_15;
   // Without the interactive flag the same text goes to UTF-8 directly. This does not use up the
   // first question, which the composer still asks below.
   buf = cv->EncodeText(text, &enc, 0);
   EXPECT_EQ(std::string(buf.data()), "\xe2\x82\xac \xd0\x96");
   EXPECT_EQ(enc, wxFONTENCODING_UTF8);
   EXPECT_TRUE(Session().UI().Calls().empty());
   Session().UI().AnswerNo();
   enc = wxFONTENCODING_ISO8859_15;
   EXPECT_FALSE(cv->EncodeText(text, &enc, wxComposeView::Build_Interactive).data());
   EXPECT_EQ(Session().UI().Calls().size(), 1u);
   // an empty text is an empty buffer, not a cancel
   enc = wxFONTENCODING_ISO8859_15;
   buf = cv->EncodeText(wxString(), &enc, wxComposeView::Build_Interactive);
   // data() tells an empty text from a cancel: it is not null here, though the length is 0.
   ASSERT_TRUE(buf.data());
   EXPECT_EQ(buf.length(), 0u);
}

// ----------------------------------------------------------------------------
// recipients
// ----------------------------------------------------------------------------

TEST_F(ComposerHeaders, AddRecipientKeepsOneRowPerAddress)
{
   // The address alone is compared, so the row is found although the second form has a name. To
   // replaces Cc, but Bcc does not replace To, and the status text quotes the address as given the
   // second time.
   const struct
   {
      RecipientType first, second, result;
      const char *status;
   } cases[] =
   {
      { Recipient_Cc, Recipient_To, Recipient_To,
        "Address 'A <a@example.test>' was already in the recipients list with a different "
        "type, just changed the type." },
      { Recipient_To, Recipient_Bcc, Recipient_To,
        "Address 'A <a@example.test>' was already in the recipients list with a different "
        "type, not added." },
      { Recipient_Cc, Recipient_Cc, Recipient_Cc,
        "Address 'A <a@example.test>' is already in the recipients list, not added." },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.status);
      wxComposeView *cv = NewComposer();
      ASSERT_TRUE(cv);
      // A new composer may have rows already, so the count is compared with this one.
      const size_t before = cv->GetExtraRows().size();
      cv->AddRecipient("a@example.test", c.first);
      cv->AddRecipient("A <a@example.test>", c.second);
      ASSERT_EQ(cv->GetExtraRows().size(), before + 1);
      EXPECT_EQ(cv->GetExtraRows()[0]->GetType(), c.result);
      EXPECT_EQ(Str(StatusOf(cv)), c.status);
      cv->Destroy();
      Session().Settle();
   }
}

// Puts a scripted lookup in place of the address books while it lives and gives back the old one
// at the end. Just the exact text "bob" has a match; each text asked for is recorded. The
// installed function holds a pointer to this object, so it must not be copied or moved.
class ScriptedBooks
{
public:
   ScriptedBooks()
   {
      m_old = AdbSetExpander([this](wxArrayString& results, const wxString& text, int,
                                    wxFrame *)
      {
         asked.push_back(text);
         if ( text == "bob" )
            results.push_back("Bob <bob@x.org>");
         return !results.empty();
      });
   }
   ~ScriptedBooks() { AdbSetExpander(m_old); }

   std::vector<wxString> asked;

private:
   AdbExpandFunction m_old;
};

TEST_F(ComposerHeaders, TabCompletesTheLastAddressAndThenMovesOn)
{
   ScriptedBooks books;
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   cv->AddRecipientControl("", Recipient_To);
   Session().Settle();
   wxRcptExtraControl *row = cv->GetExtraRows()[0];
   wxTextCtrl *field = row->GetText();

   const struct
   {
      const char *typed, *after;
      RecipientType type;
      const char *asked;   // null: the books are not asked
   } cases[] =
   {
      { "a@x.org, bob", "a@x.org, Bob <bob@x.org>", Recipient_To, "bob" },
      { "a@x.org;bob", "a@x.org;Bob <bob@x.org>", Recipient_To, "bob" },
      // a quoted comma does not split
      { "\"Lee, bob\" nick", "\"Lee, bob\" nick", Recipient_To, "\"Lee, bob\" nick" },
      { "cc:bob", "Bob <bob@x.org>", Recipient_Cc, "bob" },
      { "a@x.org, ", "a@x.org, ", Recipient_To, nullptr },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.typed);
      // The same row serves all cases, so type, text and record are set back; otherwise Cc or an
      // old question would carry over.
      row->SetType(Recipient_To);
      field->Clear();
      books.asked.clear();
      ASSERT_TRUE(TypeText(Session(), field, c.typed));
      ASSERT_TRUE(PressKey(Session(), field, WXK_TAB));
      EXPECT_EQ(Str(field->GetValue()).find(c.after) != std::string::npos, true)
         << Str(field->GetValue());
      EXPECT_EQ(row->GetType(), c.type);
      if ( c.asked )
      {
         ASSERT_FALSE(books.asked.empty());
         EXPECT_EQ(Str(books.asked.back()).find(c.asked) != std::string::npos, true)
            << Str(books.asked.back());
      }
      else
      {
         EXPECT_TRUE(books.asked.empty());
      }
      // the field keeps the focus until the next Tab
      EXPECT_EQ(wxWindow::FindFocus(), field);
      ASSERT_TRUE(PressKey(Session(), field, WXK_TAB));
      EXPECT_NE(wxWindow::FindFocus(), field);
   }
}

TEST_F(ComposerHeaders, EnterInTheMainRowAddsRowsOfItsType)
{
   wxComposeView *cv = NewComposer();
   ASSERT_TRUE(cv);
   const size_t before = cv->GetExtraRows().size();
   wxTextCtrl *main = cv->GetMainRow()->GetText();
   ASSERT_TRUE(TypeText(Session(), main, "a@example.test"));
   ASSERT_TRUE(PressKey(Session(), main, WXK_RETURN));
   ASSERT_EQ(cv->GetExtraRows().size(), before + 1);
   EXPECT_EQ(cv->GetRecipients(Recipient_To), "a@example.test");
   EXPECT_EQ(main->GetValue(), "");

   cv->GetMainRow()->SetType(Recipient_Cc);
   ASSERT_TRUE(TypeText(Session(), main, "b@example.test"));
   ASSERT_TRUE(PressKey(Session(), main, WXK_RETURN));
   EXPECT_EQ(cv->GetRecipients(Recipient_Cc), "b@example.test");
   // a type prefix gives its row its type, the others take the main row's
   cv->GetMainRow()->SetType(Recipient_To);
   ASSERT_TRUE(TypeText(Session(), main, "bcc:c@example.test, d@example.test"));
   ASSERT_TRUE(PressKey(Session(), main, WXK_RETURN));
   EXPECT_EQ(cv->GetRecipients(Recipient_Bcc), "c@example.test");
   // Newer rows come first: d was added after a.
   EXPECT_EQ(cv->GetRecipients(Recipient_To), "d@example.test, a@example.test");
   EXPECT_EQ(main->GetValue(), "");

   // an empty field moves on
   ASSERT_TRUE(PressKey(Session(), main, WXK_RETURN));
   EXPECT_NE(wxWindow::FindFocus(), main);
   // One row each for a, b, c and d; Enter in the empty field added none.
   EXPECT_EQ(cv->GetExtraRows().size(), before + 4);
   Session().Settle();
   Session().Screenshot("composer-rows-from-the-main-row", cv);
}

} // anonymous namespace
