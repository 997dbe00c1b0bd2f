// The logic of showing a message: settings, the fetch through the ticketed
// folder, headers, faces, the filter chain and the viewer's life cycle. The
// window side (wxMessageView) supplies the menus and the default viewer.
#include "gui/msgview/MessageView.h"

#include "ASMailFolder.h"
#include "AdbExpand.h"
#include "FindUrl.h"
#include "HeaderIterator.h"
#include "MailFolder.h"
#include "Message.h"
#include "MimeDecode.h"
#include "MimePart.h"
#include "MimePartCC.h"
#include "MimeType.h"
#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZModuleListing.h"
#include "ZUI.h"
#include "gui/app/AppDialogs.h"
#include "gui/app/LogBoxes.h"
#include "gui/dialogs/Colour.h"
#include "gui/dialogs/FontFamily.h"
#include "gui/frame/MenuDefs.h"
#include "gui/msgview/MessageViewer.h"
#include "gui/msgview/ViewFilter.h"
#include "gui/dialogs/XFaceLoader.h"
#include "gui/dialogs/ZDialogs.h"
#include "gui/options/OptionsDialogsExtra.h"
#include "modules/viewers/HtmlViewer.h"
#include "modules/viewers/TextViewer.h"
#include "modules/viewers/LayoutViewer.h"
#include "modules/viewflt/ViewFilters.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/filefn.h>
#include <wx/strconv.h>
#include <wx/tokenzr.h>

#include <memory>
#include <string>
#include <vector>

#define TRACE_MSGVIEW "msgview"

// the viewers built into the window library take their places in the module list
static ZModuleRegistrar gs_builtinViewersRegistrar(&ZM_RegisterBuiltinViewers);
static ZModuleRegistrar gs_layoutViewerRegistrar(&ZM_RegisterLayoutViewer);
static ZModuleRegistrar gs_builtinFiltersRegistrar(&ZM_RegisterBuiltinViewFilters);
static ZModuleRegistrar gs_htmlViewerRegistrar(&ZM_RegisterHtmlViewer);
// and outgoing faces are read from pictures of any format the toolkit reads
static ZModuleRegistrar gs_xfaceLoaderRegistrar(&XFace_InstallImageLoader);

namespace
{

// the menu commands the view handles itself
enum
{
   // DoMenuCommand returns true for the ids it handles itself and false for the rest. Ids named
   // here and not in MenuDefs.h have to agree with the entries of the frame's menus.
   WXMENU_EDIT_COPY = 160,
   WXMENU_EDIT_SELECTALL = 163,
   WXMENU_EDIT_FIND = 165,
   WXMENU_EDIT_FINDAGAIN = 166,
   WXMENU_MSG_TOGGLEHEADERS = 232,
   WXMENU_HELP_CONTEXT = 322,
   WXMENU_LANG_LAST = 291,
   // Both limits belong to the range, so 10043 to 10072 gives 30 filter entries. The viewer range
   // starts right behind it at 10073 and holds another 30. Widening the filter range means moving
   // the viewer range too, or DoMenuCommand would take a viewer id for a filter.
   WXMENU_VIEW_FILTERS_BEGIN = 10043,
   WXMENU_VIEW_FILTERS_END = 10072,
   WXMENU_VIEW_VIEWERS_BEGIN = 10073,
   WXMENU_VIEW_VIEWERS_END = 10102,
   HELP_MESSAGE_VIEW = 2003
};

// content flags of a part for choosing the viewer
enum
{
   // Powers of two, because DeterminePartContent ORs the values of nested parts together and
   // Update tests them one by one.
   Content_Plain = 1,
   Content_Image = 2,
   Content_HTML = 4,
   Content_RelatedHTMLWithImages = 8
};

// the longest "Face" value tried: 725 bytes of PNG in base64 with line breaks
const size_t FACE_MAX_LEN = 966;

// "To" and the like: a display name before an address in angle brackets
// belongs to the link
bool IsAddressHeader(const wxString& nameUpper)
{
   // The comparison is exact, so the caller has to pass the name in upper case, as ShowHeader
   // does.
   return nameUpper == "FROM" || nameUpper == "TO" || nameUpper == "CC" ||
          nameUpper == "BCC" || nameUpper == "RESENT-FROM" || nameUpper == "RESENT-TO";
}

bool IsIdHeader(const wxString& nameUpper)
{
   // The values of these headers look like addresses in angle brackets but name messages or parts.
   // ShowHeader therefore doesn't search them for links.
   return nameUpper == "IN-REPLY-TO" || nameUpper == "REFERENCES" ||
          nameUpper == "CONTENT-ID" || nameUpper == "MESSAGE-ID" ||
          nameUpper == "RESENT-MESSAGE-ID";
}

// Strict base64 of a header value: white space is skipped, anything else
// outside the alphabet fails, and so does padding in the middle.
bool DecodeBase64(const wxString& text, std::string *out)
{
   // Each character adds 6 bits to the accumulator and a byte is taken off the top as soon as 8
   // are there. For "TWFu" the values are 19, 22, 5 and 46: after two of them 12 bits are held,
   // 1238 shifted right by 4 gives 77, the letter M, and 4 bits stay for the next byte. The whole
   // gives "Man".
   out->clear();
   unsigned long acc = 0;
   int bits = 0;
   int padding = 0;
   for ( wxUniChar uc : text )
   {
      const wxUint32 c = uc.GetValue();
      int v;
      if ( c >= 'A' && c <= 'Z' )
         v = int(c - 'A');
      else if ( c >= 'a' && c <= 'z' )
         v = int(c - 'a') + 26;
      else if ( c >= '0' && c <= '9' )
         v = int(c - '0') + 52;
      else if ( c == '+' )
         v = 62;
      else if ( c == '/' )
         v = 63;
      else if ( c == '=' )
      {
         // Padding is just counted here. White space or more padding may still follow, but a
         // letter of the alphabet after it fails in the test below.
         padding++;
         continue;
      }
      else if ( c == ' ' || c == '\t' || c == '\r' || c == '\n' )
         continue;
      else
         return false;

      if ( padding )
         return false;
      // The accumulator is not masked. Old bits run out at the top, which is well defined for an
      // unsigned type, and the bits still waiting stay at the bottom.
      acc = (acc << 6) | unsigned(v);
      bits += 6;
      if ( bits >= 8 )
      {
         bits -= 8;
         out->push_back(char((acc >> bits) & 0xff));
      }
   }
   // Bits left over at the end are dropped: "TQ==" gives the one byte M and leaves 4 bits. A value
   // that yields no byte at all counts as a failure, so the caller never gets an empty result with
   // true.
   return padding <= 2 && !out->empty();
}

// Converts text from one encoding to another; false when it is not text of
// the source encoding.
bool RecodeText(wxString *text, wxFontEncoding from, wxFontEncoding to)
{
   // The text is turned back into the bytes it was read from, and these are read again in the
   // other encoding. For example, byte 0xC1 read as Latin-1 is an accented capital A; going from
   // Latin-1 to KOI8-R turns it into the Cyrillic small a. The text stays as it was when either
   // step fails.
   wxCSConv convFrom(from);
   const wxCharBuffer bytes = text->mb_str(convFrom);
   // The conversion gives no bytes when a character has no place in the source encoding. An empty
   // text also gives none, and that is not an error, hence the second half of the test.
   if ( !bytes.data() || (!text->empty() && !bytes.length()) )
   {
      wxLogDebug("string not in source encoding?");
      return false;
   }

   wxCSConv convTo(to);
   const wxString recoded(bytes.data(), convTo, bytes.length());
   if ( recoded.empty() && bytes.length() )
      return false;
   *text = recoded;
   return true;
}

// the pieces of a header value, split at line feeds, empty ones dropped
wxArrayString SplitLines(const wxString& value)
{
   // The strtok mode drops empty pieces, so an empty value gives no pieces and its header gets no
   // line from ShowSelectedHeaders.
   return wxStringTokenize(value, "\n", wxTOKEN_STRTOK);
}

// Walks the tree of parts and returns the union of the Content flags found in it. A multipart with
// a plain and an HTML text gives 1 | 4 = 5; a multipart/related with HTML and an image gives 4 | 2
// | 8 = 14. Update uses the result to choose a viewer.
int DeterminePartContent(const MimePart *part, bool inlineRFC822)
{
   if ( !part )
      return 0;
   // An attachment adds nothing, and neither does anything nested in it, because the return comes
   // before the descent.
   if ( part->GetDisposition().IsSameAs("attachment", false) )
      return 0;

   const MimeType type = part->GetType();
   switch ( type.GetPrimary() )
   {
      case MimeType::TEXT:
      {
         const wxString sub = type.GetSubType().Upper();
         if ( sub == "PLAIN" )
            return Content_Plain;
         if ( sub == "HTML" )
            return Content_HTML;
         return 0;
      }

      case MimeType::IMAGE:
         return Content_Image;

      // An attached message counts with its contents when such messages are shown inline, and then
      // shares the walk over nested parts with the multiparts. Otherwise its contents must not
      // influence the choice of the viewer.
      case MimeType::MESSAGE:
         if ( !inlineRFC822 )
            return 0;
         wxFALLTHROUGH;

      case MimeType::MULTIPART:
      {
         int flags = 0;
         for ( const MimePart *p = part->GetNested(); p; p = p->GetNext() )
            flags |= DeterminePartContent(p, inlineRFC822);
         // The type is tested again because inlined messages come through here too. Once set, the
         // flag travels up through the enclosing parts with the others, so a related group deep in
         // a mixed message is still noticed.
         if ( type.GetPrimary() == MimeType::MULTIPART &&
              type.GetSubType().Upper() == "RELATED" &&
              (flags & Content_HTML) && (flags & Content_Image) )
            flags |= Content_RelatedHTMLWithImages;
         return flags;
      }

      default:
         return 0;
   }
}

} // anonymous namespace

