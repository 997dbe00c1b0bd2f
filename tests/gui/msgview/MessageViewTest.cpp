// The message view on real local mailboxes: which headers reach the viewer and
// how, faces, the order of fetch results, the seen flag and the collected
// addresses, the text for replies, the filter chain, the frame of its own and
// hostile messages.
#include "MsgViewTestUtil.h"

#include "../../../src/modules/viewers/LayoutViewer.h"
#include "../../../src/modules/viewers/TextViewer.h"

#include "Message.h"
#include "Profile.h"
#include "ZEvent.h"
#include "gui/msgview/ViewFilter.h"

#include <wx/base64.h>
#include <wx/config.h>
#include <wx/mstream.h>
#include <wx/stattext.h>
#include <wx/wfstream.h>

#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using zmtest::CallsBetween;
using zmtest::ViewHarness;
using zmtest::ViewerCalls;

namespace
{

// Made in SetUpTestSuite and deleted in TearDownTestSuite; all tests of the file run in this one
// session.
zmtest::AppSession *gs_session = nullptr;

// Adds the Date and the empty line that ends the headers, so the caller's headers must end with a
// newline. Date is thus the last header of each message, which the test of the whole block relies
// on.
std::string Msg(const std::string& headers, const std::string& body = "Text.\n")
{
   return headers + "Date: 01 Dec 2026 10:00:00 +0000\n\n" + body;
}

// a 48 by 48 PNG in base64, made as long as asked by blanks in the middle
std::string FaceValue(size_t length)
{
   wxImage image(48, 48);
   // One flat colour packs into a small PNG, so its base64 is shorter than the lengths asked for
   // and can be filled up.
   image.SetRGB(wxRect(0, 0, 48, 48), 200, 10, 10);
   // The handler is added only if none is there, as the program may have registered its own.
   if ( !wxImage::FindHandler(wxBITMAP_TYPE_PNG) )
      wxImage::AddHandler(new wxPNGHandler);
   wxMemoryOutputStream out;
   image.SaveFile(out, wxBITMAP_TYPE_PNG);
   std::string png(out.GetLength(), '\0');
   out.CopyTo(&png[0], png.size());
   std::string b64(wxBase64Encode(png.data(), png.size()).utf8_str());
   // Blanks after the first character bring the value to exactly the length asked for: n
   // characters of base64 get 966 - n blanks for a value of 966. The picture stays the same as
   // long as the decoder skips blanks. A value that is already long enough is left alone.
   if ( b64.size() < length )
      b64.insert(1, length - b64.size(), ' ');
   return b64;
}

// test view filters: each adds its tag in front of the text it gets
std::vector<wxString>& FilterTrail()
{
   // One list for the whole process, so a test has to clear it before it looks at the order of the
   // filters.
   static std::vector<wxString> s_trail;
   return s_trail;
}

// Each filter puts its tag in front and passes the text on, so the tag of the last one to run
// stands first. The on or off state goes to the base class; this class does not look at it.
class TagFilter : public ViewFilter
{
public:
   TagFilter(MessageView *view, ViewFilter *next, bool enabled, const wxString& tag)
      : ViewFilter(view, next, enabled), m_tag(tag) { }

protected:
   void DoProcess(wxString& text, MessageViewer *viewer, wxTextAttr& style) override
   {
      // only where a folder asks for them: every view of the program lists them
      if ( !m_msgView->GetProfileNoRef()->readEntry("TagFiltersOn", 0L) )
      {
         // Even without a tag the text has to go to the next filter, or it would not reach the
         // viewer.
         m_next->Process(text, viewer, style);
         return;
      }
      // The tag is noted before the text is passed on, so the trail lists the filters in the order
      // they ran.
      FilterTrail().push_back(m_tag);
      text = "[" + m_tag + "]" + text;
      m_next->Process(text, viewer, style);
   }

private:
   wxString m_tag;
};

// Priority and default state are template arguments, so each test filter gets its own combination
// without a class of its own. The name serves three purposes: module name, tag in the text and the
// profile entry that switches the filter.
template <int PRIO, bool ON>
class TagFilterFactory : public ViewFilterFactory
{
public:
   TagFilterFactory(ZInterface *zif, const wxString& name) : ViewFilterFactory(zif), m_name(name) { }
   wxString GetName() const override { return m_name; }
   wxString GetInterface() const override { return VIEWFILTER_INTERFACE; }
   wxString GetDescription() const override { return "Tag " + m_name; }
   wxString GetVersion() const override { return "1.00"; }
   // Reports the version the test is built with, which is what the program's version check
   // compares.
   void GetZVersion(int *major, int *minor, int *release) const override
   {
      *major = ZMODULE_ZVERSION_MAJOR;
      *minor = ZMODULE_ZVERSION_MINOR;
      *release = ZMODULE_ZVERSION_RELEASE;
   }
   int GetPriority() const override { return PRIO; }
   bool IsEnabledByDefault() const override { return ON; }
   ViewFilter *Create(MessageView *view, ViewFilter *next) const override
      { return new TagFilter(view, next, ON, m_name); }

private:
   wxString m_name;
};

// Returns nullptr if the program's version does not fit, with the reason left in err by the check;
// otherwise a new factory.
template <int PRIO, bool ON>
ZModule *MakeTagFilter(const char *name, int major, int minor, ZInterface *zif, int *err)
{
   if ( !ZModule_CheckZVersion(major, minor, err) )
      return nullptr;
   return new TagFilterFactory<PRIO, ON>(zif, name);
}

// These four functions bring the template into the form the registry takes. The release number has
// no name because the check uses only major and minor.
ZModule *MakeFirst10(int ma, int mi, int, ZInterface *z, int *e)
   { return MakeTagFilter<10, true>("TagFirst10", ma, mi, z, e); }
ZModule *MakeHigh70(int ma, int mi, int, ZInterface *z, int *e)
   { return MakeTagFilter<70, true>("TagHigh70", ma, mi, z, e); }
// Has the same priority as TagFirst10, so that the order of equals can be tested.
ZModule *MakeSecond10(int ma, int mi, int, ZInterface *z, int *e)
   { return MakeTagFilter<10, true>("TagSecond10", ma, mi, z, e); }
// A priority of -150 lies below the accepted range. The filter test expects a logged complaint and
// this filter at the end of the chain.
ZModule *MakeLow(int ma, int mi, int, ZInterface *z, int *e)
   { return MakeTagFilter<-150, false>("TagLow", ma, mi, z, e); }

// Runs parallel to the makers in RegisterTagFilters: the name at index n belongs to the function
// at index n, so both lists have to change together.
const char *const gs_tagFilters[] = { "TagFirst10", "TagHigh70", "TagSecond10", "TagLow" };

void RegisterTagFilters()
{
   // The order matters for the two filters of priority 10: the one registered later is expected to
   // come first.
   const ZModuleCreateFunc makers[] = { &MakeFirst10, &MakeHigh70, &MakeSecond10, &MakeLow };
   // A name that is already registered is skipped, so a second call changes nothing.
   for ( size_t n = 0; n < WXSIZEOF(makers); n++ )
      if ( !ZModule_IsRegistered(gs_tagFilters[n]) )
         ZModule_Register(gs_tagFilters[n], VIEWFILTER_INTERFACE,
                          wxString("Tag ") + gs_tagFilters[n], "1.00", makers[n]);
}

// All recorded calls, one per line, for failure messages.
wxString Joined()
{
   wxString all;
   for ( const wxString& c : ViewerCalls() )
      all << c << '\n';
   return all;
}

// A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
   std::ifstream in(path);
   std::stringstream s;
   s << in.rdbuf();
   return s.str();
}

