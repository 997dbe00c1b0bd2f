// The option table against the key list and the defaults it must hold.
#include "Options.h"
#include "TestSupport.h"
#include "MemoryCatalog.h"

#include <gtest/gtest.h>

#include <wx/intl.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Compares the option table with key names, defaults and header names read from data files, and a
// few rows with values written in the tests. ReadLines() supplies the entries of a file and
// Unquote() turns a quoted default into the text the table should hold. The row number ties
// everything together: it is the position in the key file, the argument of GetOptionRow() and the
// id of the option's constant. Adding, removing or moving a row therefore means changing the key
// file, the expected count and the list of constants together.
std::vector<std::string> ReadLines(const std::string& name)
{
   std::istringstream in(zmtest::ReadFile(std::string(ZM_TEST_DATA_DIR) + "/options/" + name));
   std::vector<std::string> lines;
   for ( std::string line; std::getline(in, line); )
   {
      // Blank lines and lines that start with '#' are dropped, so the sizes checked by the tests
      // count entries and not file lines. A '#' further along a line is kept as content.
      if ( !line.empty() && line[0] != '#' )
         lines.push_back(line);
   }
   return lines;
}

// a quoted text with C escapes, without its quotes
std::string Unquote(const std::string& s)
{
   std::string out;
   // Starting at 1 and stopping before the last character leaves out the two quotes. A text
   // shorter than two characters gives an empty result.
   for ( size_t i = 1; i + 1 < s.size(); i++ )
   {
      if ( s[i] == '\\' && i + 2 < s.size() )
         i++;
      out += s[i];
   }
   return out;
}

} // anonymous namespace

TEST(OptionTable, KeysInOrder)
{
   const std::vector<std::string> keys = ReadLines("option-keys.txt");
   // The fixed number notices a shortened or extended key file even if the table has changed in
   // the same way.
   ASSERT_EQ(keys.size(), 363u);
   // Fatal, because the loop below uses positions in the key list as row numbers of the table.
   ASSERT_EQ(GetOptionCount(), keys.size());

   std::map<std::string, int> seen;
   for ( size_t n = 0; n < keys.size(); n++ )
   {
      EXPECT_EQ(keys[n], GetOptionRow(n).GetName()) << "row " << n;
      // Names are counted from the table itself, so the duplicate check does not lean on the file.
      seen[GetOptionRow(n).GetName()]++;
   }

   std::set<std::string> duplicates;
   for ( const auto& s : seen )
   {
      if ( s.second > 1 )
         duplicates.insert(s.first);
   }
   // Only "Type" may occur twice. Comparing whole sets makes a failure print all the names that
   // are repeated.
   EXPECT_EQ(duplicates, std::set<std::string>{"Type"});
   EXPECT_EQ(seen["Type"], 2);
}