// ============================================================================
// AllProfileValues
// ============================================================================

AllProfileValues::AllProfileValues()
   : fontFamily(-1), fontSize(-1),
     showHeaders(false), inlinePlainText(false), inlineRFC822(false),
     decorateRFC822(false), showHeadersRFC822(false), inlineGFX(-1),
     showExtImages(false), autocollect(0), autocollectSenderOnly(false),
     autocollectNamed(false), showFaces(false), autoViewer(false), preferHTML(false),
     allowHTML(false), allowImages(false), highlightURLs(false)
{
}

// Equality here means that the display would look the same, not that all fields agree. The address
// collection settings are left out, and settings that depend on a switch count only while that
// switch is on: a new link colour makes no difference while links are not highlighted. A new field
// that affects the display has to be added here, or changing it will not redraw the message.
bool AllProfileValues::operator==(const AllProfileValues& o) const
{
   if ( msgViewer != o.msgViewer || BgCol != o.BgCol || FgCol != o.FgCol ||
        AttCol != o.AttCol || HeaderNameCol != o.HeaderNameCol ||
        HeaderValueCol != o.HeaderValueCol || fontDesc != o.fontDesc )
      return false;
   if ( fontFamily != o.fontFamily || fontSize != o.fontSize )
      return false;
   if ( showHeaders != o.showHeaders || inlineRFC822 != o.inlineRFC822 )
      return false;
   if ( inlineRFC822 && (decorateRFC822 != o.decorateRFC822 ||
                         showHeadersRFC822 != o.showHeadersRFC822) )
      return false;
   if ( inlinePlainText != o.inlinePlainText || inlineGFX != o.inlineGFX ||
        showExtImages != o.showExtImages || highlightURLs != o.highlightURLs )
      return false;
   if ( highlightURLs && UrlCol != o.UrlCol )
      return false;
   if ( showFaces != o.showFaces || autoViewer != o.autoViewer )
      return false;
   if ( autoViewer && (preferHTML != o.preferHTML || allowHTML != o.allowHTML ||
                       allowImages != o.allowImages) )
      return false;
   return true;
}

// A size that is not positive is passed on as -1 and an unset family as the default one. The
// result may be an invalid font when no encoding is asked for, so callers test it with IsOk, as
// ShowText does.
wxFont AllProfileValues::GetFont(wxFontEncoding encoding) const
{
   wxFont font = CreateFontFromDesc(fontDesc, fontSize > 0 ? int(fontSize) : -1,
                                    fontFamily != -1 ? wxFontFamily(fontFamily)
                                                     : wxFONTFAMILY_DEFAULT);

   if ( encoding != wxFONTENCODING_DEFAULT && encoding != wxFONTENCODING_SYSTEM )
   {
      // An encoding can't be set on an invalid font, so the normal font takes its place first.
      if ( !font.IsOk() )
         font = *wxNORMAL_FONT;
      font.SetEncoding(encoding);
   }
   return font;
}

// ============================================================================
// address collection: each call is noted for the tests, then the address books
// collect the senders
// ============================================================================

std::vector<AutoCollectCall>& AutoCollectCalls()
{
   // A static inside the function is built on first use, so the list exists no matter which code
   // asks for it first.
   static std::vector<AutoCollectCall> s_calls;
   return s_calls;
}

void AutoCollectAddresses(const Message *msg, long mode, bool senderOnly, bool namedOnly,
                          const wxString& book, const wxString& folderName, wxFrame *frame)
{
   // The call is noted even without a message, under UID_ILLEGAL; the address books are asked only
   // when there is one.
   AutoCollectCalls().push_back({ msg ? msg->GetUId() : UID_ILLEGAL, mode, senderOnly,
                                  namedOnly, book, folderName });
   if ( msg )
      AdbAutoCollectMessage(msg, mode, senderOnly, namedOnly, book, folderName, frame);
}

// ============================================================================
// clickable items and viewers: what they ask of their view
// ============================================================================

Profile *ClickableInfo::GetProfile() const
{
   // The pointer is borrowed: no reference is added for the caller, who must not release it.
   return m_msgView ? m_msgView->GetProfileNoRef() : nullptr;
}

// Line breaks are dropped from the URL, since a long one may have been wrapped. An at sign seen
// before any colon settles at once that this is a mail address. With a colon first, as in a web
// address with a user name, the question stays open at -1 until IsMail is called.
ClickableURL::ClickableURL(MessageView *msgView, const wxString& url)
   : ClickableInfo(msgView), m_isMail(-1)
{
   bool sawColon = false;
   for ( wxUniChar c : url )
   {
      if ( c == '\r' || c == '\n' )
         continue;
      if ( c == ':' )
         sawColon = true;
      else if ( c == '@' && !sawColon && m_isMail == -1 )
         m_isMail = 1;
      m_url += c;
   }
}

// The answer is worked out at the first call and kept, with -1 standing for not known yet. The
// call can also change the stored URL, by taking off the mailto prefix.
bool ClickableURL::IsMail() const
{
   if ( m_isMail == -1 )
   {
      const int colon = m_url.Find(':');
      const wxString scheme = colon == wxNOT_FOUND ? m_url : m_url.Left(colon);
      if ( scheme == "mailto" )
      {
         m_isMail = 1;
         // Seven characters are the scheme and its colon. As m_isMail is set by now, a second call
         // doesn't come here and cut the address itself.
         m_url.erase(0, 7);
      }
      else
      {
         // Without a colon an at sign makes it a mail address. Any scheme other than mailto makes
         // it an ordinary link, even with an at sign in it.
         m_isMail = colon == wxNOT_FOUND && m_url.Find('@') != wxNOT_FOUND;
      }
   }
   return m_isMail == 1;
}

const wxString& ClickableURL::GetUrl() const
{
   // Called for its side effect: the mailto prefix has to be gone before the URL is handed out,
   // whether or not anybody asked for the kind first.
   IsMail();
   return m_url;
}

const AllProfileValues& MessageViewer::GetOptions() const
{
   // The function returns a reference, so the values used without a view must outlive the call.
   static const AllProfileValues s_none;
   return m_msgView ? m_msgView->GetProfileValues() : s_none;
}

Profile *MessageViewer::GetProfile() const
{
   return m_msgView ? m_msgView->GetProfileNoRef() : nullptr;
}

// Fills parallel arrays: entry n of names, descs and states belongs to the same module. Old
// contents are dropped first, so on a zero return the arrays are empty, except when a required
// pointer was null.
size_t GetAllAvailablePlugins(const wxString& interfaceName, wxArrayString *names,
                              wxArrayString *descs, wxArrayInt *states)
{
   wxCHECK_MSG( names && descs, 0, "NULL pointer in GetAllAvailablePlugins()" );

   names->clear();
   descs->clear();
   if ( states )
      states->clear();

   ZModuleListing *listing = ZModule::ListAvailableModules(interfaceName);
   if ( !listing )
      return 0;

   const size_t count = listing->Count();
   for ( size_t n = 0; n < count; n++ )
   {
      const ZModuleListingEntry *entry = listing->GetEntry(n);
      names->push_back(entry->GetName());
      descs->push_back(entry->GetShortDescription());
      if ( states )
      {
         // The default state is known only to the factory, so the module has to be loaded for it.
         // That is why states is optional. A module without a filter factory gets 0, which keeps
         // the arrays equally long.
         ZModule *module = ZModule::LoadModule(entry->GetName());
         ViewFilterFactory *factory = dynamic_cast<ViewFilterFactory *>(module);
         states->push_back(factory && factory->IsEnabledByDefault());
         if ( module )
            module->DecRef();
      }
   }
   listing->DecRef();
   return count;
}

// ============================================================================
// MessageView: construction and set-up
// ============================================================================

