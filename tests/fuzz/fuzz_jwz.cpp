// Fuzzes the client side threader: ids, references and subjects of a folder
// are taken from the input, and every message must come out exactly once.
#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// the threading tests' folder of header entries and their walk of a tree (after
// the toolkit's headers: it brings c-client's macros)
#include "../unit/threading/ThreadTestUtil.h"
#include "../unit/threading/ThreadTestUtil.cpp"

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

   // one message per line: id, references, in-reply-to and subject apart by "|"
   std::vector<zmtest::ThreadMsg> msgs;
   for ( const wxString& line : wxSplit(text, '\n', '\0') )
   {
      if ( msgs.size() == 2000 )
         break;
      const wxArrayString f = wxSplit(line, '|', '\0');
      auto field = [&f](size_t n) -> std::string
         { return n < f.size() ? std::string(f[n].utf8_str()) : std::string(); };
      msgs.emplace_back(field(0), field(1), field(3), field(2));
   }

   const auto thr = zmtest::ThreadLocally(msgs, params);
   if ( !zmtest::EachOnce(zmtest::WalkTree(thr->m_tree, msgs.size())) )
      abort();

   JWZSimplifySubject(text);
   return 0;
}