// the entries of one group of a configuration file
std::string Section(const std::string& file, const std::string& header)
{
   // The newline after the header makes it match only at the end of a line. From "[A]\nx=1\n[B]\n"
   // the group "[A]" gives "[A]\nx=1": the end is the newline before the next bracket. The last
   // group runs to the end of the file, and a missing group gives an empty string.
   const size_t start = file.find(header + "\n");
   if ( start == std::string::npos )
      return std::string();
   const size_t end = file.find("\n[", start);
   return file.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // anonymous namespace

// The tests share one program and one set of mailboxes. Seen flags and deletions stay in a
// mailbox, so a test that needs unread messages depends on what earlier tests did there.
class MessageViewTest : public ::testing::Test
{
protected:
   // Writes the mailboxes and their settings, then starts the program, then registers the
   // recording viewer and the tag filters. The tests make their views only after that, so the
   // modules named in the settings are there.
   static void SetUpTestSuite()
   {
      gs_session = new zmtest::AppSession;
      zmtest::AppSession& s = *gs_session;
      zmtest::ConfigFixture& config = s.Config();
      const std::string home = s.Dir().Path() + "/home";
      const std::string mail = home + "/mail";
      std::filesystem::create_directories(mail);

      // The comma inside the quoted name must not split the sender into two addresses. A Cc stands
      // between the two X- headers, so a pattern has to collect them from separate places. The
      // body begins with empty lines, which the reply text is expected to leave out.
      const std::vector<std::string> headers =
      {
         Msg("From: \"Doe, John\" <j@x.org>\nTo: a@x.org\nSubject: Table\n"
             "X-First: one\nCc: c@x.org\nX-Second: two\nMessage-ID: <h0@x.org>\n",
             "\n\nBody line.\n"),
      };
      ASSERT_TRUE(zmtest::WriteMbox(mail + "/Headers", headers));
      config.MboxFolder("Headers", mail + "/Headers");
      config.Set("/Profiles/Headers", "MsgViewer", "RecordingViewer");
      // The same message again in a second mailbox, because ShowHeaders is a setting of the
      // folder.
      ASSERT_TRUE(zmtest::WriteMbox(mail + "/AllHeaders", headers));
      config.MboxFolder("AllHeaders", mail + "/AllHeaders");
      config.Set("/Profiles/AllHeaders", "MsgViewer", "RecordingViewer");
      config.Set("/Profiles/AllHeaders", "ShowHeaders", 1L);

      // The two values lie on either side of the longest accepted length. The subject carries the
      // number, since the log message quotes the subject.
      ASSERT_TRUE(zmtest::WriteMbox(mail + "/Faces", {
         Msg("From: f@x.org\nSubject: Face 966\nFace: " + FaceValue(966) + "\n"),
         Msg("From: f@x.org\nSubject: Face 967\nFace: " + FaceValue(967) + "\n"),
      }));
      config.MboxFolder("Faces", mail + "/Faces");
      config.Set("/Profiles/Faces", "MsgViewer", "RecordingViewer");

      // The first two messages are unread. "Status: RO" marks the third as read and old, so it is
      // the one that must be neither flagged nor collected.
      std::vector<std::string> seen =
      {
         Msg("From: One <one@x.org>\nTo: r@x.org\nSubject: First\n", "First body.\n"),
         Msg("From: Two <two@x.org>\nTo: r@x.org\nSubject: Second\n", "Second body.\n"),
         Msg("From: Three <three@x.org>\nTo: r@x.org\nSubject: Third\nStatus: RO\n"),
      };
      ASSERT_TRUE(zmtest::WriteMbox(mail + "/Seen", seen));
      config.MboxFolder("Seen", mail + "/Seen");
      config.Set("/Profiles/Seen", "MsgViewer", "RecordingViewer");
      // The same three messages with the text viewer. As UIDs are the same in both mailboxes, the
      // frame test can delete equal UIDs in another folder.
      ASSERT_TRUE(zmtest::WriteMbox(mail + "/Text", seen));
      config.MboxFolder("Text", mail + "/Text");
      config.Set("/Profiles/Text", "MsgViewer", "TextViewer");
      // Latin-1 letters, declared so
      ASSERT_TRUE(zmtest::WriteMbox(mail + "/Latin", {
         Msg("From: l@x.org\nTo: r@x.org\nSubject: Latin\nMIME-Version: 1.0\n"
             "Content-Type: text/plain; charset=iso-8859-1\n"
             "Content-Transfer-Encoding: 8bit\n", "Gr\xfc\xdf" "e aus K\xf6ln.\n"),
      }));
      config.MboxFolder("Latin", mail + "/Latin");
      config.Set("/Profiles/Latin", "MsgViewer", "TextViewer");
      ASSERT_TRUE(zmtest::WriteMbox(mail + "/Fresh", seen));
      // No viewer is configured for this folder or globally, so the built-in default decides.
      config.MboxFolder("Fresh", mail + "/Fresh");

      ASSERT_TRUE(zmtest::WriteMbox(mail + "/Filters", seen));
      config.MboxFolder("Filters", mail + "/Filters");
      config.Set("/Profiles/Filters", "MsgViewer", "RecordingViewer");
      // Turns the tag filters on for this folder; elsewhere they pass the text through.
      config.Set("/Profiles/Filters", "TagFiltersOn", 1L);
      // off here although on by default; the parent's value is not looked at
      config.Set("/Profiles/Filters", "TagSecond10", 0L);
      config.SetGlobal("TagFirst10", 0L);
      // the mailboxes' messages are new mail to the program: no sound threads
      config.SetGlobal("NewMailPlaySound", 0L);

      // the hostile ones
      std::string bigSubject(1 << 20, 'S');
      std::string manyX;
      for ( int n = 0; n < 10000; n++ )
         manyX += "X-Line-" + std::to_string(n) + ": value " + std::to_string(n) + "\n";
      // The zero byte is added as a single character, because a string made from a literal would
      // end there.
      std::string nul = "Subject: nul \x01 here\nX-Nul: a";
      nul += '\0';
      nul += "b\n";
      // The third message has quotes that do not pair up. The last has bytes that are not UTF-8:
      // FF and FE cannot occur in it, C3 is not followed by a continuation byte, and E2 82 is cut
      // off before its third byte.
      ASSERT_TRUE(zmtest::WriteMbox(mail + "/Bad", {
         Msg("From: big@x.org\nSubject: " + bigSubject + "\n"),
         Msg("From: many@x.org\nSubject: Many\n" + manyX),
         Msg("From: \"Unbalanced <u@x.org\nTo: \"a, <b@x.org>, \"\nSubject: Quotes\n"),
         Msg("From: n@x.org\n" + nul),
         Msg("From: \xff\xfe <bad@x.org>\nSubject: \xc3\x28 invalid \xe2\x82\n"
             "MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n",
             "Body \xff\xfe end.\n"),
      }));
      config.MboxFolder("Bad", mail + "/Bad");
      config.Set("/Profiles/Bad", "MsgViewer", "TextViewer");
      // The pattern brings all ten thousand X-Line headers into the view, not only into the
      // parser.
      config.Set("/Profiles/Bad", "MsgViewHeaders", "Date:From:Subject:To:X-*:");

      zmtest::AppOptions options;
      options.home = home;
      ASSERT_TRUE(s.Start(options)) << s.AllLogged();
      // The folders above name this viewer in their settings, so it has to be known before the
      // first view is made.
      zmtest::RecordingViewerFactory::Register();
      RegisterTagFilters();
   }

   static void TearDownTestSuite()
   {
      delete gs_session;
      gs_session = nullptr;
   }

   zmtest::AppSession& Session() { return *gs_session; }
};

// ----------------------------------------------------------------------------
// headers
// ----------------------------------------------------------------------------

TEST_F(MessageViewTest, SelectedHeadersFollowTheListInItsOrder)
{
   // Each case pairs a value of MsgViewHeaders with the exact calls the viewer should get. A
   // sender comes as an empty value and a URL call with the shown text and the target split by a
   // bar. "Message-Id" finds the header spelt "Message-ID" and is shown the way the list spells
   // it. An empty list gives no header calls at all.
   const struct
   {
      const char *list;
      std::vector<wxString> calls;
   } cases[] =
   {
      { "From:To:",
        { "Name:From", "Value:", "URL:\"Doe, John\" <j@x.org>|<j@x.org>", "EndHeader",
          "Name:To", "Value:a@x.org", "EndHeader" } },
      // every X- header in message order, then the subject
      { "X-*:Subject",
        { "Name:X-First", "Value:one", "EndHeader", "Name:X-Second", "Value:two", "EndHeader",
          "Name:Subject", "Value:Table", "EndHeader" } },
      { "", { } },
      // ids are never links
      { "Message-Id", { "Name:Message-Id", "Value:<h0@x.org>", "EndHeader" } },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.list);
      // A new view for each case, so nothing shown before can influence the calls.
      ViewHarness h(Session(), "Headers");
      ASSERT_TRUE(h.Ok());
      // Written to the folder's profile before the message is shown, so that the drawing uses this
      // list.
      h.asmf->GetProfile()->writeEntry("MsgViewHeaders", wxString(c.list));
      ASSERT_TRUE(h.Show(h.Uids().at(0)));
      EXPECT_EQ(CallsBetween("StartHeaders", "EndHeaders"), c.calls)
         << Joined();
      // Clear first and EndBody last show that the drawing was complete and that the record holds
      // only this one.
      EXPECT_EQ(ViewerCalls().front(), "Clear");
      EXPECT_EQ(ViewerCalls().back(), "EndBody");
   }
}