TEST(OptionTable, EachConstantNamesItsRow)
{
   struct Named { const ZOption *opt; const char *name; };
// Builds the variable's name and its text from one word: K(Width) becomes { &ZOPT_Width, "Width"
// }. The name in the list thus cannot drift away from the constant it stands beside.
#define K(name) { &ZOPT_##name, #name }
   // The entries must stand in table order, because the position of each one is compared with the
   // id of its constant.
   static const Named constants[] =
   {
   K(ProfileType), K(ConfigSourceType), K(Priority), K(Version), K(FirstRun),
   K(RecordDefaults), K(ExpandEnvVars), K(XPos), K(YPos), K(Width), K(Height),
   K(Iconised), K(Maximised), K(ShowToolBar), K(ShowStatusBar), K(ShowFullScreen),
   K(ShowLog), K(LogFile), K(MailDebug), K(ShowAdb), K(ShowTips), K(LastTip),
   K(HelpBrowserKind), K(HelpBrowser), K(HelpBrowserIsNetscape), K(HelpFrameWidth),
   K(HelpFrameHeight), K(HelpFrameXpos), K(HelpFrameYpos), K(FolderDir), K(NewsSpool),
   K(FaxToPS), K(ConvertGfxFormat), K(ExpandTreeControl), K(FocusFollowsMouse),
   K(MenuBarsDockable), K(ToolBarsDockable), K(ToolBarsFlat), K(UserDirectory),
   K(GlobalDir), K(RunOneOnly), K(ShowTbarImages), K(HelpDir), K(CryptAlgo),
   K(TwoFishOk), K(CryptData), K(Locale), K(CharSet), K(ZFrameIcon), K(MainFrameIcon),
   K(IconDirectory), K(ProfilePath), K(ProfileExtension), K(ProfileId), K(MailCap),
   K(MimeTypes), K(DateFormat), K(GMTDate), K(ShowConsole), K(DontOpenAtStartup),
   K(OpenFolders), K(ReopenLastFolder), K(WaitNetAfterResume), K(MainFolder),
   K(PythonPath), K(PythonDLL), K(UsePython), K(StartupScript), K(ShowSplash),
   K(SplashDelay), K(AutoSaveDelay), K(PollIncomingDelay), K(PollOpenedOnly),
   K(CollectAtStartup), K(ConfirmExit), K(ClickToOpen), K(ShowHiddenFolders),
   K(CreateProfileFiles), K(Umask), K(FViewLastSel), K(AutoShowLastSel),
   K(AutoShowFirstMessage), K(AutoShowFirstUnread), K(PreviewOnSelect),
   K(AutoShowSelect), K(ImageConverter), K(Modules), K(ModulesIgnore),
   K(CompooseTemplatePathUser), K(CompooseTemplatePath), K(TreeViewFmt),
   K(StatusBarFmt), K(TitleBarFmt), K(PrintCommand), K(PrintOptions),
   K(PrintOrientation), K(PrintMode), K(PrintPaperType), K(PrintFilenname),
   K(PrintUseColour), K(PrintMarginLeft), K(PrintMarginTop), K(PrintMarginRight),
   K(PrintMarginBottom), K(PrintPreviewZoom), K(BbdbGenerateUniqueNames),
   K(BbdbIgnoreAnonymous), K(BbdbAnonymousName), K(BbdbSaveOnExit), K(PersonalName),
   K(Organization), K(Identity), K(UserName), K(HostName), K(AddDefaultHostName),
   K(ReturnAddress), K(ReplyAddress), K(Pop3Host), K(Pop3NoAuth), K(Imap4Host),
   K(UseSSL), K(SSLUnsigned), K(MailHost), K(GuessSender), K(Sender), K(MailHostLogin),
   K(MailHostPw), K(MailHostSSL), K(MailHostSSLUnsigned), K(Mail8Bit), K(NewsHost),
   K(NewsHostLogin), K(NewsHostPw), K(NewsHostSSL), K(NewsHostSSLUnsigned),
   K(BeaconHost), K(ReplyEqualsTo), K(ReplyUseStdName), K(UseVCard), K(VCard),
   K(FolderCreateWizard), K(DialUpNetSupport), K(RasConnection), K(Login), K(Password),
   K(LogLevel), K(BusyDuringSort), K(FolderProgressThreshold), K(MsgProgressMinSize),
   K(MsgProgressDelay), K(SavePath), K(SaveFileName), K(SaveExtension), K(LoadPath),
   K(LoadFileName), K(LoadExtension), K(ComposeToDefault), K(ComposeCcDefault),
   K(ComposeBccDefault), K(ComposeShowFrom), K(MLAddresses), K(EquivAddresses),
   K(ReplyDefault), K(ReplyPrefix), K(ForwardPrefix), K(CollapseReplyPrefix),
   K(ReplyQuoteInsert), K(ReplyQuoteSelection), K(ReplyQuote), K(ReplyQuoteXAttr),
   K(ReplyQuoteUseSender), K(ReplyQuoteEmpty), K(ComposeInsertSignature),
   K(SignatureFile), K(ComposeSeparateSignature), K(SignWithPGP), K(SignWithPGPAs),
   K(UseXFaces), K(XFace), K(FolderType), K(TryCreate), K(Icon), K(Index),
   K(MoveNewMail), K(NewMailFolder), K(OutBoxName), K(UseOutBox), K(TrashFolder),
   K(UseTrash), K(DraftsFolder), K(DraftsDelete), K(Path), K(Comment),
   K(UpdateInterval), K(FolderCloseDelay), K(ConnCloseDelay), K(AutoWrap),
   K(WrapQuoted), K(WrapMargin), K(ViewAutoWrap), K(ViewWrapMargin), K(PlainIsText),
   K(Rfc822IsText), K(Rfc822AsTextDecorate), K(Rfc822AsTextHeaders), K(ShowXFaces),
   K(InlineGraphics), K(InlineExtGraphics), K(InlineGraphicsSize), K(ShowViewerBar),
   K(MsgViewer), K(AutoViewer), K(PreferHTML), K(AllowHTML), K(AllowImages),
   K(MsgViewHeaders), K(MsgViewAllHeaders), K(DefEncoding), K(LastFolderType),
   K(Filter), K(Filters), K(MailboxFileFormat), K(MViewTitleFmt), K(MViewFont),
   K(MViewFontDesc), K(MViewFontSize), K(MViewFgColour), K(MViewBgColour),
   K(MViewSigColour), K(MViewUrlColour), K(MViewAttColour), K(MViewQuotedColourized),
   K(MViewQuotedCycleColours), K(MViewQuotedColour1), K(MViewQuotedColour2),
   K(MViewQuotedColour3), K(MViewQuotedMaxWhitespace), K(MViewQuotedMaxAlpha),
   K(MViewHeaderNamesColour), K(MViewHeaderValuesColour), K(HighlightSig),
   K(HighlightURL), K(FViewFont), K(FViewFontDesc), K(FViewFontSize), K(FViewNamesOnly),
   K(FViewFgColour), K(FViewBgColour), K(FViewDeletedColour), K(FViewNewColour),
   K(FViewRecentColour), K(FViewUnreadColour), K(FViewFlaggedColour),
   K(FViewAutoNextMsg), K(FViewAutoNextFolder), K(SizeFormat), K(FViewStatUpdate),
   K(FViewStatFmt), K(FViewPreviewDelay), K(FViewVertSplit), K(FViewOnTop),
   K(FViewAutoNextOnCommand), K(FTreeLeft), K(FTreeFgColour), K(FTreeBgColour),
   K(FTreeShowOpened), K(FTreeFormat), K(FTreePropagate), K(FTreeNeverUnread),
   K(FTreeHome), K(CViewFont), K(CViewFontDesc), K(CViewFontSize), K(CViewFGColour),
   K(CViewBGColout), K(CViewColourHeaders), K(CheckForgottenAttachments),
   K(AttachmentsCheckRegex), K(SortOnServer), K(SortMessagesBy), K(ThreadMessages),
   K(ThreadOnServer), K(ThreadByRefOnly), K(GatherSubjectsWhenThreading),
   K(BreakThreadIfSubjectChanges), K(IndentIfDummy), K(SimplifyingRegex),
   K(ReplacementString), K(SearchCriterium), K(SearchArgument), K(Browser),
   K(BrowserIsNetscape), K(BrowserInNewWindow), K(ExternalEditor),
   K(AlwaysUseExtEditor), K(PGPCommand), K(PGPKeyServer), K(CommandOnNewMail),
   K(OnNewMail), K(NewMailPlaySound), K(NewMailSound), K(ShowNewMail),
   K(ShowNewMailInfo), K(NewUnseenOnly), K(CollectInbox), K(KeepCopies),
   K(SentMailFolder), K(ShowHeaders), K(AutoCollect), K(AutoCollectAdb),
   K(AutoCollectSender), K(AutoCollectOutgoing), K(AutoCollectNamed), K(SSLDll),
   K(CryptoDll), K(IncomingFaxSupport), K(IncomingFaxDomains), K(ExpandWithSubstring),
   K(ReplaceFrom), K(ReplaceFromAdr), K(MaxMsgSize), K(MaxHeadersNum),
   K(HardHeadersLimit), K(SafeFilters), K(IMAPlookahead), K(TCPOpenTimeout),
   K(TCPReadTimeout), K(TCPWriteTimeout), K(TCPCloseTimeout), K(TCPRshTimeout),
   K(TCPSshTimeout), K(RshPath), K(SshPath), K(ColumnWidthStatus),
   K(ColumnWidthSubject), K(ColumnWidthFrom), K(ColumnWidthDate), K(ColumnWidthSize),
   K(ColumnStatus), K(ColumnSubject), K(ColumnFrom), K(ColumnDate), K(ColumnSize),
   K(ColumnNum), K(TestEntry), K(SyncRemote), K(SyncFolder), K(SyncDate),
   K(SyncFilters), K(SyncIds), K(SyncFolders), K(SyncFolderGroup), K(ConfirmSend),
   K(PreviewSend), K(AutoAway), K(AutoExitAway), K(RememberAway), K(AwayStatus),
   K(CreateInternalMessage), K(WhiteList), K(ShowOptionOrigin), K(OptionSetHereCol),
   K(OptionInheritedCol)
   };
#undef K

   // Without this fatal check a table longer than the list would make the loop read past the end
   // of the array.
   ASSERT_EQ(sizeof(constants) / sizeof(constants[0]), GetOptionCount());
   for ( size_t n = 0; n < GetOptionCount(); n++ )
   {
      const Named& c = constants[n];
      // Catches two constants that were exchanged, which a comparison of names alone would not
      // place.
      EXPECT_EQ(c.opt->GetId(), static_cast<int>(n)) << c.name;
      const std::string name = c.name;
      // Two variables cannot share one name, so the rows with the key "Type" have constants named
      // differently from their key. For the other constants the two are the same.
      const std::string expected =
         name == "ConfigSourceType" || name == "FolderType" ? "Type" : name;
      EXPECT_EQ(GetOptionName(*c.opt), expected) << "row " << n;
   }

   // the two "Type" rows: the source's text type comes first
   EXPECT_LT(ZOPT_ConfigSourceType.GetId(), ZOPT_FolderType.GetId());
   // Kind and default belong to the row and not to the key, so the two "Type" rows must be told
   // apart by constant or row number; the key alone is not enough.
   EXPECT_FALSE(IsNumericOption(ZOPT_ConfigSourceType));
   EXPECT_STREQ(GetOptionDefault(ZOPT_ConfigSourceType), "");
   EXPECT_TRUE(IsNumericOption(ZOPT_FolderType));
   EXPECT_EQ(GetNumericOptionDefault(ZOPT_FolderType), 255);
}

