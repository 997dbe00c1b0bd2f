/*
 * Keeps the key and the default of every configuration option in one table and reads option values
 * from a Profile with their help. A single macro list is expanded three times, into row numbers,
 * table rows and ZOPT_ constants, so the number inside a constant is the index of its row. Lookups
 * go through RowOf, which checks that number, and the two value readers then pass the row's key
 * and default to readEntry. The table is filled during static initialisation, so lookups belong
 * after it, although the constants themselves can be read earlier.
 */
#include "Options.h"
#include "Profile.h"

#include <wx/debug.h>
#include <wx/intl.h>

#include <deque>
#include <string>

namespace
{

// the headers shown when the user asks for all of them
const char gs_allHeaders[] =
   "Date:From:Subject:Newsgroups:To:Cc:Bcc:Reply-To:Approved:Arrival-Date:"
   "Auto-Submitted:Bounces-to:Charset:Content-Description:Content-Disposition:"
   "Content-ID:Content-Length:Content-Transfer-Encoding:Content-Type:Delivered-To:"
   "Diagnostic-Code:Disclaimer:Errors-To:Followup-To:Final-Recipient:Full-name:"
   "Importance:In-Reply-To:Keywords:Last-Attempt-Date:Lines:List-Archive:List-Help:"
   "List-Id:List-Post:List-Subscribe:List-Unsubscribe:Mail-Copies-To:"
   "Mail-Followup-To:Mailing-List:Message-Id:MIME-Version:NNTP-Posting-Host:Note:"
   "Old-Return-Path:Organization:Path:Precedence:Priority:Received:Received-From:"
   "Received-From-MTA:References:Remote-MTA:Reporting-MTA:Resent-Date:Resent-From:"
   "Resent-Message-ID:Resent-Sender:Resent-To:Return-Path:Return-Receipt-To:Sender:"
   "Sent:State-Changed-By:State-Changed-From-To:State-Changed-When:"
   "State-Changed-Why:Status:User-Agent:Version:Xref:X-Accept-Language:"
   "X-Amazon-Track:X-Article-Creation-Date:X-Attachments:X-Authentication-Warning:"
   "X-BeenThere:X-Disclaimer:X-Dispatcher:X-eGroups-From:X-eGroups-Return:"
   "X-Envelope-To:X-Expiry-Date:X-Face:X-HTTP-Proxy:X-HTTP-User-Agent:X-Image-URL:"
   "X-IMAP:X-Juno-Att:X-Juno-Line-Breaks:X-Juno-RefParts:X-Keywords:X-Loop:"
   "X-LSV-ListID:X-Mailer:X-Mailing-List:X-Mailman-Version:X-MIME-Autoconverted:"
   "X-MIMEOLE:X-MIMETrack:X-Mozilla-Status2:X-MSMail-Priority:X-MyDeja-Info:"
   "X-Newsreader:X-Original-Date:X-Originating-IP:X-Priority:X-Sender:X-Species:"
   "X-Status:X-Trace:X-UID:X-UIDL:X-URL:X-WM-Posted-At:";

} // anonymous namespace

// The translated defaults are looked up while the tables are built, during static
// initialisation: no catalogue is loaded yet, so they stay English whatever locale
// is chosen later. The looked-up texts need storage of their own, kept until the
// very end of the process (never destroyed: the tables point into it).
const char *TranslatedOptionDefault(const char *text)
{
   // The store is created by the first call rather than as a global of its own, so it exists by
   // the time the first table row needs it, whatever the order in which globals are initialised.
   // Only the pointer is static, which is why no destructor runs for the deque at exit.
   static std::deque<std::string> *s_texts = new std::deque<std::string>;
   // The text has to be copied, because the buffer returned by utf8_str() is a temporary that dies
   // at the end of this statement. A deque does not move its existing elements on push_back, so
   // pointers returned by earlier calls stay valid. A vector could relocate its strings when
   // growing and leave those earlier table rows pointing at released memory.
   s_texts->push_back(std::string(wxGetTranslation(text).utf8_str().data()));
   // back() is the string just added. The pointer holds as long as that string is neither changed
   // nor removed, so entries in this store may only ever be appended.
   return s_texts->back().c_str();
}

// Of the three expansions of the list, only the one that builds the table uses the default column.
// The other two drop that argument, so the function is called once for each marked row and not
// once per expansion. The result is UTF-8, which is what GetOptionValue expects when it turns a
// text default into a wxString.
#define ZM_TRANSLATED(text) TranslatedOptionDefault(text)
// The cast gives the null pointer the same type as the quoted defaults, so its row is built as a
// text row. Numeric defaults carry the L suffix for a similar reason: they are then exactly of
// type long, whereas a bare 0 could convert to a number or to a null pointer.
#define ZM_NO_DEFAULT static_cast<const char *>(nullptr)