TEST_F(MessageViewTest, ShowHeadersShowsTheWholeBlockInOrder)
{
   ViewHarness h(Session(), "AllHeaders");
   ASSERT_TRUE(h.Ok());
   ASSERT_TRUE(h.Show(h.Uids().at(0)));
   std::vector<wxString> names;
   // Only the names matter here; Mid(5) cuts off the five characters of "Name:".
   for ( const wxString& c : CallsBetween("StartHeaders", "EndHeaders") )
      if ( c.StartsWith("Name:") )
         names.push_back(c.Mid(5));
   const std::vector<wxString> expected =
      { "From", "To", "Subject", "X-First", "Cc", "X-Second", "Message-ID", "Date" };
   // the mail library may add its own status lines after ours
   ASSERT_GE(names.size(), expected.size());
   // Compares just the first eight names, so headers added behind them do no harm, while one put
   // in between would fail.
   EXPECT_EQ(std::vector<wxString>(names.begin(), names.begin() + expected.size()), expected);
}

TEST_F(MessageViewTest, FaceOfTheLongestLengthIsTriedAndOneMoreIsNot)
{
   ViewHarness h(Session(), "Faces");
   ASSERT_TRUE(h.Ok());
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 2u);

   zmtest::LogCapture log;
   // Lets messages of the lowest level reach the capture too, whatever level the program had set.
   wxLog::SetLogLevel(wxLOG_Max);
   ASSERT_TRUE(h.Show(uids[0]));
   const std::vector<wxString> headers = CallsBetween("StartHeaders", "EndHeaders");
   // The recorded size shows that the picture was decoded, blanks and all, and not only passed on.
   EXPECT_NE(std::find(headers.begin(), headers.end(), "Face:48x48"), headers.end())
      << log.All();
   EXPECT_FALSE(log.Contains("Face header")) << log.All();
   // the face is no header line of its own
   EXPECT_EQ(std::find(headers.begin(), headers.end(), "Name:Face"), headers.end());

   ASSERT_TRUE(h.Show(uids[1]));
   const std::vector<wxString> after = CallsBetween("StartHeaders", "EndHeaders");
   // With one character more, the picture must not reach the viewer, and the log has to say why.
   EXPECT_EQ(std::find(after.begin(), after.end(), "Face:48x48"), after.end());
   EXPECT_TRUE(log.Contains("Message \"Face 967\" Face header is too long, ignored."))
      << log.All();
}

// ----------------------------------------------------------------------------
// fetching
// ----------------------------------------------------------------------------