MessageView::MessageView()
   : m_uid(UID_ILLEGAL), m_mailMessage(nullptr), m_asyncFolder(nullptr),
     m_profile(nullptr), m_regCookieOptionsChange(nullptr),
     m_regCookieASFolderResult(nullptr), m_encodingUser(wxFONTENCODING_DEFAULT),
     m_encodingAuto(-1), m_viewer(nullptr), m_viewerOld(nullptr), m_viewerIsDummy(false),
     m_filters(nullptr), m_showCount(0), m_profileGiven(false),
     m_filtersToggled(false), m_hasCryptoContent(false), m_displayDepth(0),
     m_pendingMessage(nullptr), m_pendingUpdate(false), m_pendingOptions(false),
     m_piecesShown(0), m_evtHandlerProc(nullptr)
{
   // Ids are counted up over all views, starting from 1, so a later view doesn't get the id of one
   // that is gone.
   static unsigned long s_lastViewId = 0;
   m_viewId = ++s_lastViewId;

   m_regCookieOptionsChange = ZEventManager::Register(*this, ZEventId_OptionsChange);
   m_regCookieASFolderResult = ZEventManager::Register(*this, ZEventId_ASFolderResult);
}

// A profile given here is kept for the life of the view: m_profileGiven stops SetFolder from
// replacing it with the folder's. The view starts with the default viewer, and a real one comes
// with the settings.
void MessageView::Init(wxWindow *parent, Profile *profile)
{
   m_profile = profile;
   if ( m_profile )
   {
      m_profile->IncRef();
      m_profileGiven = true;
   }

   ResetViewer(parent);
}

MessageView::~MessageView()
{
   // a display still running under a question unwinds without touching us
   MarkGone();

   CloseWarningBoxes();
   DetachAllProcesses();
   DeleteProcessHandler();

   ZEventManager::DeregisterAll(&m_regCookieOptionsChange, &m_regCookieASFolderResult,
                                nullptr);

   ClearMIMEPartData();
   ClearVirtualMimeParts();
   // This reference was taken by OnASFolderResultEvent for a message that arrived during a display
   // and was not shown yet.
   if ( m_pendingMessage )
      m_pendingMessage->DecRef();

   if ( m_mailMessage )
      m_mailMessage->DecRef();
   if ( m_asyncFolder )
      m_asyncFolder->DecRef();
   if ( m_profile )
      m_profile->DecRef();

   delete m_filters;
   // At most one of the two viewers is on screen: m_viewerOld is the configured one, waiting while
   // a temporary one stands in m_viewer. The view owns both.
   delete m_viewer;
   delete m_viewerOld;
}

// Holds its own reference to the folder and, unless Init was given a profile, takes over the
// folder's profile as well. Setting the same folder again does nothing, so it can't be used to
// force a reload of the settings.
void MessageView::SetFolder(ASMailFolder *asmf)
{
   if ( asmf == m_asyncFolder )
      return;

   if ( m_asyncFolder )
      m_asyncFolder->DecRef();
   m_asyncFolder = asmf;

   if ( m_asyncFolder )
   {
      m_asyncFolder->IncRef();

      if ( !m_profileGiven )
      {
         Profile *profile = m_asyncFolder->GetProfile();
         // Taken before the old profile is released. Two folders may share one profile object, and
         // releasing first could drop its last reference.
         if ( profile )
            profile->IncRef();
         if ( m_profile )
            m_profile->DecRef();
         m_profile = profile;
      }

      UpdateProfileValues();
   }
   else
   {
      // The waiting viewer goes first, so that nothing can bring it back after the view returns to
      // its default viewer.
      delete m_viewerOld;
      m_viewerOld = nullptr;
      m_viewerNameOld.clear();

      ResetViewer();
      // With the name forgotten, the next folder's configured viewer counts as changed in
      // UpdateProfileValues and is created again.
      m_ProfileValues.msgViewer.clear();
   }

   // An encoding picked by hand was meant for a message of the previous folder.
   m_encodingUser = wxFONTENCODING_DEFAULT;
}

// Falls back on the application's profile, and returns null when there is no application object
// either. The pointer is borrowed; GetProfile is the variant that adds a reference for the caller
// to release.
Profile *MessageView::GetProfileNoRef() const
{
   if ( m_profile )
      return m_profile;
   return zApp ? zApp->GetProfile() : nullptr;
}

Profile *MessageView::GetProfile() const
{
   Profile *profile = GetProfileNoRef();
   if ( profile )
      profile->IncRef();
   return profile;
}

wxWindow *MessageView::GetWindow() const
{
   return m_viewer ? m_viewer->GetWindow() : nullptr;
}

wxFrame *MessageView::GetParentFrame() const
{
   wxWindow *win = GetWindow();
   return win ? GetFrame(win) : nullptr;
}

void MessageView::ShowStatus(const wxString& text) const
{
   // Without a status bar the text goes through the log instead. Without a frame, as when the
   // viewer has no window, it is dropped.
   wxFrame *frame = GetParentFrame();
   if ( !frame )
      return;
   if ( frame->GetStatusBar() )
      frame->SetStatusText(text, 0);
   else
      wxLogStatus(frame, "%s", text);
}

wxString MessageView::GetFolderName() const
{
   MailFolder *mf = m_mailMessage ? m_mailMessage->GetFolder() : nullptr;
   if ( !mf )
   {
      wxLogDebug("no folder in MessageView?");
      return "unknown";
   }
   return mf->GetName();
}

// These pass the command to the viewer and report false when there is none.
bool MessageView::LineDown() { return m_viewer && m_viewer->LineDown(); }
bool MessageView::LineUp() { return m_viewer && m_viewer->LineUp(); }
bool MessageView::PageDown() { return m_viewer && m_viewer->PageDown(); }
bool MessageView::PageUp() { return m_viewer && m_viewer->PageUp(); }
bool MessageView::Print() { return m_viewer && m_viewer->Print(); }

void MessageView::PrintPreview()
{
   if ( m_viewer )
      m_viewer->PrintPreview();
}

// ============================================================================
// viewers
// ============================================================================

void MessageView::ResetViewer(wxWindow *parent)
{
   SetViewer(nullptr, wxString(), parent);
}

// Takes ownership of the viewer. A null one stands for the default viewer, and then the configured
// name is cleared too, so that the next reading of the settings tries to load the real one again.
void MessageView::SetViewer(MessageViewer *viewer, const wxString& name, wxWindow *parent)
{
   if ( viewer )
   {
      m_viewerIsDummy = false;
   }
   else
   {
      viewer = CreateDefaultViewer();
      m_viewerIsDummy = true;
      m_ProfileValues.msgViewer.clear();
   }

   // The old viewer is deleted last: DoSetViewer still needs its window to find the parent, and
   // OnViewerChange gets both viewers.
   MessageViewer *old = m_viewer;
   DoSetViewer(viewer, name, parent);
   delete old;
}

// Leaves the previous viewer alive. SetViewer deletes it afterwards, while
// ChangeViewerWithoutUpdate keeps it aside.
void MessageView::DoSetViewer(MessageViewer *viewer, const wxString& name, wxWindow *parent)
{
   if ( !parent )
   {
      wxWindow *win = GetWindow();
      parent = win ? win->GetParent() : nullptr;
   }

   // The new window has to exist before OnViewerChange swaps the two, and m_viewer changes only
   // after that, so during the hook GetWindow still answers for the old viewer.
   viewer->Create(this, parent);
   OnViewerChange(m_viewer, viewer, name);
   m_viewer = viewer;
   m_viewerName = name;
}

// Returns a new viewer that belongs to the caller, or null. When it fails and alternative is
// given, that is set to the first other listed module that can make viewers, or left empty when
// there is none; loading that one is up to the caller.
MessageViewer *MessageView::LoadViewer(const wxString& name, wxString *alternative)
{
   ZModuleListing *listing = ZModule::ListAvailableModules(MESSAGEVIEWER_INTERFACE);
   if ( !listing || !listing->Count() )
   {
      if ( listing )
         listing->DecRef();
      wxLogError(_("No message viewer plugins found. It will be impossible to view "
                   "any messages.\n\nPlease check that Zelmarin plugins are available."));
      return nullptr;
   }

   // a viewer the user switched off ("ModulesIgnore") is not listed: not used
   bool listed = false;
   for ( size_t n = 0; n < listing->Count() && !listed; n++ )
      listed = listing->GetEntry(n)->GetName() == name;

   MessageViewer *viewer = nullptr;
   ZModule *module = listed ? ZModule::LoadModule(name) : nullptr;
   // a module that is only a registered name makes no viewer
   if ( MessageViewerFactory *factory = dynamic_cast<MessageViewerFactory *>(module) )
      viewer = factory->Create();
   if ( module )
      module->DecRef();

   if ( !viewer && alternative )
   {
      alternative->clear();
      for ( size_t n = 0; n < listing->Count(); n++ )
      {
         const wxString other = listing->GetEntry(n)->GetName();
         if ( other == name )
            continue;
         // only a module that really makes viewers can stand in
         ZModule *m = ZModule::LoadModule(other);
         // The cast of a null pointer gives null, so a module that failed to load is passed over
         // in the same way as one without a viewer factory.
         const bool usable = dynamic_cast<MessageViewerFactory *>(m) != nullptr;
         if ( m )
            m->DecRef();
         if ( usable )
         {
            *alternative = other;
            break;
         }
      }
   }

   listing->DecRef();
   return viewer;
}