TEST(OptionTable, GivenDefaults)
{
   // the k-th line for a key names the k-th row with that key
   std::map<std::string, std::vector<size_t>> rowsOf;
   // Rows are added in ascending order, so "Type" gets two numbers with the source's row first.
   // Together with the counter in used, the first "Type" line in the file is checked against that
   // row and the second against the folder's row.
   for ( size_t n = 0; n < GetOptionCount(); n++ )
      rowsOf[GetOptionRow(n).GetName()].push_back(n);
   std::map<std::string, size_t> used;

   const std::vector<std::string> lines = ReadLines("option-defaults.txt");
   // The defaults file need not have a line for each row, so only a lower limit is checked, which
   // keeps an almost empty file from passing.
   ASSERT_GT(lines.size(), 100u);
   size_t checked = 0;
   for ( const std::string& line : lines )
   {
      SCOPED_TRACE(line);
      // A line is a quoted key, one separating character and the default. In "Width" 600 the
      // closing quote is at 6, the key is the five characters from 1, and the default starts at 8.
      const size_t end = line.find('"', 1);
      ASSERT_NE(end, std::string::npos);
      const std::string key = line.substr(1, end - 1);
      std::string def = line.substr(end + 2);
      const std::string translated = " (translated)";
      // The marker only says that the default went through translation; the text before it is
      // compared like any other. The strict comparison leaves at least one character in def.
      if ( def.size() > translated.size() &&
           def.compare(def.size() - translated.size(), translated.size(), translated) == 0 )
         def.erase(def.size() - translated.size());

      // Checked before the index is used. An unknown key gets an empty list from the map, so 0 < 0
      // fails here, as does a line too many for a known key.
      ASSERT_LT(used[key], rowsOf[key].size()) << "no row left for " << key;
      const ConfigValueDefault& row = GetOptionRow(rowsOf[key][used[key]++]);

      // An empty default and a missing one both read as "", so only HasDefault() can tell this
      // case from the next.
      if ( def == "(empty)" )
      {
         EXPECT_FALSE(row.IsNumeric());
         EXPECT_TRUE(row.HasDefault());
         EXPECT_STREQ(row.GetString(), "");
      }
      else if ( def == "(no default)" )
      {
         EXPECT_FALSE(row.IsNumeric());
         EXPECT_FALSE(row.HasDefault());
         EXPECT_STREQ(row.GetString(), "");
      }
      else if ( def.compare(0, 10, "(host name") == 0 )
      {
         // a bare host name: one word, no dots or blanks
         const std::string host = row.GetString();
         // The host name depends on the machine running the test, so its form is checked instead
         // of a fixed value.
         EXPECT_FALSE(row.IsNumeric());
         EXPECT_FALSE(host.empty());
         EXPECT_EQ(host.find_first_of(". "), std::string::npos) << host;
      }
      else if ( def == "(given below)" )
      {
         EXPECT_FALSE(row.IsNumeric());   // checked by its own test
      }
      else if ( def[0] == '"' )
      {
         EXPECT_FALSE(row.IsNumeric());
         // Unquote() undoes the escapes of the data file, so the comparison is with the characters
         // the table really holds.
         EXPECT_EQ(row.GetString(), Unquote(def));
      }
      else
      {
         EXPECT_TRUE(row.IsNumeric());
         // What is left must be a number, possibly negative. std::stol throws for text that does
         // not start with one, so a misspelt marker fails the test.
         EXPECT_EQ(row.GetLong(), std::stol(def));
      }
      checked++;
   }
   EXPECT_EQ(checked, lines.size());
}