TEST_F(MessageViewTest, ALaterRequestWinsOverASlowerEarlierOne)
{
   ViewHarness h(Session(), "Seen");
   ASSERT_TRUE(h.Ok());
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 3u);

   // Holds the events back, so that both requests are under way before an answer can be delivered.
   ZEventManager::Suspend(true);
   h.view->ShowMessage(uids[0]);
   h.view->ShowMessage(uids[1]);
   ZEventManager::Suspend(false);
   // Exactly one drawing: the answer to the first request was dropped when it came in.
   ASSERT_TRUE(Session().WaitUntil([&] { return h.view->GetShowCount() == 1; }));

   // the first request's answer coming last changes nothing
   MailFolder_obj mf(h.asmf->GetMailFolder());
   Message *first = mf->GetMessage(uids[0]);
   ASSERT_TRUE(first);
   // Builds by hand the answer the view would get for the first message and addresses it to this
   // view, to have it arrive after the second message is shown.
   ASMailFolderResult *late = ASMailFolderResultMessage::Create(h.asmf, 1, first, uids[0],
                                                                h.view);
   // The reference from GetMessage is given back as soon as the result is made, so the result has
   // to hold one of its own. The result itself is released in the same way after sending.
   first->DecRef();
   ZEventManager::Send(new ZEventASFolderResultData(late));
   late->DecRef();
   Session().Settle();

   EXPECT_EQ(h.view->GetShowCount(), 1u);
   EXPECT_EQ(h.view->GetUId(), uids[1]);
   const std::vector<wxString> calls = CallsBetween("StartHeaders", "EndHeaders");
   // The record still holds the subject of the second message, so the late answer did not redraw
   // anything.
   EXPECT_NE(std::find(calls.begin(), calls.end(), "Value:Second"), calls.end());

   // the one shown again: no fetch, no drawing
   const size_t pending = ZEventManager::GetPendingCount();
   // The number of waiting events is taken before and after. If it is the same, the view asked for
   // nothing, as it already shows this message.
   h.view->ShowMessage(uids[1]);
   EXPECT_EQ(ZEventManager::GetPendingCount(), pending);
   Session().Settle();
   EXPECT_EQ(h.view->GetShowCount(), 1u);
}

TEST_F(MessageViewTest, AnUnseenMessageIsMarkedSeenAndCollectedOnce)
{
   ViewHarness h(Session(), "Seen");
   ASSERT_TRUE(h.Ok());
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 3u);
   // The record of collections is shared by all tests, so calls from earlier ones are dropped
   // here.
   AutoCollectCalls().clear();

   // This message must not have been shown in the "Seen" mailbox before. The test above only
   // requests it and ends with the second one on display.
   ASSERT_TRUE(h.Show(uids[0]));
   ASSERT_EQ(AutoCollectCalls().size(), 1u);
   EXPECT_EQ(AutoCollectCalls()[0].uid, uids[0]);
   EXPECT_EQ(AutoCollectCalls()[0].mode, 2);
   EXPECT_EQ(AutoCollectCalls()[0].book, "autocollect.adb");
   EXPECT_EQ(AutoCollectCalls()[0].folderName, "Seen");
   // The flag is read from the folder's header list, so it is the stored status that is checked
   // and not something the view remembers.
   ZObjectRC_obj<HeaderInfoList> hil(h.mf->GetHeaders());
   ASSERT_TRUE(hil);
   const HeaderInfo *hi = hil->GetEntryUId(uids[0]);
   ASSERT_TRUE(hi);
   EXPECT_TRUE(hi->GetStatus() & MailFolder::MSG_STAT_SEEN);

   // seen before: neither flagged nor collected again
   ASSERT_TRUE(h.Show(uids[2]));
   // The third message was shown in between, because a second request for the message on display
   // would be ignored. Now the first one is really drawn again, and being seen it is not collected
   // a second time.
   ASSERT_TRUE(h.Show(uids[0]));
   EXPECT_EQ(AutoCollectCalls().size(), 1u);
}

TEST_F(MessageViewTest, ReplyTextIsTheShownBodyOrTheSelection)
{
   ViewHarness h(Session(), "Headers");
   ASSERT_TRUE(h.Ok());
   // the composer's way: ask, let the queued result in, take the text
   h.view->ShowMessage(h.Uids().at(0));
   // Delivers the queued answer at once, so the text is there in the next line without waiting.
   ZEventManager::DispatchPendingChecked();
   // The empty lines at the start of the body are gone, and the line ends with CR LF.
   EXPECT_EQ(h.view->GetTextForReply(), "Body line.\r\n");

   auto *viewer = dynamic_cast<zmtest::RecordingViewer *>(h.view->GetViewer());
   ASSERT_TRUE(viewer);
   // Sets the selection directly in the recording viewer, in place of marking text with the mouse.
   viewer->selection = "line";
   EXPECT_EQ(h.view->GetTextForReply(), "line");
   // With the option off, the selection is passed over although it is still there, and the whole
   // body is taken.
   h.asmf->GetProfile()->writeEntry("ReplyQuoteSelection", 0L);
   EXPECT_EQ(h.view->GetTextForReply(), "Body line.\r\n");
   h.asmf->GetProfile()->DeleteEntry("ReplyQuoteSelection");
}

// ----------------------------------------------------------------------------
// the filter chain
// ----------------------------------------------------------------------------

TEST_F(MessageViewTest, FiltersRunByPriorityAndTheirStoredState)
{
   // The capture starts before the view is made, since the complaint about the priority may come
   // as soon as the chain is built.
   zmtest::LogCapture log;
   ViewHarness h(Session(), "Filters");
   ASSERT_TRUE(h.Ok());
   FilterTrail().clear();
   ASSERT_TRUE(h.Show(h.Uids().at(0)));

   // 70, the later 10 before the earlier one, the one below the floor last
   std::vector<wxString> names;
   std::vector<bool> states;
   wxString name, desc;
   bool enabled;
   // The cookie keeps the place in the list between the calls and has to be null at the start.
   void *cookie = nullptr;
   for ( bool more = h.view->GetFirstViewFilter(&name, &desc, &enabled, &cookie); more;
         more = h.view->GetNextViewFilter(&name, &desc, &enabled, &cookie) )
   {
      // The program's own filters are in the same chain and are left out of the comparison.
      if ( name.StartsWith("Tag") )
      {
         names.push_back(name);
         states.push_back(enabled);
      }
   }
   EXPECT_EQ(names, (std::vector<wxString>{ "TagHigh70", "TagSecond10", "TagFirst10",
                                              "TagLow" }));
   // stored off in the folder; the global value is not the folder's own
   EXPECT_EQ(states, (std::vector<bool>{ true, false, true, false }));

   // the disabled ones hand the text on untouched; the reply text is what the
   // viewer got
   EXPECT_EQ(FilterTrail(), (std::vector<wxString>{ "TagHigh70", "TagFirst10" }));
   // TagHigh70 runs first and makes "[TagHigh70]First body."; TagFirst10 then puts its tag in
   // front of that. The tags therefore read in the reverse order of running.
   const std::vector<wxString> body = CallsBetween("StartPart", "EndPart");
   EXPECT_EQ(body, (std::vector<wxString>{ "Text:[TagFirst10][TagHigh70]First body.\r\n" }));
   EXPECT_EQ(h.view->GetTextForReply(), "[TagFirst10][TagHigh70]First body.\r\n");

   int reported = 0;
   for ( const auto& r : log.Records() )
      if ( r.text == "Incorrect message view filter priority -150 for the filter \"TagLow\"" )
         reported++;
   // The complaint has to come once for the view, not once for each text that passes through.
   EXPECT_EQ(reported, 1) << log.All();
}