// Tries the configured viewer, then any other that works, and last the default one through the
// null viewer given to SetViewer. The view therefore has a viewer object afterwards in each of
// these cases.
void MessageView::CreateViewer()
{
   wxString name = m_ProfileValues.msgViewer;
   if ( name.empty() )
      name = GetOptionDefault(ZOPT_MsgViewer);

   wxString alternative;
   MessageViewer *viewer = LoadViewer(name, &alternative);
   if ( !viewer && !alternative.empty() )
   {
      // The name is remembered so that the same warning doesn't appear at each change of folder or
      // settings. A different name that fails is reported again.
      if ( name != m_viewerFallbackReported )
      {
         wxLogWarning(_("Failed to load the configured message viewer '%s'.\n\n"
                        "Reverting to the available message viewer '%s'."),
                      name, alternative);
         m_viewerFallbackReported = name;
      }
      viewer = LoadViewer(alternative, nullptr);
      name = alternative;
   }
   if ( !viewer )
   {
      wxLogError(_("Failed to load any message viewer.\n\n"
                   "Message preview will not work!"));
      name.clear();
   }

   // the configured name stays, so that later reads do not load again
   const wxString configured = m_ProfileValues.msgViewer;
   SetViewer(viewer, name, nullptr);
   if ( viewer )
      m_ProfileValues.msgViewer = configured;
}

// Switches to another viewer for the time being. On the first switch the configured viewer is set
// aside; on later ones the temporary viewer is deleted and the one aside stays. Going from A to B
// and then to C deletes B, and RestoreOldViewer still returns to A. When loading fails, the
// current viewer remains.
bool MessageView::ChangeViewerWithoutUpdate(const wxString& name)
{
   MessageViewer *viewer = LoadViewer(name, nullptr);
   if ( !viewer )
   {
      wxLogWarning(_("Viewer \"%s\" couldn't be set."), name);
      return false;
   }

   if ( m_viewerOld )
   {
      SetViewer(viewer, name, nullptr);
   }
   else
   {
      // the configured viewer loses its window and waits aside
      m_viewerOld = m_viewer;
      m_viewerNameOld = m_viewerName;
      m_viewerIsDummy = false;
      DoSetViewer(viewer, name, nullptr);
   }
   return true;
}

bool MessageView::ChangeViewer(const wxString& name)
{
   if ( !ChangeViewerWithoutUpdate(name) )
      return false;
   // DoUpdate and not Update: Update picks the viewer itself, and with automatic choice switched
   // off it would go straight back to the configured one.
   DoUpdate();
   return true;
}

void MessageView::RestoreOldViewer()
{
   if ( !m_viewerOld )
      return;

   // The members are emptied before SetViewer takes the viewer over. Otherwise the same object
   // would be held twice and deleted twice. SetViewer also deletes the temporary viewer and gives
   // the restored one a new window.
   MessageViewer *viewer = m_viewerOld;
   const wxString name = m_viewerNameOld;
   m_viewerOld = nullptr;
   m_viewerNameOld.clear();
   SetViewer(viewer, name, nullptr);
}

size_t MessageView::GetAllAvailableViewers(wxArrayString *names, wxArrayString *descs)
{
   return GetAllAvailablePlugins(MESSAGEVIEWER_INTERFACE, names, descs);
}

// ============================================================================
// settings
// ============================================================================

void MessageView::ReadAllSettings(AllProfileValues *settings)
{
   Profile *profile = GetProfileNoRef();
   wxCHECK_RET( profile, "MessageView::ReadAllSettings: no profile" );

   ReadColour(&settings->FgCol, profile, ZOPT_MViewFgColour);
   ReadColour(&settings->BgCol, profile, ZOPT_MViewBgColour);

   // the other colours only when they stand out from the text
   const struct
   {
      wxColour *field;
      const ZOption *opt;
   } colours[] =
   {
      { &settings->AttCol, &ZOPT_MViewAttColour },
      { &settings->UrlCol, &ZOPT_MViewUrlColour },
      { &settings->HeaderNameCol, &ZOPT_MViewHeaderNamesColour },
      { &settings->HeaderValueCol, &ZOPT_MViewHeaderValuesColour },
   };
   // A colour equal to the text colour leaves its field unset, which tells the viewer that there
   // is no special colour to apply.
   for ( const auto& c : colours )
   {
      wxColour col;
      ReadColour(&col, profile, *c.opt);
      if ( col != settings->FgCol )
         *c.field = col;
   }

   settings->msgViewer = GetOptionValue(profile, ZOPT_MsgViewer).GetText();
   // family and size also stand behind a description that does not parse
   settings->fontDesc = GetOptionValue(profile, ZOPT_MViewFontDesc).GetText();
   settings->fontFamily = GetFontFamilyFromProfile(profile, ZOPT_MViewFont);
   settings->fontSize = GetNumericOptionValue(profile, ZOPT_MViewFontSize);

   auto flag = [profile](const ZOption& opt) { return GetNumericOptionValue(profile, opt) != 0; };

   settings->showHeaders = flag(ZOPT_ShowHeaders);
   settings->inlinePlainText = flag(ZOPT_PlainIsText);
   settings->inlineRFC822 = flag(ZOPT_Rfc822IsText);
   settings->decorateRFC822 = flag(ZOPT_Rfc822AsTextDecorate);
   settings->showHeadersRFC822 = flag(ZOPT_Rfc822AsTextHeaders);
   // A size of 0 means no inline pictures at all. In that case showExtImages keeps the false it
   // got in the constructor, whatever its own option says.
   if ( flag(ZOPT_InlineGraphics) )
   {
      settings->inlineGFX = GetNumericOptionValue(profile, ZOPT_InlineGraphicsSize);
      settings->showExtImages = flag(ZOPT_InlineExtGraphics);
   }
   else
   {
      settings->inlineGFX = 0;
   }
   settings->autocollect = GetNumericOptionValue(profile, ZOPT_AutoCollect);
   settings->autocollectSenderOnly = flag(ZOPT_AutoCollectSender);
   settings->autocollectNamed = flag(ZOPT_AutoCollectNamed);
   settings->autocollectBookName = GetOptionValue(profile, ZOPT_AutoCollectAdb).GetText();
   settings->showFaces = flag(ZOPT_ShowXFaces);
   settings->autoViewer = flag(ZOPT_AutoViewer);
   settings->preferHTML = flag(ZOPT_PreferHTML);
   settings->allowHTML = flag(ZOPT_AllowHTML);
   settings->allowImages = flag(ZOPT_AllowImages);
   settings->highlightURLs = flag(ZOPT_HighlightURL);

   OnShowHeadersChange();
   if ( m_viewer )
      m_viewer->UpdateOptions();
   // a filter switched on or off changes the display as a setting does
   if ( UpdateViewFiltersState() )
      m_filtersToggled = true;
}

// Rereads the settings and returns whether the display is affected. When it is, either the new
// viewer is created or the current message is requested again; drawing with the new viewer is left
// to the caller.
bool MessageView::UpdateProfileValues()
{
   AllProfileValues settings;
   // ReadAllSettings can report a switched filter only through this member, so it is reset before
   // the call and read right after it.
   m_filtersToggled = false;
   ReadAllSettings(&settings);

   bool filtersChanged = m_filtersToggled;
   // All filters are asked, even after one has reported a change, because the call is also what
   // makes a filter take over its new settings.
   for ( ViewFilterNode *node = m_filters; node; node = node->GetNext() )
      if ( node->GetFilter()->UpdateOptions(GetProfileNoRef()) )
         filtersChanged = true;

   if ( filtersChanged || settings != m_ProfileValues )
   {
      // Compared before the assignment below, which overwrites the old name.
      const bool viewerChanged = settings.msgViewer != m_ProfileValues.msgViewer;
      m_ProfileValues = settings;
      if ( viewerChanged )
         CreateViewer();
      else if ( m_uid != UID_ILLEGAL && m_asyncFolder )
         m_asyncFolder->GetMessage(m_uid, this);
      return true;
   }

   // The comparison leaves out fields that don't affect the display, such as those for address
   // collection. They still have to be stored for the next message.
   m_ProfileValues = settings;
   return false;
}

void MessageView::OnOptionsChange(ZEventOptionsChangeData& event)
{
   if ( !HasRealViewer() )
      return;

   Profile *changed = event.GetProfile();
   Profile *mine = GetProfileNoRef();
   if ( !changed || !mine )
      return;
   // Profiles inherit from their ancestors, so a change in a parent can alter the values seen
   // here. Changes in unrelated profiles are ignored.
   if ( changed != mine && !changed->IsAncestorOf(mine) )
      return;

   const int kind = event.GetChangeKind();
   if ( kind != ZEventOptionsChangeData::Apply && kind != ZEventOptionsChangeData::Cancel &&
        kind != ZEventOptionsChangeData::Ok )
      return;

   // Changing the settings can replace the viewer that is being filled at this moment. The flag
   // makes RunDeferred do the work once the display is over.
   if ( IsDisplaying() )
   {
      m_pendingOptions = true;
      return;
   }

   if ( UpdateProfileValues() )
      Update();
}

// ============================================================================
// events
// ============================================================================