// Every row of the table, in order: the constant's name, the key and the default
// (a long for a numeric row, a text for a text row).
#define ZM_OPTION_ROWS(ZM_ROW) \
   ZM_ROW(ProfileType, "ProfileType", 0L) \
   ZM_ROW(ConfigSourceType, "Type", "") \
   ZM_ROW(Priority, "Priority", 0L) \
   ZM_ROW(Version, "Version", "") \
   ZM_ROW(FirstRun, "FirstRun", 1L) \
   ZM_ROW(RecordDefaults, "RecordDefaults", 0L) \
   ZM_ROW(ExpandEnvVars, "ExpandEnvVars", 0L) \
   ZM_ROW(XPos, "XPos", 20L) \
   ZM_ROW(YPos, "YPos", 50L) \
   ZM_ROW(Width, "Width", 600L) \
   ZM_ROW(Height, "Height", 400L) \
   ZM_ROW(Iconised, "Iconised", 0L) \
   ZM_ROW(Maximised, "Maximised", 0L) \
   ZM_ROW(ShowToolBar, "ShowToolBar", 1L) \
   ZM_ROW(ShowStatusBar, "ShowStatusBar", 1L) \
   ZM_ROW(ShowFullScreen, "ShowFullScreen", 0L) \
   ZM_ROW(ShowLog, "ShowLog", 1L) \
   ZM_ROW(LogFile, "LogFile", "") \
   ZM_ROW(MailDebug, "MailDebug", 0L) \
   ZM_ROW(ShowAdb, "ShowAdb", 0L) \
   ZM_ROW(ShowTips, "ShowTips", 1L) \
   ZM_ROW(LastTip, "LastTip", 0L) \
   ZM_ROW(HelpBrowserKind, "HelpBrowserKind", 0L) \
   ZM_ROW(HelpBrowser, "HelpBrowser", "") \
   ZM_ROW(HelpBrowserIsNetscape, "HelpBrowserIsNetscape", 0L) \
   ZM_ROW(HelpFrameWidth, "HelpFrameWidth", 560L) \
   ZM_ROW(HelpFrameHeight, "HelpFrameHeight", 500L) \
   ZM_ROW(HelpFrameXpos, "HelpFrameXpos", 40L) \
   ZM_ROW(HelpFrameYpos, "HelpFrameYpos", 40L) \
   ZM_ROW(FolderDir, "FolderDir", "") \
   ZM_ROW(NewsSpool, "NewsSpool", "") \
   ZM_ROW(FaxToPS, "FaxToPS", "fax2ps") \
   ZM_ROW(ConvertGfxFormat, "ConvertGfxFormat", 0L) \
   ZM_ROW(ExpandTreeControl, "ExpandTreeControl", 1L) \
   ZM_ROW(FocusFollowsMouse, "FocusFollowsMouse", 0L) \
   ZM_ROW(MenuBarsDockable, "MenuBarsDockable", 0L) \
   ZM_ROW(ToolBarsDockable, "ToolBarsDockable", 0L) \
   ZM_ROW(ToolBarsFlat, "ToolBarsFlat", 1L) \
   ZM_ROW(UserDirectory, "UserDirectory", "") \
   ZM_ROW(GlobalDir, "GlobalDir", "") \
   ZM_ROW(RunOneOnly, "RunOneOnly", 1L) \
   ZM_ROW(ShowTbarImages, "ShowTbarImages", 0L) \
   ZM_ROW(HelpDir, "HelpDir", "") \
   ZM_ROW(CryptAlgo, "CryptAlgo", 0L) \
   ZM_ROW(TwoFishOk, "TwoFishOk", -1L) \
   ZM_ROW(CryptData, "CryptData", "") \
   ZM_ROW(Locale, "Locale", "") \
   ZM_ROW(CharSet, "CharSet", "ISO-8859-1") \
   ZM_ROW(ZFrameIcon, "ZFrameIcon", "") \
   ZM_ROW(MainFrameIcon, "MainFrameIcon", "") \
   ZM_ROW(IconDirectory, "IconDirectory", "icons") \
   ZM_ROW(ProfilePath, "ProfilePath", "") \
   ZM_ROW(ProfileExtension, "ProfileExtension", ".profile") \
   ZM_ROW(ProfileId, "ProfileId", "") \
   ZM_ROW(MailCap, "MailCap", "") \
   ZM_ROW(MimeTypes, "MimeTypes", "") \
   ZM_ROW(DateFormat, "DateFormat", "%c") \
   ZM_ROW(GMTDate, "GMTDate", 0L) \
   ZM_ROW(ShowConsole, "ShowConsole", 0L) \
   ZM_ROW(DontOpenAtStartup, "DontOpenAtStartup", 0L) \
   ZM_ROW(OpenFolders, "OpenFolders", "") \
   ZM_ROW(ReopenLastFolder, "ReopenLastFolder", 1L) \
   ZM_ROW(WaitNetAfterResume, "WaitNetAfterResume", 10L) \
   ZM_ROW(MainFolder, "MainFolder", "") \
   ZM_ROW(PythonPath, "PythonPath", "") \
   ZM_ROW(PythonDLL, "PythonDLL", "") \
   ZM_ROW(UsePython, "UsePython", 0L) \
   ZM_ROW(StartupScript, "StartupScript", "Zinit") \
   ZM_ROW(ShowSplash, "ShowSplash", 1L) \
   ZM_ROW(SplashDelay, "SplashDelay", 5L) \
   ZM_ROW(AutoSaveDelay, "AutoSaveDelay", 60L) \
   ZM_ROW(PollIncomingDelay, "PollIncomingDelay", 300L) \
   ZM_ROW(PollOpenedOnly, "PollOpenedOnly", 0L) \
   ZM_ROW(CollectAtStartup, "CollectAtStartup", 0L) \
   ZM_ROW(ConfirmExit, "ConfirmExit", 1L) \
   ZM_ROW(ClickToOpen, "ClickToOpen", 0L) \
   ZM_ROW(ShowHiddenFolders, "ShowHiddenFolders", 0L) \
   ZM_ROW(CreateProfileFiles, "CreateProfileFiles", 0L) \
   ZM_ROW(Umask, "Umask", 077L) \
   ZM_ROW(FViewLastSel, "FViewLastSel", -1L) \
   ZM_ROW(AutoShowLastSel, "AutoShowLastSel", 1L) \
   ZM_ROW(AutoShowFirstMessage, "AutoShowFirstMessage", 0L) \
   ZM_ROW(AutoShowFirstUnread, "AutoShowFirstUnread", 1L) \
   ZM_ROW(PreviewOnSelect, "PreviewOnSelect", 1L) \
   ZM_ROW(AutoShowSelect, "AutoShowSelect", 0L) \
   ZM_ROW(ImageConverter, "ImageConverter", "convert %s %s") \
   ZM_ROW(Modules, "Modules", "Filters:Migrate") \
   ZM_ROW(ModulesIgnore, "ModulesIgnore", "") \
   ZM_ROW(CompooseTemplatePathUser, "CompooseTemplatePathUser", "") \
   ZM_ROW(CompooseTemplatePath, "CompooseTemplatePath", "") \
   ZM_ROW(TreeViewFmt, "TreeViewFmt", ZM_TRANSLATED("%f (%t, %u)")) \
   ZM_ROW(StatusBarFmt, "StatusBarFmt", ZM_TRANSLATED("%f (%t messages, %u unread, %n new)")) \
   ZM_ROW(TitleBarFmt, "TitleBarFmt", ZM_TRANSLATED("%f (%u unread, %n new)")) \
   ZM_ROW(PrintCommand, "PrintCommand", "lpr") \
   ZM_ROW(PrintOptions, "PrintOptions", "") \
   ZM_ROW(PrintOrientation, "PrintOrientation", 1L) \
   ZM_ROW(PrintMode, "PrintMode", 0L) \
   ZM_ROW(PrintPaperType, "PrintPaperType", 0L) \
   ZM_ROW(PrintFilenname, "PrintFilenname", "zelmarin.ps") \
   ZM_ROW(PrintUseColour, "PrintUseColour", 1L) \
   ZM_ROW(PrintMarginLeft, "PrintMarginLeft", 0L) \
   ZM_ROW(PrintMarginTop, "PrintMarginTop", 0L) \
   ZM_ROW(PrintMarginRight, "PrintMarginRight", 0L) \
   ZM_ROW(PrintMarginBottom, "PrintMarginBottom", 0L) \
   ZM_ROW(PrintPreviewZoom, "PrintPreviewZoom", 100L) \
   ZM_ROW(BbdbGenerateUniqueNames, "BbdbGenerateUniqueNames", 0L) \
   ZM_ROW(BbdbIgnoreAnonymous, "BbdbIgnoreAnonymous", 0L) \
   ZM_ROW(BbdbAnonymousName, "BbdbAnonymousName", "anonymous") \
   ZM_ROW(BbdbSaveOnExit, "BbdbSaveOnExit", 1L) \
   ZM_ROW(PersonalName, "PersonalName", "") \
   ZM_ROW(Organization, "Organization", "") \
   ZM_ROW(Identity, "Identity", "") \
   ZM_ROW(UserName, "UserName", "") \
   ZM_ROW(HostName, "HostName", "") \
   ZM_ROW(AddDefaultHostName, "AddDefaultHostName", 1L) \
   ZM_ROW(ReturnAddress, "ReturnAddress", "") \
   ZM_ROW(ReplyAddress, "ReplyAddress", "") \
   ZM_ROW(Pop3Host, "Pop3Host", "pop") \
   ZM_ROW(Pop3NoAuth, "Pop3NoAuth", 0L) \
   ZM_ROW(Imap4Host, "Imap4Host", "imap") \
   ZM_ROW(UseSSL, "UseSSL", 1L) \
   ZM_ROW(SSLUnsigned, "SSLUnsigned", 0L) \
   ZM_ROW(MailHost, "MailHost", "mail") \
   ZM_ROW(GuessSender, "GuessSender", 1L) \
   ZM_ROW(Sender, "Sender", "") \
   ZM_ROW(MailHostLogin, "MailHostLogin", "") \
   ZM_ROW(MailHostPw, "MailHostPw", "") \
   ZM_ROW(MailHostSSL, "MailHostSSL", 1L) \
   ZM_ROW(MailHostSSLUnsigned, "MailHostSSLUnsigned", 0L) \
   ZM_ROW(Mail8Bit, "Mail8Bit", 1L) \
   ZM_ROW(NewsHost, "NewsHost", "news") \
   ZM_ROW(NewsHostLogin, "NewsHostLogin", "") \
   ZM_ROW(NewsHostPw, "NewsHostPw", "") \
   ZM_ROW(NewsHostSSL, "NewsHostSSL", 1L) \
   ZM_ROW(NewsHostSSLUnsigned, "NewsHostSSLUnsigned", 0L) \
   ZM_ROW(BeaconHost, "BeaconHost", "") \
   ZM_ROW(ReplyEqualsTo, "ReplyEqualsTo", 0L) \
   ZM_ROW(ReplyUseStdName, "ReplyUseStdName", 1L) \
   ZM_ROW(UseVCard, "UseVCard", 0L) \
   ZM_ROW(VCard, "VCard", "vcard.vcf") \
   ZM_ROW(FolderCreateWizard, "FolderCreateWizard", 1L) \
   ZM_ROW(DialUpNetSupport, "DialUpNetSupport", 0L) \
   ZM_ROW(RasConnection, "RasConnection", "") \
   ZM_ROW(Login, "Login", "") \
   ZM_ROW(Password, "Password", "") \
   ZM_ROW(LogLevel, "LogLevel", 0L) \
   ZM_ROW(BusyDuringSort, "BusyDuringSort", 1L) \
   ZM_ROW(FolderProgressThreshold, "FolderProgressThreshold", 20L) \
   ZM_ROW(MsgProgressMinSize, "MsgProgressMinSize", 40L) \
   ZM_ROW(MsgProgressDelay, "MsgProgressDelay", 1L) \
   ZM_ROW(SavePath, "SavePath", "") \
   ZM_ROW(SaveFileName, "SaveFileName", "") \
   ZM_ROW(SaveExtension, "SaveExtension", "") \
   ZM_ROW(LoadPath, "LoadPath", "") \
   ZM_ROW(LoadFileName, "LoadFileName", "") \
   ZM_ROW(LoadExtension, "LoadExtension", "") \
   ZM_ROW(ComposeToDefault, "ComposeToDefault", "") \
   ZM_ROW(ComposeCcDefault, "ComposeCcDefault", "") \
   ZM_ROW(ComposeBccDefault, "ComposeBccDefault", "") \
   ZM_ROW(ComposeShowFrom, "ComposeShowFrom", 1L) \
   ZM_ROW(MLAddresses, "MLAddresses", "") \
   ZM_ROW(EquivAddresses, "EquivAddresses", "") \
   ZM_ROW(ReplyDefault, "ReplyDefault", 0L) \
   ZM_ROW(ReplyPrefix, "ReplyPrefix", "Re: ") \
   ZM_ROW(ForwardPrefix, "ForwardPrefix", ZM_TRANSLATED("Forwarded message: ")) \
   ZM_ROW(CollapseReplyPrefix, "CollapseReplyPrefix", 2L) \
   ZM_ROW(ReplyQuoteInsert, "ReplyQuoteInsert", 2L) \
   ZM_ROW(ReplyQuoteSelection, "ReplyQuoteSelection", 1L) \
   ZM_ROW(ReplyQuote, "ReplyQuote", "> ") \
   ZM_ROW(ReplyQuoteXAttr, "ReplyQuoteXAttr", 1L) \
   ZM_ROW(ReplyQuoteUseSender, "ReplyQuoteUseSender", 0L) \
   ZM_ROW(ReplyQuoteEmpty, "ReplyQuoteEmpty", 1L) \
   ZM_ROW(ComposeInsertSignature, "ComposeInsertSignature", 1L) \
   ZM_ROW(SignatureFile, "SignatureFile", "") \
   ZM_ROW(ComposeSeparateSignature, "ComposeSeparateSignature", 1L) \
   ZM_ROW(SignWithPGP, "SignWithPGP", 0L) \
   ZM_ROW(SignWithPGPAs, "SignWithPGPAs", "") \
   ZM_ROW(UseXFaces, "UseXFaces", 1L) \
   ZM_ROW(XFace, "XFace", "$HOME/.xface") \
   ZM_ROW(FolderType, "Type", 255L) \
   ZM_ROW(TryCreate, "TryCreate", 0L) \
   ZM_ROW(Icon, "Icon", -1L) \
   ZM_ROW(Index, "Index", -1L) \
   ZM_ROW(MoveNewMail, "MoveNewMail", 1L) \
   ZM_ROW(NewMailFolder, "NewMailFolder", "") \
   ZM_ROW(OutBoxName, "OutBoxName", "") \
   ZM_ROW(UseOutBox, "UseOutBox", 0L) \
   ZM_ROW(TrashFolder, "TrashFolder", "") \
   ZM_ROW(UseTrash, "UseTrash", 1L) \
   ZM_ROW(DraftsFolder, "DraftsFolder", "") \
   ZM_ROW(DraftsDelete, "DraftsDelete", 1L) \
   ZM_ROW(Path, "Path", ZM_NO_DEFAULT) \
   ZM_ROW(Comment, "Comment", "") \
   ZM_ROW(UpdateInterval, "UpdateInterval", 1500L) \
   ZM_ROW(FolderCloseDelay, "FolderCloseDelay", 0L) \
   ZM_ROW(ConnCloseDelay, "ConnCloseDelay", 60L) \
   ZM_ROW(AutoWrap, "AutoWrap", 1L) \
   ZM_ROW(WrapQuoted, "WrapQuoted", 0L) \
   ZM_ROW(WrapMargin, "WrapMargin", 75L) \
   ZM_ROW(ViewAutoWrap, "ViewAutoWrap", 1L) \
   ZM_ROW(ViewWrapMargin, "ViewWrapMargin", 100L) \
   ZM_ROW(PlainIsText, "PlainIsText", 1L) \
   ZM_ROW(Rfc822IsText, "Rfc822IsText", 0L) \
   ZM_ROW(Rfc822AsTextDecorate, "Rfc822AsTextDecorate", 1L) \
   ZM_ROW(Rfc822AsTextHeaders, "Rfc822AsTextHeaders", 1L) \
   ZM_ROW(ShowXFaces, "ShowXFaces", 1L) \
   ZM_ROW(InlineGraphics, "InlineGraphics", 1L) \
   ZM_ROW(InlineExtGraphics, "InlineExtGraphics", 0L) \
   ZM_ROW(InlineGraphicsSize, "InlineGraphicsSize", 100L) \
   ZM_ROW(ShowViewerBar, "ShowViewerBar", 1L) \
   ZM_ROW(MsgViewer, "MsgViewer", "LayoutViewer") \
   ZM_ROW(AutoViewer, "AutoViewer", 1L) \
   ZM_ROW(PreferHTML, "PreferHTML", 0L) \
   ZM_ROW(AllowHTML, "AllowHTML", 1L) \
   ZM_ROW(AllowImages, "AllowImages", 1L) \
   ZM_ROW(MsgViewHeaders, "MsgViewHeaders", "Date:From:Subject:Newsgroups:To:Cc:Bcc:Reply-To:") \
   ZM_ROW(MsgViewAllHeaders, "MsgViewAllHeaders", gs_allHeaders) \
   ZM_ROW(DefEncoding, "DefEncoding", 0L) \
   ZM_ROW(LastFolderType, "LastFolderType", 3L) \
   ZM_ROW(Filter, "Filter", "") \
   ZM_ROW(Filters, "Filters", "") \
   ZM_ROW(MailboxFileFormat, "MailboxFileFormat", 0L) \
   ZM_ROW(MViewTitleFmt, "MViewTitleFmt", ZM_TRANSLATED("from $from about \"$subject\"")) \
   ZM_ROW(MViewFont, "MViewFont", 0L) \
   ZM_ROW(MViewFontDesc, "MViewFontDesc", "") \
   ZM_ROW(MViewFontSize, "MViewFontSize", -1L) \
   ZM_ROW(MViewFgColour, "MViewFgColour", "black") \
   ZM_ROW(MViewBgColour, "MViewBgColour", "white") \
   ZM_ROW(MViewSigColour, "MViewSigColour", "thistle") \
   ZM_ROW(MViewUrlColour, "MViewUrlColour", "blue") \
   ZM_ROW(MViewAttColour, "MViewAttColour", "dark olive green") \
   ZM_ROW(MViewQuotedColourized, "MViewQuotedColourized", 1L) \
   ZM_ROW(MViewQuotedCycleColours, "MViewQuotedCycleColours", 0L) \
   ZM_ROW(MViewQuotedColour1, "MViewQuotedColour1", "gray") \
   ZM_ROW(MViewQuotedColour2, "MViewQuotedColour2", "brown") \
   ZM_ROW(MViewQuotedColour3, "MViewQuotedColour3", "purple") \
   ZM_ROW(MViewQuotedMaxWhitespace, "MViewQuotedMaxWhitespace", 2L) \
   ZM_ROW(MViewQuotedMaxAlpha, "MViewQuotedMaxAlpha", 3L) \
   ZM_ROW(MViewHeaderNamesColour, "MViewHeaderNamesColour", "RGB(128,64,64)") \
   ZM_ROW(MViewHeaderValuesColour, "MViewHeaderValuesColour", "black") \
   ZM_ROW(HighlightSig, "HighlightSig", 1L) \
   ZM_ROW(HighlightURL, "HighlightURL", 1L) \
   ZM_ROW(FViewFont, "FViewFont", 0L) \
   ZM_ROW(FViewFontDesc, "FViewFontDesc", "") \
   ZM_ROW(FViewFontSize, "FViewFontSize", -1L) \
   ZM_ROW(FViewNamesOnly, "FViewNamesOnly", 0L) \
   ZM_ROW(FViewFgColour, "FViewFgColour", "black") \
   ZM_ROW(FViewBgColour, "FViewBgColour", "white") \
   ZM_ROW(FViewDeletedColour, "FViewDeletedColour", "grey") \
   ZM_ROW(FViewNewColour, "FViewNewColour", "orange") \
   ZM_ROW(FViewRecentColour, "FViewRecentColour", "gold") \
   ZM_ROW(FViewUnreadColour, "FViewUnreadColour", "blue") \
   ZM_ROW(FViewFlaggedColour, "FViewFlaggedColour", "purple") \
   ZM_ROW(FViewAutoNextMsg, "FViewAutoNextMsg", 1L) \
   ZM_ROW(FViewAutoNextFolder, "FViewAutoNextFolder", 0L) \
   ZM_ROW(SizeFormat, "SizeFormat", 0L) \
   ZM_ROW(FViewStatUpdate, "FViewStatUpdate", 0L) \
   ZM_ROW(FViewStatFmt, "FViewStatFmt", ZM_TRANSLATED("Date: $date, Subject: $subject, From: $from")) \
   ZM_ROW(FViewPreviewDelay, "FViewPreviewDelay", 500L) \
   ZM_ROW(FViewVertSplit, "FViewVertSplit", 0L) \
   ZM_ROW(FViewOnTop, "FViewOnTop", 1L) \
   ZM_ROW(FViewAutoNextOnCommand, "FViewAutoNextOnCommand", 1L) \
   ZM_ROW(FTreeLeft, "FTreeLeft", 1L) \
   ZM_ROW(FTreeFgColour, "FTreeFgColour", "") \
   ZM_ROW(FTreeBgColour, "FTreeBgColour", "") \
   ZM_ROW(FTreeShowOpened, "FTreeShowOpened", 1L) \
   ZM_ROW(FTreeFormat, "FTreeFormat", " (%t, %u)") \
   ZM_ROW(FTreePropagate, "FTreePropagate", 1L) \
   ZM_ROW(FTreeNeverUnread, "FTreeNeverUnread", 0L) \
   ZM_ROW(FTreeHome, "FTreeHome", "") \
   ZM_ROW(CViewFont, "CViewFont", 0L) \
   ZM_ROW(CViewFontDesc, "CViewFontDesc", "") \
   ZM_ROW(CViewFontSize, "CViewFontSize", -1L) \
   ZM_ROW(CViewFGColour, "CViewFGColour", "black") \
   ZM_ROW(CViewBGColout, "CViewBGColout", "white") \
   ZM_ROW(CViewColourHeaders, "CViewColourHeaders", 0L) \
   ZM_ROW(CheckForgottenAttachments, "CheckForgottenAttachments", 1L) \
   ZM_ROW(AttachmentsCheckRegex, "AttachmentsCheckRegex", "\\<(attach|enclose)") \
   ZM_ROW(SortOnServer, "SortOnServer", 1L) \
   ZM_ROW(SortMessagesBy, "SortMessagesBy", 0L) \
   ZM_ROW(ThreadMessages, "ThreadMessages", 1L) \
   ZM_ROW(ThreadOnServer, "ThreadOnServer", 1L) \
   ZM_ROW(ThreadByRefOnly, "ThreadByRefOnly", 0L) \
   ZM_ROW(GatherSubjectsWhenThreading, "GatherSubjectsWhenThreading", 1L) \
   ZM_ROW(BreakThreadIfSubjectChanges, "BreakThreadIfSubjectChanges", 1L) \
   ZM_ROW(IndentIfDummy, "IndentIfDummy", 0L) \
   ZM_ROW(SimplifyingRegex, "SimplifyingRegex", "^ *(R[Ee](\\[[0-9]+\\])?: +)*(\\[[^][]+\\]+)?(R[Ee](\\[[0-9]+\\])?: +)*") \
   ZM_ROW(ReplacementString, "ReplacementString", "\\3") \
   ZM_ROW(SearchCriterium, "SearchCriterium", 0L) \
   ZM_ROW(SearchArgument, "SearchArgument", "") \
   ZM_ROW(Browser, "Browser", "") \
   ZM_ROW(BrowserIsNetscape, "BrowserIsNetscape", 0L) \
   ZM_ROW(BrowserInNewWindow, "BrowserInNewWindow", 1L) \
   ZM_ROW(ExternalEditor, "ExternalEditor", "x-terminal-emulator -e sensible-editor %s") \
   ZM_ROW(AlwaysUseExtEditor, "AlwaysUseExtEditor", 0L) \
   ZM_ROW(PGPCommand, "PGPCommand", "gpg") \
   ZM_ROW(PGPKeyServer, "PGPKeyServer", "keys.openpgp.org") \
   ZM_ROW(CommandOnNewMail, "CommandOnNewMail", 0L) \
   ZM_ROW(OnNewMail, "OnNewMail", "") \
   ZM_ROW(NewMailPlaySound, "NewMailPlaySound", 1L) \
   ZM_ROW(NewMailSound, "NewMailSound", "") \
   ZM_ROW(ShowNewMail, "ShowNewMail", 1L) \
   ZM_ROW(ShowNewMailInfo, "ShowNewMailInfo", 10L) \
   ZM_ROW(NewUnseenOnly, "NewUnseenOnly", 1L) \
   ZM_ROW(CollectInbox, "CollectInbox", 0L) \
   ZM_ROW(KeepCopies, "KeepCopies", 1L) \
   ZM_ROW(SentMailFolder, "SentMailFolder", "") \
   ZM_ROW(ShowHeaders, "ShowHeaders", 0L) \
   ZM_ROW(AutoCollect, "AutoCollect", 2L) \
   ZM_ROW(AutoCollectAdb, "AutoCollectAdb", "autocollect.adb") \
   ZM_ROW(AutoCollectSender, "AutoCollectSender", 1L) \
   ZM_ROW(AutoCollectOutgoing, "AutoCollectOutgoing", 1L) \
   ZM_ROW(AutoCollectNamed, "AutoCollectNamed", 0L) \
   ZM_ROW(SSLDll, "SSLDll", "") \
   ZM_ROW(CryptoDll, "CryptoDll", "") \
   ZM_ROW(IncomingFaxSupport, "IncomingFaxSupport", 0L) \
   ZM_ROW(IncomingFaxDomains, "IncomingFaxDomains", "efax.com") \
   ZM_ROW(ExpandWithSubstring, "ExpandWithSubstring", 0L) \
   ZM_ROW(ReplaceFrom, "ReplaceFrom", 0L) \
   ZM_ROW(ReplaceFromAdr, "ReplaceFromAdr", "") \
   ZM_ROW(MaxMsgSize, "MaxMsgSize", 100L) \
   ZM_ROW(MaxHeadersNum, "MaxHeadersNum", 100L) \
   ZM_ROW(HardHeadersLimit, "HardHeadersLimit", 0L) \
   ZM_ROW(SafeFilters, "SafeFilters", 0L) \
   ZM_ROW(IMAPlookahead, "IMAPlookahead", 0L) \
   ZM_ROW(TCPOpenTimeout, "TCPOpenTimeout", 30L) \
   ZM_ROW(TCPReadTimeout, "TCPReadTimeout", 90L) \
   ZM_ROW(TCPWriteTimeout, "TCPWriteTimeout", 90L) \
   ZM_ROW(TCPCloseTimeout, "TCPCloseTimeout", 60L) \
   ZM_ROW(TCPRshTimeout, "TCPRshTimeout", 0L) \
   ZM_ROW(TCPSshTimeout, "TCPSshTimeout", 0L) \
   ZM_ROW(RshPath, "RshPath", "rsh") \
   ZM_ROW(SshPath, "SshPath", "ssh") \
   ZM_ROW(ColumnWidthStatus, "ColumnWidthStatus", 60L) \
   ZM_ROW(ColumnWidthSubject, "ColumnWidthSubject", 300L) \
   ZM_ROW(ColumnWidthFrom, "ColumnWidthFrom", 200L) \
   ZM_ROW(ColumnWidthDate, "ColumnWidthDate", 80L) \
   ZM_ROW(ColumnWidthSize, "ColumnWidthSize", 40L) \
   ZM_ROW(ColumnStatus, "ColumnStatus", 0L) \
   ZM_ROW(ColumnSubject, "ColumnSubject", 1L) \
   ZM_ROW(ColumnFrom, "ColumnFrom", 2L) \
   ZM_ROW(ColumnDate, "ColumnDate", 3L) \
   ZM_ROW(ColumnSize, "ColumnSize", 4L) \
   ZM_ROW(ColumnNum, "ColumnNum", -1L) \
   ZM_ROW(TestEntry, "TestEntry", "") \
   ZM_ROW(SyncRemote, "SyncRemote", 0L) \
   ZM_ROW(SyncFolder, "SyncFolder", "ZelmarinSharedConfig") \
   ZM_ROW(SyncDate, "SyncDate", 0L) \
   ZM_ROW(SyncFilters, "SyncFilters", 0L) \
   ZM_ROW(SyncIds, "SyncIds", 0L) \
   ZM_ROW(SyncFolders, "SyncFolders", 0L) \
   ZM_ROW(SyncFolderGroup, "SyncFolderGroup", "") \
   ZM_ROW(ConfirmSend, "ConfirmSend", 0L) \
   ZM_ROW(PreviewSend, "PreviewSend", 0L) \
   ZM_ROW(AutoAway, "AutoAway", 0L) \
   ZM_ROW(AutoExitAway, "AutoExitAway", 1L) \
   ZM_ROW(RememberAway, "RememberAway", 0L) \
   ZM_ROW(AwayStatus, "AwayStatus", 0L) \
   ZM_ROW(CreateInternalMessage, "CreateInternalMessage", 1L) \
   ZM_ROW(WhiteList, "WhiteList", "") \
   ZM_ROW(ShowOptionOrigin, "ShowOptionOrigin", 1L) \
   ZM_ROW(OptionSetHereCol, "OptionSetHereCol", "blue") \
   ZM_ROW(OptionInheritedCol, "OptionInheritedCol", "RGB(0, 0, 127)")