TEST_F(MessageViewTest, TogglingAFilterStoresItAndRedraws)
{
   // A plain frame with its own menu and status bar takes the place of the main frame, because
   // CreateViewMenu puts the filter items into the menu bar of the view's frame.
   wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "toggle");
   frame->SetMenuBar(new wxMenuBar);
   frame->CreateStatusBar();
   frame->Show();
   ZFolder_obj folder(ZFolder::Get("Filters"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get(), MailFolder::Normal));
   ASSERT_TRUE(mf);
   ASMailFolder_obj asmf(ASMailFolder::Create(mf.Get()));
   MessageView *view = MessageView::Create(frame);
   view->SetFolder(asmf.Get());
   view->CreateViewMenu();
   // GetFilterNames belongs to the wx class and not to the interface, hence the cast.
   auto *wxview = dynamic_cast<wxMessageView *>(view);
   ASSERT_TRUE(wxview);
   const int n = wxview->GetFilterNames().Index("TagHigh70");
   ASSERT_NE(n, wxNOT_FOUND);
   // The filter items have consecutive ids from 10043 on, in the order of GetFilterNames, so index
   // n gives the id. The label check below confirms that the right item was found.
   const int id = 10043 + n;
   wxMenuItem *item = frame->GetMenuBar()->FindItem(id);
   ASSERT_TRUE(item);
   EXPECT_TRUE(item->IsChecked());
   EXPECT_EQ(item->GetItemLabelText(), "Tag TagHigh70");

   const UIdArray uids = zmtest::ListedUids(mf.Get());
   ASSERT_FALSE(uids.empty());
   view->ShowMessage(uids[0]);
   ASSERT_TRUE(Session().WaitUntil([&] { return view->GetShowCount() == 1; }));

   // the menu's command, as the frame hands it over
   EXPECT_TRUE(view->DoMenuCommand(id));
   // readOwnEntry looks only at the folder's own value. The default of -1 tells an entry that was
   // not written from one that holds 0.
   EXPECT_EQ(asmf->GetProfile()->readOwnEntry("TagHigh70", -1), 0);
   // drawn again at once and once more when the message is fetched anew
   ASSERT_TRUE(Session().WaitUntil([&] { return view->GetShowCount() >= 2; }));
   // With TagHigh70 off only the tag of TagFirst10 is left, so the new state already applies to
   // this drawing.
   EXPECT_EQ(CallsBetween("StartPart", "EndPart"),
             (std::vector<wxString>{ "Text:[TagFirst10]First body.\r\n" }));

   EXPECT_TRUE(view->DoMenuCommand(id));
   EXPECT_EQ(asmf->GetProfile()->readOwnEntry("TagHigh70", -1), 1);
   // Taken after the command, so only a drawing that comes later still ends the wait.
   const unsigned long shown = view->GetShowCount();
   ASSERT_TRUE(Session().WaitUntil([&] { return view->GetShowCount() > shown; }));
   // Removes the stored state, so that the folder is back at the filter's default for later tests.
   asmf->GetProfile()->DeleteEntry("TagHigh70");

   // The view goes first, while its frame still exists. Destroy only marks the frame for deletion,
   // which happens while the session settles.
   delete view;
   frame->Destroy();
   Session().Settle();
}

// ----------------------------------------------------------------------------
// viewers
// ----------------------------------------------------------------------------

TEST_F(MessageViewTest, WithoutAViewerModuleNoMessageShowsAndEveryQueryFails)
{
   // An empty name gives a view without a folder, and so without a viewer module. The view then
   // has a simple label as its window.
   ViewHarness h(Session(), "");
   wxStaticText *label = dynamic_cast<wxStaticText *>(h.view->GetWindow());
   ASSERT_TRUE(label);
   EXPECT_EQ(label->GetLabel(), "\n\nNo message");
   EXPECT_TRUE(label->GetWindowStyle() & wxALIGN_CENTRE_HORIZONTAL);
   EXPECT_FALSE(h.view->HasRealViewer());
   // There is still a viewer object to call. It answers each query with false or an empty text, so
   // callers need no null check here.
   MessageViewer *viewer = h.view->GetViewer();
   EXPECT_FALSE(viewer->Find("x"));
   EXPECT_FALSE(viewer->FindAgain());
   EXPECT_EQ(viewer->GetSelection(), "");
   EXPECT_FALSE(h.view->LineDown());
   EXPECT_FALSE(h.view->PageUp());
   EXPECT_FALSE(h.view->Print());
   EXPECT_FALSE(viewer->CanProcess("TEXT/HTML"));
   EXPECT_EQ(h.view->GetTextForReply(), "");
   Session().Screenshot("msgview-no-viewer", h.frame);
}

TEST_F(MessageViewTest, AFreshConfigurationShowsTheLayoutViewerWithoutAWarning)
{
   zmtest::LogCapture log;
   ViewHarness h(Session(), "Fresh");
   ASSERT_TRUE(h.Ok());
   // Nothing in the configuration names this viewer, so it is the program's default, and taking it
   // must not raise the warning of a failed load.
   EXPECT_EQ(h.view->GetViewerName(), "LayoutViewer");
   EXPECT_TRUE(dynamic_cast<LayoutViewer *>(h.view->GetViewer()));
   EXPECT_FALSE(log.All().Contains("Failed to load the configured message viewer")) << log.All();
}