bool MessageView::OnZEvent(ZEventData& event)
{
   switch ( event.GetId() )
   {
      case ZEventId_OptionsChange:
         OnOptionsChange(static_cast<ZEventOptionsChangeData&>(event));
         break;

      case ZEventId_ASFolderResult:
         OnASFolderResultEvent(static_cast<ZEventASFolderResultData&>(event));
         break;

      default:
         break;
   }
   return true;
}

// Receives the answer to ShowMessage. The result and the message taken from it each come with a
// reference that must be released here on all paths, including the one where the view was
// destroyed during the display.
void MessageView::OnASFolderResultEvent(ZEventASFolderResultData& event)
{
   ASMailFolderResult *result = event.GetResult();
   if ( !result )
      return;

   // Results of other views and of other operations arrive here too. GetMessage was given this
   // view as user data, which tells its own requests apart.
   if ( result->GetUserData() == this &&
        result->GetOperation() == ASMailFolder::Op_GetMessage )
   {
      ASMailFolderResultMessage *res = dynamic_cast<ASMailFolderResultMessage *>(result);
      Message *msg = res ? res->GetMessage() : nullptr;
      if ( msg )
      {
         // a later request wins over a slower earlier one
         if ( msg->GetUId() == m_uid )
         {
            if ( IsDisplaying() )
            {
               // The parked message needs a reference of its own, as the one from the result is
               // released below. A message parked earlier is replaced, so at most one is waiting.
               msg->IncRef();
               if ( m_pendingMessage )
                  m_pendingMessage->DecRef();
               m_pendingMessage = msg;
            }
            else
            {
               // Showing may ask the user something and run events, and the view can be destroyed
               // meanwhile. The copy of the flag on the stack stays valid then; the members don't.
               const std::shared_ptr<bool> alive = GetAliveFlag();
               DoShowMessage(msg);
               if ( !*alive )
               {
                  msg->DecRef();
                  result->DecRef();
                  return;
               }
            }
         }
         msg->DecRef();
      }
   }

   result->DecRef();
}

// ============================================================================
// showing
// ============================================================================

void MessageView::ShowMessage(UIdType uid)
{
   if ( uid == m_uid )
      return;

   if ( uid == UID_ILLEGAL || !m_asyncFolder )
   {
      if ( IsDisplaying() )
      {
         // cleared when the display ends
         m_uid = UID_ILLEGAL;
         m_pendingUpdate = true;
         return;
      }
      Clear();
      return;
   }

   m_encodingUser = wxFONTENCODING_DEFAULT;
   // Set before the request, because the arriving message is compared with it. The result is
   // recognised even if it is delivered before GetMessage returns.
   m_uid = uid;
   m_asyncFolder->GetMessage(uid, this);

   wxFrame *frame = GetParentFrame();
   wxCHECK_RET( frame, "message view without parent frame?" );
   if ( frame->GetStatusBar() )
      frame->SetStatusText(wxString(), 0);
}

void MessageView::ShowMessageWarning(const wxString& text)
{
   wxLogWarning("%s", text);
   // not the box of whatever runs now: this one goes with the message
   ZLogBoxes_Withdraw(text);
   // shown again, the message says it again in the box still open
   for ( const WarningBox& open : m_warningBoxes )
      if ( open.box && open.text == text )
         return;
   wxWindow *box = ZOwnedMessageBox(GetWindow(), text, _("Warning"),
                                    wxOK | wxICON_WARNING);
   // The window may also be closed by the user, so the entry's pointer is tested before each use.
   // Without a box nothing is recorded.
   if ( box )
      m_warningBoxes.push_back({ box, text });
}

// A destroyed top-level window stays in wxPendingDelete until the event loop gets to it. Such a
// box is closed for the user already and isn't counted.
size_t MessageView::GetWarningBoxCount() const
{
   size_t count = 0;
   for ( const WarningBox& w : m_warningBoxes )
      if ( w.box && !wxPendingDelete.Member(w.box.get()) )
         count++;
   return count;
}

void MessageView::CloseWarningBoxes()
{
   for ( WarningBox& w : m_warningBoxes )
   {
      if ( w.box )
      {
         // Destroy takes effect later for a top-level window, so the box is hidden at once.
         w.box->Hide();
         w.box->Destroy();
      }
   }
   m_warningBoxes.clear();
}

// Empties the view completely, message and warnings included, whereas DoUpdate keeps the message
// and draws it again. The folder stays set, so another message can be requested.
void MessageView::Clear()
{
   CloseWarningBoxes();
   ClearMIMEPartData();
   ClearVirtualMimeParts();
   if ( m_viewer )
   {
      m_viewer->Clear();
      m_viewer->Update();
   }
   m_uid = UID_ILLEGAL;
   if ( m_mailMessage )
   {
      m_mailMessage->DecRef();
      m_mailMessage = nullptr;
   }
   m_textBody.clear();
}

void MessageView::DoShowMessage(Message *msg)
{
   wxCHECK_RET( msg, "no message to show in MessageView" );
   wxCHECK_RET( m_asyncFolder, "no folder in MessageView::DoShowMessage()" );

   const std::shared_ptr<bool> alive = GetAliveFlag();
   // The size check may put a question to the user, and events run meanwhile. With the depth
   // raised, messages and updates that arrive are put off instead of starting a display inside
   // this one.
   m_displayDepth++;
   const bool wanted = CheckMessageSize(msg);
   // The depth is not lowered here, because the member went away with the view.
   if ( !*alive )
      return;
   m_displayDepth--;
   if ( !wanted )
   {
      // the previous display stays, and asking for this message asks again
      m_uid = m_mailMessage ? m_mailMessage->GetUId() : UID_ILLEGAL;
      RunDeferred();
      return;
   }

   // what was said of the message before goes with it
   if ( !m_mailMessage || m_mailMessage->GetUId() != msg->GetUId() )
      CloseWarningBoxes();

   // The new reference comes first: on a repeated request msg may be the very object already held,
   // and releasing it first could destroy it.
   msg->IncRef();
   if ( m_mailMessage )
      m_mailMessage->DecRef();
   m_mailMessage = msg;
   m_uid = msg->GetUId();

   // The seen flag decides about address collection as well, so showing a message that was read
   // before doesn't collect its addresses again.
   if ( !(msg->GetStatus() & MailFolder::MSG_STAT_SEEN) )
   {
      MailFolder *mf = msg->GetFolder();
      wxCHECK_RET( mf, "mail message without associated folder?" );

      if ( mf->CanSetFlag(MailFolder::MSG_STAT_SEEN) )
         mf->SetMessageFlag(m_uid, MailFolder::MSG_STAT_SEEN, true);

      if ( m_ProfileValues.autocollect )
         AutoCollectAddresses(msg, m_ProfileValues.autocollect,
                              m_ProfileValues.autocollectSenderOnly,
                              m_ProfileValues.autocollectNamed,
                              m_ProfileValues.autocollectBookName, GetFolderName(),
                              GetParentFrame());
   }

   Update();
}

// Draws the current message again after choosing its viewer and noting its encoding. During a
// display it just leaves a mark for RunDeferred.
void MessageView::Update()
{
   if ( IsDisplaying() )
   {
      m_pendingUpdate = true;
      return;
   }

   if ( m_mailMessage )
   {
      m_uid = m_mailMessage->GetUId();
      const MimePart *top = m_mailMessage->GetTopMimePart();
      wxCHECK_RET( top, "No MIME part to show?" );

      // A first guess from the message structure. ShowSelectedHeaders may replace it, and ShowText
      // fills it in when it is still -1.
      m_encodingAuto = top->GetTextEncoding();
      if ( m_ProfileValues.autoViewer )
      {
         const int flags = DeterminePartContent(top, m_ProfileValues.inlineRFC822);
         wxString choice;
         if ( flags & Content_HTML )
         {
            // HTML is chosen when preferred, when there is no plain text and HTML is allowed, or
            // when it comes with its own images and images are allowed. An alternative of plain
            // text and a related group gives 15, so with images allowed it goes to the HTML viewer
            // even if plain text is preferred. An empty choice means the configured viewer.
            if ( m_ProfileValues.preferHTML ||
                 (!(flags & Content_Plain) && m_ProfileValues.allowHTML) ||
                 ((flags & Content_RelatedHTMLWithImages) && m_ProfileValues.allowImages) )
               choice = "HtmlViewer";
         }
         else if ( (flags & Content_Image) && m_ProfileValues.allowImages )
         {
            choice = "LayoutViewer";
         }

         // When the viewer already fits, nothing is rebuilt. If the wanted one is the configured
         // viewer waiting aside, it is brought back instead of loading a second one of the same
         // kind. With nothing aside, RestoreOldViewer does nothing and the configured viewer
         // stays.
         if ( choice != m_viewerName )
         {
            if ( choice.empty() || choice == m_viewerNameOld )
               RestoreOldViewer();
            else
               ChangeViewerWithoutUpdate(choice);
         }
      }
      else
      {
         RestoreOldViewer();
      }
   }
   else
   {
      m_uid = UID_ILLEGAL;
      m_encodingAuto = -1;
   }

   const std::shared_ptr<bool> alive = GetAliveFlag();
   DoUpdate();
   if ( !*alive )
      return;

   if ( m_mailMessage )
   {
      // The user's choice goes before the detected encoding. The value -1 means that none was
      // detected, and 0 is wxFONTENCODING_DEFAULT, which has its own menu entry.
      int enc = m_encodingUser != wxFONTENCODING_DEFAULT ? int(m_encodingUser) : m_encodingAuto;
      if ( enc == -1 )
         enc = 0;
      // only where there is a Language menu to check
      wxFrame *frame = GetParentFrame();
      wxMenuBar *bar = frame ? frame->GetMenuBar() : nullptr;
      const int id = GetMenuCommandFromEncoding(wxFontEncoding(enc));
      if ( bar && bar->FindItem(WXMENU_LANG_DEFAULT) && id != -1 )
         CheckLanguageInMenu(GetWindow(), wxFontEncoding(enc));
   }
}