// row numbers, counted by the compiler in the order of the list
enum
{
// Uses only the first column and pastes it into an enumerator name. Numbering starts at 0 and
// follows the list: ProfileType is 0, ConfigSourceType is 1, Priority is 2, and Width, the tenth
// row, is 9. A constant's name given twice in the list is a compile error here, while a repeated
// key is not.
#define ZM_ROW_ID(name, key, def) ZM_OPTION_ID_##name,
   // Inserting or moving a row shifts the numbers of the rows after it. Constants and table follow
   // by themselves, since they come from the same list, but a number means nothing outside the
   // build that made it. Anything kept between runs has to use the key instead.
   ZM_OPTION_ROWS(ZM_ROW_ID)
#undef ZM_ROW_ID
   ZM_OPTION_COUNT
};

// ZM_OPTION_COUNT follows the last row, so it equals the number of rows: the last valid number is
// 362 and the count is 363. Adding or removing a row stops the build here until the figure is
// adjusted, which makes a row lost by accident in the long list visible at once.
static_assert(ZM_OPTION_COUNT == 363, "the option table has 363 rows");

// built before anything of the program runs and never changed afterwards
static const ConfigValueDefault gs_optionTable[] =
{
#define ZM_ROW_DEFAULT(name, key, def) ConfigValueDefault(key, def),
   ZM_OPTION_ROWS(ZM_ROW_DEFAULT)
#undef ZM_ROW_DEFAULT
};