TEST_F(MessageViewTest, AFreshConfigurationFallsBackToTheTextViewerWithAWarning)
{
   // the default viewer switched off by the user, and the HTML viewer, which
   // comes first in the list
   wxConfigBase::Get()->Write("/Profiles/ModulesIgnore", "LayoutViewer:HtmlViewer");
   // Takes the entry out again even if an assertion leaves the test early. It is declared before
   // the harness and so destroyed after it: the viewers stay switched off as long as the view
   // exists.
   struct Restore
   {
      ~Restore() { wxConfigBase::Get()->DeleteEntry("/Profiles/ModulesIgnore"); }
   } restore;
   zmtest::LogCapture log;
   ViewHarness h(Session(), "Fresh");
   ASSERT_TRUE(h.Ok());
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning,
      "Failed to load the configured message viewer 'LayoutViewer'.\n\n"
      "Reverting to the available message viewer 'TextViewer'.")) << log.All();
   EXPECT_EQ(h.view->GetViewerName(), "TextViewer");
   // The configured name is kept although another viewer is in use, so the fallback does not
   // overwrite the user's choice.
   EXPECT_EQ(h.view->GetProfileValues().msgViewer, "LayoutViewer");
   EXPECT_TRUE(dynamic_cast<TextViewer *>(h.view->GetViewer()));

   // a folder switch loads the viewer again, silently
   const wxString warning = "Failed to load the configured message viewer";
   for ( int n = 0; n < 2; n++ )
   {
      // Taking the folder away and giving it back makes the view load its viewer again, twice in
      // all.
      h.view->SetFolder(nullptr);
      h.view->SetFolder(h.asmf);
   }
   const wxString all = log.All();
   size_t warnings = 0;
   // Counts the warnings over the whole log. One in total means that it came with the first load
   // and not with the two that followed.
   for ( size_t at = all.find(warning); at != wxString::npos; at = all.find(warning, at + 1) )
      warnings++;
   EXPECT_EQ(warnings, 1u) << all;
   EXPECT_TRUE(dynamic_cast<TextViewer *>(h.view->GetViewer()));
}

TEST_F(MessageViewTest, ModuleVersionsBelowTheFloorAreRefused)
{
   int err = 0;
   // Version 0.67 is just below the floor, so no module comes back and err is set.
   EXPECT_EQ(zmtest::RecordingViewerFactory::Make(0, 67, 0, nullptr, &err), nullptr);
   EXPECT_EQ(err, 1);
   for ( int minor : { 68, 0 } )
   {
      err = 0;
      // The loop value selects the version: 68 gives 0.68, the lowest accepted one, and 0 gives
      // 1.0, where the minor number is below 68 but the major one is higher.
      ZModule *m = zmtest::RecordingViewerFactory::Make(minor ? 0 : 1, minor, 0, nullptr, &err);
      ASSERT_TRUE(m);
      EXPECT_EQ(err, 0);
      // The caller owns the new module and has to release it.
      m->DecRef();
   }
   // the built-in viewer through the registry
   ZModule *text = ZModule::LoadModule("TextViewer");
   ASSERT_TRUE(text);
   EXPECT_TRUE(dynamic_cast<MessageViewerFactory *>(text));
   int major = -1, minor = -1, release = -1;
   text->GetZVersion(&major, &minor, &release);
   // Puts the version into one number for a single comparison: 0.68.0 gives 0 + 680 + 0 = 680.
   EXPECT_EQ(major * 1000 + minor * 10 + release, 680);
   EXPECT_EQ(text->GetDescription(), "Text only message viewer");
   text->DecRef();
}

// ----------------------------------------------------------------------------
// the frame
// ----------------------------------------------------------------------------

TEST_F(MessageViewTest, AFrameShowsTheMessageAndClosesWhenItIsDeleted)
{
   ZFolder_obj folder(ZFolder::Get("Text"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get(), MailFolder::Normal));
   ASSERT_TRUE(mf);
   ASMailFolder_obj asmf(ASMailFolder::Create(mf.Get()));
   ZFolder_obj otherFolder(ZFolder::Get("Seen"));
   MailFolder_obj otherMf(MailFolder::OpenFolder(otherFolder.Get(), MailFolder::Normal));
   ASSERT_TRUE(otherMf);
   ASMailFolder_obj other(ASMailFolder::Create(otherMf.Get()));
   const UIdArray uids = zmtest::ListedUids(mf.Get());
   ASSERT_EQ(uids.size(), 3u);
   MessageView *view = ShowMessageViewFrame(nullptr, asmf.Get(), uids[1]);
   ASSERT_TRUE(view);
   // The weak reference turns null when the frame is destroyed. A plain pointer could not be asked
   // about that at the end of the test.
   wxWeakRef<wxFrame> frame(view->GetParentFrame());
   ASSERT_TRUE(frame);
   ASSERT_TRUE(Session().WaitUntil([&] { return view->GetShowCount() == 1; }));
   EXPECT_EQ(frame->GetTitle(), "Zelmarin : from Two <two@x.org> about \"Second\"");
   ASSERT_TRUE(frame->GetStatusBar());
   EXPECT_EQ(frame->GetStatusBar()->GetName(), "status_line");
   EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 2);
   wxMenuBar *bar = frame->GetMenuBar();
   ASSERT_TRUE(bar);
   EXPECT_NE(bar->FindMenu("Message"), wxNOT_FOUND);
   EXPECT_NE(bar->FindMenu("View"), wxNOT_FOUND);
   wxTextCtrl *text = dynamic_cast<wxTextCtrl *>(view->GetWindow());
   ASSERT_TRUE(text);
   EXPECT_TRUE(text->GetValue().Contains("Subject: Second\n")) << text->GetValue();
   // The body has to stand on a line of its own and be the last thing in the text.
   EXPECT_TRUE(text->GetValue().EndsWith("\nSecond body.\n")) << text->GetValue();
   Session().Screenshot("msgview-frame", frame);

   // a filter switched in the frame stays with the frame
   auto *wxview = dynamic_cast<wxMessageView *>(view);
   const int n = wxview->GetFilterNames().Index("TagHigh70");
   ASSERT_NE(n, wxNOT_FOUND);
   // Changes a setting in the open frame, so that the end of the test can see whether it reached
   // the stored settings of the folder.
   EXPECT_TRUE(view->DoMenuCommand(10043 + n));
   Session().Settle();

   // another message of the folder, the same UID elsewhere: it stays
   other->DeleteMessages(&uids, 0, nullptr);
   Session().Settle();
   ASSERT_TRUE(frame);
   UIdArray another{ uids[0] };
   // The right folder but a different message, so the frame has to stay as well.
   asmf->DeleteMessages(&another, 0, nullptr);
   Session().Settle();
   ASSERT_TRUE(frame);

   UIdArray shown{ uids[1] };
   asmf->DeleteMessages(&shown, 0, nullptr);
   // The frame closes by itself once its own message is deleted. Its windows must not be touched
   // after this.
   ASSERT_TRUE(Session().WaitUntil([&] { return !frame; }));

   // Writes the settings out first, because the checks read the configuration file itself.
   Profile::FlushAll();
   const std::string after = ReadFile(Session().Config().Path());
   EXPECT_EQ(after.find("__Temp"), std::string::npos);
   // If the group is not in the file, Section gives an empty text and the check holds as well.
   EXPECT_EQ(Section(after, "[Profiles/Text]").find("TagHigh70"), std::string::npos) << after;
}