namespace
{

// whether the tree holds signed or encrypted structures
bool HasCryptoParts(const MimePart *part, int depth = 0)
{
   // Siblings are handled by the loop and nesting by recursion, so the limit applies to the
   // nesting alone. It keeps a message with extremely deep structure from exhausting the stack.
   for ( ; part && depth < 1000; part = part->GetNext() )
   {
      const MimeType type = part->GetType();
      if ( type.GetPrimary() == MimeType::MULTIPART )
      {
         const wxString sub = type.GetSubType().Upper();
         if ( sub == "SIGNED" || sub == "ENCRYPTED" )
            return true;
      }
      if ( HasCryptoParts(part->GetNested(), depth + 1) )
         return true;
   }
   return false;
}

} // anonymous namespace

// Fills the viewer in a fixed order: Clear, the headers, StartBody, the parts, EndBody. What was
// collected from the previous display is dropped first. Without a message the viewer is just
// emptied.
void MessageView::DoUpdate()
{
   if ( IsDisplaying() )
   {
      m_pendingUpdate = true;
      return;
   }

   m_textBody.clear();
   ClearMIMEPartData();
   ClearVirtualMimeParts();

   if ( !m_viewer )
      return;

   m_viewer->Clear();
   if ( !m_mailMessage )
   {
      m_viewer->Update();
      return;
   }

   const std::shared_ptr<bool> alive = GetAliveFlag();
   m_displayDepth++;

   const MimePart *top = m_mailMessage->GetTopMimePart();
   // known before any part reaches the viewer
   m_hasCryptoContent = HasCryptoParts(top);

   ShowHeaders();

   m_viewer->StartBody();
   m_piecesShown = 0;
   ProcessPart(top);
   // A part may have led to a question during which the view was closed. Neither the viewer nor
   // the depth counter exists then.
   if ( !*alive )
      return;
   // a structure that gave nothing to show: its text as it came, never an
   // empty body
   if ( !m_piecesShown )
   {
      // The raw content of the top part is tried first, then the message as written out. Both pass
      // through ShowText, so the filters and the user's encoding apply to them as well.
      wxString raw = top->GetRawContentAsString();
      if ( raw.empty() )
         m_mailMessage->WriteToString(raw, false);
      if ( !raw.empty() )
         ShowText(raw, wxFONTENCODING_ISO8859_1);
   }
   m_viewer->EndBody();

   m_showCount++;
   // The depth has to be back down before RunDeferred, which returns at once while a display is
   // running.
   m_displayDepth--;
   RunDeferred();
}

// Does what was put off during a display: first the settings, then a message that arrived, then a
// redraw. A changed setting just asks for the redraw, so that several causes together lead to one
// new display.
void MessageView::RunDeferred()
{
   if ( IsDisplaying() )
      return;

   const std::shared_ptr<bool> alive = GetAliveFlag();
   if ( m_pendingOptions )
   {
      m_pendingOptions = false;
      if ( HasRealViewer() && UpdateProfileValues() )
         m_pendingUpdate = true;
      if ( !*alive )
         return;
   }

   if ( m_pendingMessage )
   {
      // Taken out of the member first, because showing it ends in another RunDeferred, which must
      // not find it again. The new display covers a pending redraw as well.
      Message *msg = m_pendingMessage;
      m_pendingMessage = nullptr;
      m_pendingUpdate = false;
      // A parked message that is no longer the requested one is released unseen. After
      // DoShowMessage no member is used, as the view may be gone; msg is a local with its own
      // reference.
      if ( msg->GetUId() == m_uid )
         DoShowMessage(msg);
      msg->DecRef();
      return;
   }

   if ( m_pendingUpdate )
   {
      m_pendingUpdate = false;
      // ShowMessage sets this uid when the view was to be emptied during a display. If the uid
      // belongs to a message still on its way, nothing is drawn now, since its arrival brings the
      // display.
      if ( m_uid == UID_ILLEGAL )
         Clear();
      else if ( m_mailMessage && m_mailMessage->GetUId() == m_uid )
         Update();
   }
}

// ============================================================================
// headers
// ============================================================================

void MessageView::ShowHeaders()
{
   m_viewer->StartHeaders();

   // "Face" and "X-Face" values
   wxString faces[2];

   if ( m_ProfileValues.showHeaders )
   {
      HeaderIterator hdrIter(m_mailMessage->GetHeader());
      wxString name, value;
      wxFontEncoding encoding;
      while ( hdrIter.GetNextDecoded(&name, &value, &encoding,
                                     HeaderIterator::MultiLineOk) )
      {
         if ( m_ProfileValues.showFaces )
         {
            if ( name.IsSameAs("Face", false) )
               faces[0] = value;
            else if ( name.IsSameAs("X-Face", false) )
               faces[1] = value;
         }
         ShowHeader(name, value, encoding);
      }
   }
   else
   {
      wxString list = GetOptionValue(GetProfileNoRef(), ZOPT_MsgViewHeaders).GetText();
      // The list is separated by colons and may end with one. As empty names are kept in
      // splitting, "From:To:" would otherwise give a third, empty name.
      if ( list.EndsWith(":") )
         list.RemoveLast();
      const wxArrayString names = wxStringTokenize(list, ":", wxTOKEN_RET_EMPTY_ALL);

      bool wildcards = false;
      for ( const wxString& n : names )
         if ( n.find_first_of("*?") != wxString::npos )
            wildcards = true;

      if ( list.empty() )
      {
         // no header lines at all
      }
      else if ( !wildcards )
      {
         ShowSelectedHeaders(names, faces);
      }
      else
      {
         HeaderIterator hdrIter(m_mailMessage->GetHeader());
         wxArrayString hdrNames, hdrValues;
         wxArrayInt encodings;
         hdrIter.GetAllDecoded(&hdrNames, &hdrValues, &encodings,
                               HeaderIterator::MultiLineOk | HeaderIterator::DuplicatesOk);
         // The patterns set the order of the lines, and each header line is shown once, for the
         // first pattern that fits. With "Subject:X-*:*" the subject comes first, then the X-
         // headers, then all the others without repeating those.
         std::vector<bool> shown(hdrNames.size(), false);
         for ( const wxString& pattern : names )
         {
            const bool wild = pattern.find_first_of("*?") != wxString::npos;
            for ( size_t n = 0; n < hdrNames.size(); n++ )
            {
               if ( shown[n] )
                  continue;
               const bool match = wild ? wxMatchWild(pattern, hdrNames[n], false)
                                       : hdrNames[n].IsSameAs(pattern, false);
               if ( !match )
                  continue;
               shown[n] = true;
               const wxFontEncoding enc = n < encodings.size() ? wxFontEncoding(encodings[n])
                                                               : wxFONTENCODING_SYSTEM;
               ShowHeader(hdrNames[n], hdrValues[n], enc);
            }
         }
      }
   }

   // At most one picture is shown, and a Face value goes before an X-Face one.
   if ( !faces[0].empty() )
      ShowFace(faces[0]);
   else if ( !faces[1].empty() )
      ShowXFace(faces[1]);

   m_viewer->EndHeaders();
}