TEST(OptionTable, AllHeadersDefault)
{
   const std::vector<std::string> names = ReadLines("all-headers.txt");
   ASSERT_EQ(names.size(), 116u);

   // Each name is followed by a colon, the last one too: the names From and To would give
   // "From:To:".
   std::string expected;
   for ( const std::string& name : names )
      expected += name + ":";

   EXPECT_FALSE(IsNumericOption(ZOPT_MsgViewAllHeaders));
   EXPECT_EQ(std::string(GetOptionDefault(ZOPT_MsgViewAllHeaders)), expected);

   // the shorter default list is a prefix of the full one
   const std::string shown = GetOptionDefault(ZOPT_MsgViewHeaders);
   // Compares only as many characters as the shorter list has, so its headers must come first in
   // the full list and in the same order.
   EXPECT_EQ(expected.compare(0, shown.size(), shown), 0) << shown;
}

TEST(OptionTable, OtherHostsAndPaths)
{
   EXPECT_STREQ(GetOptionDefault(ZOPT_MailHost), "mail");
   EXPECT_STREQ(GetOptionDefault(ZOPT_PGPKeyServer), "keys.openpgp.org");
   // one backslash in the stored expression
   EXPECT_STREQ(GetOptionDefault(ZOPT_AttachmentsCheckRegex), "\\<(attach|enclose)");
   // The C++ escape makes this two characters, a backslash and a 3.
   EXPECT_STREQ(GetOptionDefault(ZOPT_ReplacementString), "\\3");
}