// The Language menu of a message frame, chosen by keys: the Latin-1 text read
// as KOI8-R shows Cyrillic letters in place of the umlauts, and read as Latin-1
// again, or as declared, the umlauts come back.
TEST_F(MessageViewTest, LanguageMenuReadsTheTextInTheChosenCharacterSet)
{
   ZFolder_obj folder(ZFolder::Get("Latin"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get(), MailFolder::Normal));
   ASSERT_TRUE(mf);
   ASMailFolder_obj asmf(ASMailFolder::Create(mf.Get()));
   const UIdArray uids = zmtest::ListedUids(mf.Get());
   ASSERT_EQ(uids.size(), 1u);
   MessageView *view = ShowMessageViewFrame(nullptr, asmf.Get(), uids[0]);
   ASSERT_TRUE(view);
   wxWeakRef<wxFrame> frame(view->GetParentFrame());
   ASSERT_TRUE(frame);
   ASSERT_TRUE(Session().WaitUntil([&] { return view->GetShowCount() == 1; }));
   wxTextCtrl *text = dynamic_cast<wxTextCtrl *>(view->GetWindow());
   ASSERT_TRUE(text);
   wxMenuBar *bar = frame->GetMenuBar();
   ASSERT_TRUE(bar);

   const wxString latin = wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln.");
   // The same bytes read as KOI8-R: FC becomes Э, DF becomes ъ and F6 becomes Ж, while the ASCII
   // letters stay.
   const wxString koi8 = wxString::FromUTF8("Gr\xd0\xad\xd1\x8a" "e aus K\xd0\x96ln.");
   EXPECT_TRUE(text->GetValue().Contains(latin)) << text->GetValue();

   // Alt-L, then the item's mnemonic; KOI8-R shares its "8" with Hebrew,
   // which comes first
   // the default marks the character set the message declares
   const struct { int id; std::vector<int> keys; const wxString& shown; int checked;
                  const char *shot; }
   steps[] = {
      { 283, { '8', '8', WXK_RETURN }, koi8, 283, "msgview-language-koi8r" },
      { 260, { 'w' }, latin, 260, "msgview-language-latin1" },
      { 283, { '8', '8', WXK_RETURN }, koi8, 283, nullptr },
      { 259, { 'f' }, latin, 260, "msgview-language-default" },
   };
   for ( const auto& step : steps )
   {
      SCOPED_TRACE(step.id);
      // The count from before the keys. Together with the text it shows that the view was drawn
      // again with the chosen character set.
      const unsigned long shows = view->GetShowCount();
      // Alt+L only opens the menu if the focus is in this frame.
      ASSERT_TRUE(zmtest::GiveFocus(Session(), text));
      wxUIActionSimulator sim;
      sim.Char('l', wxMOD_ALT);
      // Gives the menu time to open; the next key would otherwise go to the text control.
      Session().RunFor(400);
      for ( int key : step.keys )
      {
         sim.Char(key);
         Session().RunFor(200);
      }
      EXPECT_TRUE(Session().WaitUntil([&] {
         return view->GetShowCount() > shows && text->GetValue().Contains(step.shown);
      }, 5000)) << text->GetValue();
      EXPECT_TRUE(bar->FindItem(step.checked)->IsChecked());
      // The third step repeats the first and has no picture name, so no second screenshot is
      // taken.
      if ( step.shot )
         Session().Screenshot(step.shot, frame);
   }
   frame->Close(true);
   Session().Settle();
}

TEST_F(MessageViewTest, TheTitleDecodesTheSubjectAndExpandsOnlyBareNames)
{
   const char *const text =
      "From: =?UTF-8?B?SsO2cmc=?= <j@x.org>\r\nSubject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe?=\r\n"
      "Date: 01 Dec 2026 10:00:00 +0000\r\n\r\nHi.\r\n";
   Message *msg = Message::Create(text);
   ASSERT_TRUE(msg);
   // The message is released before the first expansion, so the expander has to hold a reference
   // of its own.
   MsgVarExpander exp(msg);
   msg->DecRef();

   const wxString out = ExpandTemplateText("from $from about \"$subject\"", exp);
   // Sender and subject come out decoded, from base64 and quoted-printable, and the address stays
   // behind the name.
   EXPECT_EQ(out, wxString::FromUTF8("from J\xc3\xb6rg <j@x.org> about \"Gr\xc3\xbc\xc3\x9f" "e\""));
   wxString value;
   // Names are compared without regard to case, but only with an empty category: the same name
   // under "message" is refused in the next line.
   EXPECT_TRUE(exp.Expand("", "SUBJECT", wxArrayString(), &value));
   EXPECT_FALSE(exp.Expand("message", "subject", wxArrayString(), &value));
   EXPECT_FALSE(exp.Expand("", "to", wxArrayString(), &value));
   // An expander without a message is allowed and reports that it has no value.
   MsgVarExpander none(nullptr);
   EXPECT_FALSE(none.Expand("", "from", wxArrayString(), &value));
}

// ----------------------------------------------------------------------------
// hostile messages
// ----------------------------------------------------------------------------

TEST_F(MessageViewTest, HostileHeadersShowAsFarAsTheyGo)
{
   ViewHarness h(Session(), "Bad");
   ASSERT_TRUE(h.Ok());
   const UIdArray uids = h.Uids();
   ASSERT_EQ(uids.size(), 5u);
   // One text per message in mailbox order. The first looks for only the start of the huge
   // subject, the fourth stops before the control character, and the last asks only for the header
   // name, since the form of the invalid bytes is left open.
   const char *const expected[] =
   {
      "Subject: SSSSSSSS", "X-Line-9999: value 9999", "Subject: Quotes", "Subject: nul",
      "Subject: ",
   };
   for ( size_t n = 0; n < uids.size(); n++ )
   {
      SCOPED_TRACE(n);
      // ten thousand header lines take a while under the sanitizers
      ASSERT_TRUE(h.Show(uids[n], 120000));
      wxTextCtrl *text = dynamic_cast<wxTextCtrl *>(h.view->GetWindow());
      ASSERT_TRUE(text);
      // Only the first 500 characters go into a failure message, as the text can be more than a
      // million characters long.
      EXPECT_TRUE(text->GetValue().Contains(expected[n])) << text->GetValue().Left(500);
   }
}

// ----------------------------------------------------------------------------
// the View menu driven from the keyboard
// ----------------------------------------------------------------------------

