// Fuzzes the client side threader: ids, references and subjects of a folder
// are taken from the input, and every message must come out exactly once.
#include "HeaderInfoList.h"
#include "JWZThread.h"
#include "ThreadParams.h"
#include "mail/Sequence.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <c-client/c-client.h>

namespace
{

// One message per line: id, references, in-reply-to and subject apart by "|".
class FuzzFolder : public HeaderInfoListFolder
{
public:
   explicit FuzzFolder(const wxString& text)
   {
      for ( const wxString& line : wxSplit(text, '\n', '\0') )
         m_lines.push_back(wxSplit(line, '|', '\0'));
      if ( m_lines.size() > 2000 )
         m_lines.resize(2000);
   }

   MsgnoType GetMessageCount() const override { return m_lines.size(); }

   size_t GetHeaderInfo(ArrayHeaderInfo& headers, const Sequence& seq) override
   {
      size_t filled = 0, cookie;
      for ( UIdType m = seq.GetFirst(cookie); m != UID_ILLEGAL; m = seq.GetNext(m, cookie) )
      {
         if ( m < 1 || m > headers.size() || !headers[m - 1] )
            continue;
         const wxArrayString& f = m_lines[m - 1];
         HeaderInfo *hi = headers[m - 1];
         hi->SetId(f.size() > 0 ? f[0] : wxString());
         hi->SetReferences(f.size() > 1 ? f[1] : wxString());
         hi->SetInReplyTo(f.size() > 2 ? f[2] : wxString());
         hi->SetSubject(f.size() > 3 ? f[3] : wxString());
         hi->SetUId(m);
         filled++;
      }
      return filled;
   }

   MsgnoType GetMsgnoFromUID(UIdType uid) const override { return uid; }
   UIdArray *SearchByFlag(MailFolder::MessageStatus, int, MsgnoType) const override
      { return new UIdArray; }
   bool SortMessages(MsgnoType *, const SortParams&) override { return false; }
   bool ThreadMessages(const ThreadParams&, ThreadData *) override { return false; }
   wxFrame *GetInteractiveFrame() const override { return nullptr; }
   Profile *GetProfile() const override { return nullptr; }

private:
   std::vector<wxArrayString> m_lines;
};

void Count(const THREADNODE *tree, std::vector<int>& seen)
{
   std::vector<const THREADNODE *> stack;
   if ( tree )
      stack.push_back(tree);
   while ( !stack.empty() )
   {
      const THREADNODE *n = stack.back();
      stack.pop_back();
      if ( n->num )
      {
         if ( n->num >= seen.size() )
            abort();
         seen[n->num]++;
      }
      if ( n->branch )
         stack.push_back(n->branch);
      if ( n->next )
         stack.push_back(n->next);
   }
}

} // anonymous namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   wxInitialize();
   wxLog::EnableLogging(false);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if ( size < 1 )
      return 0;
   // the first byte picks the switches, the rest is mail data (bytes as Latin-1)
   const char *bytes = reinterpret_cast<const char *>(data);
   const wxString text(bytes + 1, wxConvISO8859_1, size - 1);

   ThreadParams params;
   params.useThreading = true;
   params.breakThreads = data[0] & 1;
   params.gatherSubjects = data[0] & 2;
   params.indentIfDummy = data[0] & 4;

   FuzzFolder folder(text);
   HeaderInfoList *hil = HeaderInfoList::Create(&folder);
   const MsgnoType count = folder.GetMessageCount();
   if ( count )
      hil->CacheMsgnos(1, count);
   ThreadData thr(count);
   JWZThreadMessages(params, hil, &thr);
   hil->DecRef();

   std::vector<int> seen(count + 1, 0);
   Count(thr.m_tree, seen);
   for ( MsgnoType m = 1; m <= count; m++ )
   {
      if ( seen[m] != 1 )
         abort();
   }

   JWZSimplifySubject(text);
   return 0;
}