// Shows the headers in the order of the list. The common ones come from the message's own
// accessors; the others are fetched together in one call and then sorted back into their places.
void MessageView::ShowSelectedHeaders(const wxArrayString& namesIn, wxString *faces)
{
   wxArrayString names;
   if ( m_ProfileValues.showFaces )
   {
      // The two face names take positions 0 and 1. The end of the method relies on that when it
      // hands their values back and starts showing at 2.
      names.push_back("Face");
      names.push_back("X-Face");
   }
   for ( const wxString& n : namesIn )
      names.push_back(n);

   // the headers the message object answers itself
   static const char *const s_known[] =
   {
      "From", "To", "Cc", "Bcc", "Subject", "Date", "Newsgroups", "Message-Id",
      "In-Reply-To", "References"
   };
   const size_t KNOWN_COUNT = WXSIZEOF(s_known);

   const size_t count = names.size();
   // Holds the position in s_known, or -1 for a header to be fetched by name. For From, X-Mailer,
   // Subject and List-Id this gives 0, -1, 4, -1, and otherNames gets X-Mailer and List-Id.
   std::vector<int> known(count, -1);
   std::vector<std::string> otherNames;
   for ( size_t n = 0; n < count; n++ )
   {
      for ( size_t k = 0; k < KNOWN_COUNT; k++ )
         if ( names[n].IsSameAs(s_known[k], false) )
            known[n] = int(k);
      if ( known[n] == -1 )
         otherNames.push_back(std::string(names[n].utf8_str()));
   }

   wxArrayString otherValues;
   wxArrayInt otherEncodings;
   if ( !otherNames.empty() )
   {
      // The pointers lead into the strings of otherNames, which must not change until the call is
      // over. The null at the end marks the end of the list.
      std::vector<const char *> ptrs;
      for ( const std::string& s : otherNames )
         ptrs.push_back(s.c_str());
      ptrs.push_back(nullptr);
      otherValues = m_mailMessage->GetHeaderLines(ptrs.data(), &otherEncodings);
   }

   std::vector<wxString> values(count);
   std::vector<wxFontEncoding> encodings(count, wxFONTENCODING_SYSTEM);
   // Walks through the fetched values in step with the -1 entries. In the example with X-Mailer
   // and List-Id it is 0 at n = 1 and 1 at n = 3. It has to advance even where a value is empty,
   // or all later values would move to the wrong name.
   size_t nOther = 0;
   for ( size_t n = 0; n < count; n++ )
   {
      if ( known[n] == -1 )
      {
         if ( nOther < otherValues.size() )
            values[n] = otherValues[nOther];
         if ( nOther < otherEncodings.size() )
            encodings[n] = wxFontEncoding(otherEncodings[nOther]);
         nOther++;
         continue;
      }

      wxString raw;
      // The case numbers are positions in s_known, so a change to that table must be made here as
      // well.
      switch ( known[n] )
      {
         case 0: raw = m_mailMessage->GetAddressesString(MAT_FROM); break;
         case 1: raw = m_mailMessage->GetAddressesString(MAT_TO); break;
         case 2: raw = m_mailMessage->GetAddressesString(MAT_CC); break;
         case 3: raw = m_mailMessage->GetAddressesString(MAT_BCC); break;
         case 4: raw = m_mailMessage->Subject(); break;
         case 5: raw = m_mailMessage->Date(); break;
         case 6: raw = m_mailMessage->GetNewsgroups(); break;
         case 7: raw = m_mailMessage->GetId(); break;
         case 8: raw = m_mailMessage->GetInReplyTo(); break;
         case 9: raw = m_mailMessage->GetReferences(); break;
      }
      wxFontEncoding enc = wxFONTENCODING_SYSTEM;
      values[n] = DecodeHeader(raw, &enc);
      encodings[n] = enc;
   }

   size_t first = 0;
   if ( m_ProfileValues.showFaces )
   {
      faces[0] = values[0];
      faces[1] = values[1];
      first = 2;
   }

   int lastEncoding = -1;
   for ( size_t n = first; n < count; n++ )
   {
      if ( values[n].empty() )
         continue;

      // A header that occurs several times comes as one value with a line for each, and each line
      // is shown under the name again.
      for ( const wxString& piece : SplitLines(values[n]) )
         ShowHeader(names[n], piece, encodings[n]);
      if ( encodings[n] != wxFONTENCODING_SYSTEM )
         lastEncoding = encodings[n];
   }
   // Set after the loop, so that the headers above were still shown with the earlier guess. It is
   // -1 when no header named an encoding, and then ShowText takes the first one it meets in the
   // body.
   m_encodingAuto = lastEncoding;
}

void MessageView::ShowHeader(const wxString& name, wxString value, wxFontEncoding encoding)
{
   m_viewer->ShowHeaderName(name);

   // The system encoding means that the header didn't say what it is in. Its text was then read as
   // Latin-1 and is converted to the user's encoding, if one was picked; otherwise the detected
   // encoding is just passed along with the text.
   if ( encoding == wxFONTENCODING_SYSTEM )
   {
      if ( m_encodingUser != wxFONTENCODING_DEFAULT )
      {
         RecodeText(&value, wxFONTENCODING_ISO8859_1, m_encodingUser);
         encoding = m_encodingUser;
      }
      else if ( m_encodingAuto != -1 )
      {
         encoding = wxFontEncoding(m_encodingAuto);
      }
   }

   const wxString nameUpper = name.Upper();
   const bool highlight = m_ProfileValues.highlightURLs && !IsIdHeader(nameUpper);
   const bool addresses = IsAddressHeader(nameUpper);

   wxString rest = value;
   // Each round takes one stretch of plain text and the link after it, and leaves the remainder in
   // rest. The test stands at the end so that a header with an empty value gets its round too.
   do
   {
      wxString before, url, label;
      if ( highlight )
      {
         before = strutil_findurl(rest, url);
         if ( !url.empty() )
         {
            label = url;
            // the brackets of an address stay with it
            if ( before.EndsWith("<") && rest.StartsWith(">") )
            {
               before.RemoveLast();
               rest.erase(0, 1);
               label = "<" + url + ">";
            }
            if ( addresses && label.StartsWith("<") )
            {
               // the display name before the address joins the label, up to
               // a separator outside quotes
               bool inQuotes = false;
               // The name is moved character by character from the end of the text to the front of
               // the label. With Ann and Bob, each followed by an address, the first label takes
               // Ann and her address. In the second round the walk stops at the comma, which stays
               // as plain text. A comma within a quoted name doesn't stop it.
               while ( !before.empty() )
               {
                  const wxUniChar c = before.Last();
                  if ( c == '"' )
                     inQuotes = !inQuotes;
                  else if ( !inQuotes && (c == ',' || c == ';') )
                     break;
                  label.insert(0, 1, c);
                  before.RemoveLast();
               }
            }
         }
      }
      else
      {
         before = rest;
         rest.clear();
      }

      // Empty text is passed on only if there is an encoding to go with it.
      if ( !before.empty() || encoding != wxFONTENCODING_SYSTEM )
         m_viewer->ShowHeaderValue(before, encoding);
      if ( !url.empty() )
         m_viewer->ShowHeaderURL(label, url);
   }
   while ( !rest.empty() );

   m_viewer->EndHeader();
}

// The picture is a PNG in base64. A value that is too long, badly encoded or unreadable is noted
// in the debug log and ignored, and the message is shown without it.
void MessageView::ShowFace(const wxString& value)
{
   const wxString subject = m_mailMessage->Subject();
   if ( value.length() > FACE_MAX_LEN )
   {
      wxLogDebug("Message \"%s\" Face header is too long, ignored.", subject);
      return;
   }

   std::string bytes;
   if ( !DecodeBase64(value, &bytes) )
   {
      wxLogDebug("Message \"%s\" Face header is not valid base64, ignored.", subject);
      return;
   }

   // The handler is added once, if the program hasn't installed it. wxImage owns it from then on.
   if ( !wxImage::FindHandler(wxBITMAP_TYPE_PNG) )
      wxImage::AddHandler(new wxPNGHandler);

   wxImage image;
   {
      // Keeps the toolkit's complaints about a broken picture away from the user. The block ends
      // its effect right after loading.
      wxLogNull noImageErrors;
      wxMemoryInputStream stream(bytes.data(), bytes.size());
      if ( !image.LoadFile(stream, wxBITMAP_TYPE_PNG) )
         image = wxImage();
   }
   if ( !image.IsOk() )
   {
      wxLogDebug("Message \"%s\" Face header is corrupted, ignored.", subject);
      return;
   }
   // An unusual size is only noted; the picture is still shown.
   if ( image.GetWidth() != 48 || image.GetHeight() != 48 )
      wxLogDebug("Message \"%s\" Face header has non-standard size.", subject);

   m_viewer->ShowXFace(wxBitmap(image));
}

void MessageView::ShowXFace(const wxString& value)
{
   // A value this short is not tried as a picture.
   if ( value.length() <= 20 )
      return;
   const wxBitmap face = XFace_GetBitmap(value);
   if ( face.IsOk() )
      m_viewer->ShowXFace(face);
}

// ============================================================================
// body text and the filter chain
// ============================================================================