// The array takes its size from the rows it is given, and the division recovers that number. RowOf
// checks against ZM_OPTION_COUNT before indexing, so its check protects the table only as long as
// the two agree.
static_assert(sizeof(gs_optionTable) / sizeof(gs_optionTable[0]) == ZM_OPTION_COUNT,
              "one row per constant");

// The constants are constant-initialised from the row numbers, so they hold their
// numbers even when read from another file's static initialisation.
#define ZM_ROW_CONSTANT(name, key, def) const ZOption ZOPT_##name(ZM_OPTION_ID_##name);
// Defines one constant per row; ZOPT_Width, for example, is built from row number 9. A const
// object at namespace scope is private to its file unless an extern declaration has been seen
// before it, so a new row also needs its constant declared in a header for other files to use it.
// The key and the default play no part in this expansion.
ZM_OPTION_ROWS(ZM_ROW_CONSTANT)
#undef ZM_ROW_CONSTANT

namespace
{

// the row of the option, or the empty row after an assertion
const ConfigValueDefault& RowOf(const ZOption& opt)
{
   // Static because the function returns a reference: a local object would be gone by the time the
   // caller reads it. It is shared by all failed lookups and const, so no caller can alter what
   // the next one gets.
   static const ConfigValueDefault s_noRow;
   const int id = opt.GetId();
   // Both ends are checked because a ZOption can be built from any int, as GetOptionRow does with
   // -1. The number 362 passes, while 363 and -1 do not. wxCHECK_MSG returns in every build, and
   // the assertion is reported only where assertions are enabled, so the indexing below is never
   // reached with a number outside the table.
   wxCHECK_MSG( id >= 0 && id < ZM_OPTION_COUNT, s_noRow, "invalid option" );
   return gs_optionTable[id];
}

} // anonymous namespace