// The translated defaults were looked up before any catalogue existed, so a
// catalogue that translates them changes nothing.
TEST(OptionTable, TranslatedDefaultsStayEnglish)
{
   static const struct
   {
      const ZOption *opt;
      const char *english;
   } cases[] =
   {
      { &ZOPT_TreeViewFmt, "%f (%t, %u)" },
      { &ZOPT_StatusBarFmt, "%f (%t messages, %u unread, %n new)" },
      { &ZOPT_TitleBarFmt, "%f (%u unread, %n new)" },
      { &ZOPT_ForwardPrefix, "Forwarded message: " },
      { &ZOPT_MViewTitleFmt, "from $from about \"$subject\"" },
      { &ZOPT_FViewStatFmt, "Date: $date, Subject: $subject, From: $from" },
   };

   // Each translation differs from its original only by the "DE " in front, so a default looked up
   // again would show at once, as in "DE %f (%t, %u)".
   std::map<std::string, std::string> german;
   for ( const auto& c : cases )
      german[c.english] = std::string("DE ") + c.english;
   zmtest::MemoryCatalog catalog(german);
   // If the catalogue failed to load, unchanged defaults would prove nothing, so the test stops
   // here.
   ASSERT_TRUE(catalog.IsOk());

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.english);
      // the catalogue is live ...
      EXPECT_EQ(wxGetTranslation(c.english), wxString("DE ") + c.english);
      // ... but the table keeps what it looked up at start
      EXPECT_FALSE(IsNumericOption(*c.opt));
      EXPECT_STREQ(GetOptionDefault(*c.opt), c.english);
   }
}

TEST(OptionTable, OutOfRangeRow)
{
   // Drops reports left by earlier code, so that the counts below belong to the calls made here.
   zmtest::ClearAsserts();
   // Rows are numbered from 0, so the count itself is the first invalid number. The call reports
   // an assertion but still returns a row that can be used, with an empty name.
   const ConfigValueDefault& row = GetOptionRow(GetOptionCount());
   EXPECT_STREQ(row.GetName(), "");
   EXPECT_EQ(zmtest::TakeAsserts().size(), 1u);

   // A negative id ends the same way, with an empty name and one report. The count is 1 again
   // because the previous TakeAsserts() removed the first report.
   EXPECT_STREQ(GetOptionName(ZOption(-1)), "");
   EXPECT_EQ(zmtest::TakeAsserts().size(), 1u);
}