void MessageView::InitializeViewFilters()
{
   wxCHECK_RET( !m_filters, "InitializeViewFilters() called twice?" );

   // The transparent filter is the fixed end of the chain, so even without any modules ShowText
   // has a filter to call. Its empty name is how GetNextViewFilter recognises the end.
   m_filters = new ViewFilterNode(new TransparentFilter(this), ViewFilter_PriorityLowest,
                                  wxString(), wxString(), nullptr);

   ZModuleListing *listing = ZModule::ListAvailableModules(VIEWFILTER_INTERFACE);
   if ( !listing )
      return;

   Profile *profile = GetProfileNoRef();
   for ( size_t n = 0; n < listing->Count(); n++ )
   {
      const wxString name = listing->GetEntry(n)->GetName();
      ZModule *module = ZModule::LoadModule(name);
      if ( !module )
         continue;
      ViewFilterFactory *factory = dynamic_cast<ViewFilterFactory *>(module);
      if ( !factory )
      {
         // only a registered name so far
         module->DecRef();
         continue;
      }

      int prio = factory->GetPriority();
      if ( prio < ViewFilter_PriorityLowest )
      {
         CloseSplash();
         wxLogError(_("Incorrect message view filter priority %d for the filter \"%s\""),
                    prio, name);
         // Raised to the lowest allowed value, so that the filter still lands before the
         // transparent one, which has to stay last.
         prio = ViewFilter_PriorityLowest;
      }

      ViewFilterNode *prev = nullptr;
      ViewFilterNode *node = m_filters;
      // Keeps the list in falling order of priority. The walk also stops at an equal value: a
      // filter of 20 added to 50, 20 and the lowest goes between 50 and the older 20.
      while ( node && node->GetPriority() > prio )
      {
         prev = node;
         node = node->GetNext();
      }

      // The filter is given its successor when it is made, so its place has to be found first.
      ViewFilter *filter = factory->Create(this, node ? node->GetFilter() : nullptr);
      ViewFilterNode *added = new ViewFilterNode(filter, prio, name,
                                                 wxGetTranslation(module->GetDescription()),
                                                 nullptr);
      added->SetNext(node);
      if ( prev )
         prev->SetNext(added);
      else
         m_filters = added;

      if ( profile )
      {
         // The value -1 stands for no entry, and then the filter keeps the state it was created
         // with.
         const long state = profile->readOwnEntry(name, -1);
         if ( state != -1 )
            filter->Enable(state != 0);
      }

      module->DecRef();
   }
   listing->DecRef();
}

void MessageView::CreateViewMenu(wxMenuBar *)
{
   if ( !m_filters )
      InitializeViewFilters();
}

bool MessageView::GetFirstViewFilter(wxString *name, wxString *desc, bool *enabled,
                                     void **cookie)
{
   // The cookie is the next list node to report. Before the chain is built it is null, and the
   // listing ends at once.
   wxCHECK_MSG( cookie, false, "NULL cookie in GetFirstFilter" );
   *cookie = m_filters;
   return GetNextViewFilter(name, desc, enabled, cookie);
}

bool MessageView::GetNextViewFilter(wxString *name, wxString *desc, bool *enabled,
                                    void **cookie)
{
   wxCHECK_MSG( name && desc && enabled && cookie, false, "NULL parameter in GetNextFilter" );

   ViewFilterNode *node = static_cast<ViewFilterNode *>(*cookie);
   if ( !node || node->GetName().empty() )
      return false;

   *name = node->GetName();
   *desc = node->GetDescription();
   *enabled = node->GetFilter()->IsEnabled();
   *cookie = node->GetNext();
   return true;
}

bool MessageView::UpdateViewFiltersState()
{
   Profile *profile = GetProfileNoRef();
   if ( !profile )
      return false;

   bool changed = false;
   // Stops before the last node, the transparent filter, which has no name to look up and must
   // stay enabled.
   for ( ViewFilterNode *node = m_filters; node && node->GetNext(); node = node->GetNext() )
   {
      const long state = profile->readOwnEntry(node->GetName(), -1);
      if ( state != -1 && node->GetFilter()->IsEnabled() != (state != 0) )
      {
         node->GetFilter()->Enable(state != 0);
         changed = true;
      }
   }
   return changed;
}

// Sends one piece of body text through the filters to the viewer. The list head is the filter with
// the highest priority, and it passes the text down the chain.
void MessageView::ShowText(wxString text, wxFontEncoding encoding)
{
   if ( m_encodingUser != wxFONTENCODING_DEFAULT )
      RecodeText(&text, encoding, m_encodingUser);
   else if ( encoding != wxFONTENCODING_SYSTEM && encoding != wxFONTENCODING_DEFAULT &&
             m_encodingAuto == -1 )
      m_encodingAuto = encoding;

   wxTextAttr style;
   const wxFont font = m_ProfileValues.GetFont(wxFONTENCODING_DEFAULT);
   if ( font.IsOk() )
      style.SetFont(font);
   if ( m_ProfileValues.FgCol.IsOk() )
      style.SetTextColour(m_ProfileValues.FgCol);

   if ( !m_filters )
      InitializeViewFilters();
   wxCHECK_RET( m_filters, "no view filters at all??" );

   // Tells DoUpdate that the body isn't empty; while it is 0 after all parts, the raw text is
   // shown instead.
   m_piecesShown++;
   m_textEncoding = m_encodingUser != wxFONTENCODING_DEFAULT ? m_encodingUser : encoding;
   ViewFilter *head = m_filters->GetFilter();
   head->StartText();
   head->Process(text, m_viewer, style);
}

wxString MessageView::GetTextForReply() const
{
   if ( m_viewer && GetNumericOptionValue(GetProfileNoRef(), ZOPT_ReplyQuoteSelection) )
   {
      const wxString selection = m_viewer->GetSelection();
      if ( !selection.empty() )
         return selection;
   }

   // Leading line breaks are cut off but spaces are kept, since they may be the indent of the
   // first line. With two CR LF pairs before the text, the reply starts at position 4. A body of
   // line breaks alone gives an empty string.
   const size_t start = m_textBody.find_first_not_of("\r\n");
   return start == wxString::npos ? wxString() : m_textBody.substr(start);
}

// ============================================================================
// commands
// ============================================================================

void MessageView::SetEncoding(wxFontEncoding encoding)
{
   // Stays in force until another message or folder is set. Passing the default encoding returns
   // to the detected one.
   m_encodingUser = encoding;
   Update();
}

void MessageView::SetEncodingFromMenu(int id)
{
   SetEncoding(GetEncodingFromMenuCommand(id));
}

// Shared by all views. While it is set, DoMouseCommand hands the clicks to it and doesn't carry
// them out.
static MessageView::MouseCommandRecorder gs_mouseCommandRecorder;

void MessageView::SetMouseCommandRecorder(const MouseCommandRecorder& recorder)
{
   gs_mouseCommandRecorder = recorder;
}

void MessageView::DoMouseCommand(int id, const ClickableInfo *ci, const wxPoint& pt)
{
   wxCHECK_RET( ci, "MessageView::DoMouseCommand(): NULL ClickableInfo" );

   if ( gs_mouseCommandRecorder )
   {
      gs_mouseCommandRecorder(id, ci, pt);
      return;
   }

   // a folder operation holds the application's critical section
   if ( zApp && !zApp->AllowBgProcessing() )
      return;

   switch ( id )
   {
      case WXMENU_LAYOUT_LCLICK:
         ci->OnLeftClick(pt);
         break;
      case WXMENU_LAYOUT_RCLICK:
         ci->OnRightClick(pt);
         break;
      case WXMENU_LAYOUT_DBLCLICK:
         ci->OnDoubleClick(pt);
         break;
      default:
         wxFAIL_MSG( "unknown mouse command" );
   }
}

// Returns whether the command was one of the view's own, not whether it had an effect: find
// without a message shown still gives true. False leaves the command to the caller.
bool MessageView::DoMenuCommand(int id)
{
   wxCHECK_MSG( m_asyncFolder, false, "no folder in message view?" );

   const bool shown = m_uid != UID_ILLEGAL;
   switch ( id )
   {
      case WXMENU_EDIT_COPY:
         m_viewer->Copy();
         return true;

      case WXMENU_EDIT_SELECTALL:
         m_viewer->SelectAll();
         return true;

      case WXMENU_EDIT_FIND:
         if ( shown )
         {
            wxString text;
            // A cancelled box or an empty text ends the test early, so the viewer is searched, and
            // a failure reported, only for a real input.
            wxFrame *frame = GetParentFrame();
            if ( ZInputBox(&text, _("Find text"), _("   Find:"), frame, "MsgViewFindString") &&
                 !text.empty() && !m_viewer->Find(text) )
               ShowStatus(wxString::Format(_("'%s' not found"), text));
         }
         return true;

      case WXMENU_EDIT_FINDAGAIN:
         if ( shown && !m_viewer->FindAgain() )
            ShowStatus(_("No more matches"));
         return true;

      case WXMENU_MSG_TOGGLEHEADERS:
         if ( shown )
         {
            m_ProfileValues.showHeaders = !m_ProfileValues.showHeaders;
            // Written to the profile as well, because the next UpdateProfileValues reads the
            // setting from there and would otherwise bring back the old state.
            GetProfileNoRef()->writeEntry(GetOptionName(ZOPT_ShowHeaders),
                                          long(m_ProfileValues.showHeaders));
            OnShowHeadersChange();
            Update();
         }
         return true;

      case WXMENU_HELP_CONTEXT:
         if ( zApp )
            zApp->Help(HELP_MESSAGE_VIEW, GetParentFrame());
         return true;
   }

   if ( id >= WXMENU_LANG_DEFAULT && id <= WXMENU_LANG_LAST )
   {
      SetEncodingFromMenu(id);
      return true;
   }
   if ( id >= WXMENU_VIEW_FILTERS_BEGIN && id <= WXMENU_VIEW_FILTERS_END )
   {
      OnToggleViewFilter(id);
      return true;
   }
   if ( id >= WXMENU_VIEW_VIEWERS_BEGIN && id <= WXMENU_VIEW_VIEWERS_END )
   {
      OnSelectViewer(id);
      return true;
   }
   return false;
}