// Gives the exclusive upper bound for walking the table with GetOptionRow: valid indices run from
// 0 to this value minus one.
size_t GetOptionCount()
{
   return ZM_OPTION_COUNT;
}

// Gives access by position, for code that goes through all options without naming them. The
// reference is either to an element of the static table or to the shared empty row, so it stays
// usable after the call and the caller owns nothing.
const ConfigValueDefault& GetOptionRow(size_t n)
{
   // The comparison is made on the unsigned value, before the cast. Cast first, a very large index
   // could wrap round to a small int and pick a wrong row. Anything too large becomes -1 instead,
   // which RowOf refuses: 362 gives the last row, while 363 ends in the assertion and the empty
   // row.
   return RowOf(ZOption(n < ZM_OPTION_COUNT ? static_cast<int>(n) : -1));
}

// Gives the key under which the option is read from a profile. It need not be spelled like the
// constant and is not unique: ZOPT_ConfigSourceType and ZOPT_FolderType both have the key "Type".
// Going back from a key to an option is therefore ambiguous, so keep the ZOption where the
// difference matters.
const char *GetOptionName(const ZOption& opt)
{
   return RowOf(opt).GetName();
}

// Meant for text rows; IsNumericOption tells the kinds apart. The text is UTF-8 and is not the
// caller's to free: it is either a literal or an entry in the store of translated texts. The Path
// row is entered with a null pointer where other rows have at least an empty text, so do not take
// a usable string for granted.
const char *GetOptionDefault(const ZOption& opt)
{
   return RowOf(opt).GetString();
}