namespace
{

/// Counts the options changes of one kind for one profile.
struct OptionsChangeSpy : public ZEventReceiver
{
   // Listens from its construction to its destruction, so a spy made inside a loop counts just the
   // changes of that round.
   OptionsChangeSpy() { m_handle = ZEventManager::Register(*this, 801); }
   ~OptionsChangeSpy() override { ZEventManager::Deregister(m_handle); }
   bool OnZEvent(ZEventData& event) override
   {
      // Events of another class are passed over, so kinds holds one entry for each options change.
      if ( auto *change = dynamic_cast<ZEventOptionsChangeData *>(&event) )
         kinds.push_back(change->GetChangeKind());
      return true;
   }
   std::vector<int> kinds;
   ZEventManager::Handle m_handle;
};

/// Picks the n-th item of View|Filters with keys: Alt+V, the submenu's
/// letter, n times down and Enter.
void PickFilterByKeys(zmtest::AppSession& s, wxFrame *frame, wxWindow *focus, int n)
{
   // Simulated keys go to the active window, so the frame has to be in front with the focus inside
   // it before Alt+V is sent.
   frame->Raise();
   focus->SetFocus();
   s.Settle();
   wxUIActionSimulator sim;
   sim.Char('v', wxMOD_ALT);
   // The pauses let each menu open before the next key, which would otherwise be lost or go
   // elsewhere.
   s.RunFor(300);
   sim.Char('f');
   s.RunFor(300);
   // The submenu opens with its first item highlighted, so item 0 needs no down key and item n
   // needs n of them.
   for ( int k = 0; k < n; k++ )
   {
      sim.Char(WXK_DOWN);
      s.RunFor(50);
   }
   sim.Char(WXK_RETURN);
   s.Settle();
}

} // anonymous namespace

TEST_F(MessageViewTest, AFilterPickedFromTheViewMenuByKeysIsStoredAndRedrawn)
{
   ZFolder_obj folder(ZFolder::Get("Filters"));
   MailFolder_obj mf(MailFolder::OpenFolder(folder.Get(), MailFolder::Normal));
   ASSERT_TRUE(mf);
   ASMailFolder_obj asmf(ASMailFolder::Create(mf.Get()));
   const UIdArray uids = zmtest::ListedUids(mf.Get());
   ASSERT_FALSE(uids.empty());
   Profile::FlushAll();
   // The file as it was before the switching, for the comparison at the end.
   const std::string before = ReadFile(Session().Config().Path());

   // The same steps run twice: in a preview, which stores the filter state in the folder's
   // profile, and in a message frame, whose state must not outlive it.
   for ( bool inFrame : { false, true } )
   {
      SCOPED_TRACE(inFrame ? "message frame" : "preview");
      wxFrame *frame = nullptr;
      MessageView *view = nullptr;
      if ( inFrame )
      {
         view = ShowMessageViewFrame(nullptr, asmf.Get(), uids[0]);
         ASSERT_TRUE(view);
         frame = view->GetParentFrame();
      }
      else
      {
         frame = new wxFrame(nullptr, wxID_ANY, "keys");
         frame->SetMenuBar(new wxMenuBar);
         frame->CreateStatusBar();
         frame->Show();
         view = MessageView::Create(frame);
         view->SetFolder(asmf.Get());
         view->CreateViewMenu();
         // as the main frame hands its menu commands to the folder view's preview
         frame->Bind(wxEVT_MENU, [&view](wxCommandEvent& event)
                     { view->DoMenuCommand(event.GetId()); });
         view->ShowMessage(uids[0]);
      }
      ASSERT_TRUE(frame);
      frame->SetSize(0, 0, 700, 500);
      ASSERT_TRUE(Session().WaitUntil([&] { return view->GetShowCount() == 1; }));
      auto *wxview = dynamic_cast<wxMessageView *>(view);
      ASSERT_TRUE(wxview);
      const int n = wxview->GetFilterNames().Index("TagHigh70");
      ASSERT_NE(n, wxNOT_FOUND);
      wxMenuItem *item = frame->GetMenuBar()->FindItem(10043 + n);
      ASSERT_TRUE(item);
      // The profile is taken from the view and not from the folder, because a message frame may
      // work on one of its own.
      Profile *profile = view->GetProfileNoRef();
      ASSERT_TRUE(profile);

      // The filter is on by default, so the first pick turns it off and the second turns it on
      // again.
      for ( long expected : { 0L, 1L } )
      {
         // A new spy for each pick, so exactly one change of kind Ok is expected from it.
         OptionsChangeSpy spy;
         // Taken before the keys, so a drawing that happens at once counts as well.
         const unsigned long shown = view->GetShowCount();
         PickFilterByKeys(Session(), frame, view->GetWindow(), n);
         ASSERT_TRUE(Session().WaitUntil([&]
            { return profile->readOwnEntry("TagHigh70", -1) == expected; }))
            << "filter " << n << " not toggled";
         EXPECT_EQ(item->IsChecked(), expected == 1);
         EXPECT_EQ(spy.kinds, std::vector<int>{ ZEventOptionsChangeData::Ok });
         ASSERT_TRUE(Session().WaitUntil([&] { return view->GetShowCount() > shown; }));
         // The folder uses the recording viewer, whose window need not be a text control. The text
         // is checked only where there is one.
         wxTextCtrl *text = dynamic_cast<wxTextCtrl *>(view->GetWindow());
         if ( text )
         {
            EXPECT_EQ(text->GetValue().Contains("[TagHigh70]"), expected == 1)
               << text->GetValue();
         }
      }
      Session().Screenshot(inFrame ? "msgview-keys-frame" : "msgview-keys-preview", frame);

      if ( inFrame )
      {
         // Waits until the frame is really destroyed, so that the file is compared only after its
         // settings have been dropped. The view and the profile are not used after the close.
         wxWeakRef<wxFrame> gone(frame);
         frame->Close(true);
         ASSERT_TRUE(Session().WaitUntil([&] { return !gone; }));
      }
      else
      {
         // The preview has written its state into the folder's profile. Without this the entry
         // would stay and the files would differ at the end.
         profile->DeleteEntry("TagHigh70");
         delete view;
         frame->Destroy();
      }
      Session().Settle();
   }

   // the frame's switches went with it; only its place on the screen is kept
   Profile::FlushAll();
   const std::string after = ReadFile(Session().Config().Path());
   // the folders' settings, which come first; the other groups may be rewritten
   // in another order
   const auto folders = [](const std::string& text)
   {
      // Cuts at whichever of the two groups comes first. A group that is not found gives npos, the
      // largest value, so the other one decides; if both are missing, the whole text is compared.
      return text.substr(0, std::min(text.find("[Frames]"), text.find("[Settings")));
   };
   EXPECT_EQ(folders(after), folders(before));
}