// Meant for numeric rows, and returns the default from the table without looking at any profile.
// Defaults may be negative, as in the -1 of Icon, and Umask is written in octal: 077L is 7 * 8 +
// 7, which is 63.
long GetNumericOptionDefault(const ZOption& opt)
{
   return RowOf(opt).GetLong();
}

// The kind of a row follows from the type of its default in the list and not from what a profile
// holds: 1L makes UseSSL numeric, "pop" makes Pop3Host a text. Changing 1L to "1" would turn the
// option into a text and send GetOptionValue down its other branch.
bool IsNumericOption(const ZOption& opt)
{
   return RowOf(opt).IsNumeric();
}

// Reads an option of either kind. The caller needs no knowledge of the kind beforehand, since the
// row decides how the profile is asked and what is put into the result. For ZOPT_Width the profile
// is asked for "Width" with the number 600; for ZOPT_MailHost it is asked for "MailHost" with the
// text "mail".
ZOptionValue GetOptionValue(const Profile *profile, const ZOption& opt)
{
   // Declared before the check because it is also the result for a null profile: the caller then
   // gets a value on which Set was never called, and not the default from the table.
   ZOptionValue value;
   wxCHECK_MSG( profile, value, "NULL profile" );

   const ConfigValueDefault& row = RowOf(opt);
   // The type of the second argument selects the readEntry overload, so the two calls cannot be
   // merged into one with a common default. Text defaults are kept as UTF-8 bytes and are
   // converted explicitly; relying on the implicit conversion would make a translated default with
   // non-ASCII letters depend on the current locale.
   if ( row.IsNumeric() )
      value.Set(profile->readEntry(row.GetName(), row.GetLong()));
   else
      value.Set(profile->readEntry(row.GetName(), wxString::FromUTF8(row.GetString())));

   return value;
}

// A shorter way for callers that know the option to be numeric: the long comes back directly, with
// no ZOptionValue in between. The kind is not checked here, so passing a text option is the
// caller's mistake to avoid; GetOptionValue is the one that handles both.
long GetNumericOptionValue(const Profile *profile, const ZOption& opt)
{
   // The -1 returned for a null profile cannot be told from a real value, because several rows,
   // such as Icon, Index and ColumnNum, have -1 as their default. A caller that needs to know the
   // difference has to check the pointer itself.
   wxCHECK_MSG( profile, -1, "NULL profile" );

   // The row is looked up once and supplies both key and default, so the two always belong to the
   // same option. This matters for a shared key such as "Type", where the key alone would not say
   // which default applies.
   const ConfigValueDefault& row = RowOf(opt);
   return profile->readEntry(row.GetName(), row.GetLong());
}
