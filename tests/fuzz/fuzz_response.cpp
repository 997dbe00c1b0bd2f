// Server lines and the nesting scan of IMAP responses: any bytes, delivered in
// pieces of any size, come back as the lines between CR LF exactly, and the scan
// of each line neither overruns it nor lets a response nest past its bound.
#include "mail/cclient/CClientResponse.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// after the toolkit: c-client's macros clash with its headers
#include <c-client/c-client.h>

namespace
{

struct Conn
{
   const uint8_t *data;
   size_t size, pos, piece;
   std::vector<char> buf;
   char *iptr = nullptr;
   int ictr = 0;
};

bool Fill(void *p)
{
   Conn *c = static_cast<Conn *>(p);
   if ( c->pos >= c->size )
      return false;
   const size_t left = c->size - c->pos, n = c->piece < left ? c->piece : left;
   c->buf.assign(c->data + c->pos, c->data + c->pos + n);
   c->pos += n;
   c->iptr = c->buf.data();
   c->ictr = int(n);
   return true;
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   static wxInitializer init;
   wxLogNull quiet;
   if ( size < 2 )
      return 0;

   // the first byte chooses the piece size, the second the bound
   Conn conn{ data + 2, size - 2, 0, size_t(data[0] % 17) + 1, {} };
   const unsigned bound = data[1] % 12;
   CClientResponseNesting nesting(bound), deep;

   // the lines as they stand between the CR LFs
   std::vector<std::string> expected;
   std::string rest(reinterpret_cast<const char *>(conn.data), conn.size);
   for ( size_t at; (at = rest.find("\r\n")) != std::string::npos; rest.erase(0, at + 2) )
      expected.push_back(rest.substr(0, at));

   size_t n = 0;
   bool tooLong = false;
   while ( char *line = CClient_ReadLine(conn.iptr, conn.ictr, Fill, &conn, "fuzz", &tooLong) )
   {
      if ( n >= expected.size() || std::memcmp(line, expected[n].data(), expected[n].size()) != 0 ||
           line[expected[n].size()] != '\0' )
         __builtin_trap();
      n++;

      const bool within = nesting.Line(line);
      if ( within && nesting.Depth() > bound )
         __builtin_trap();
      (void)deep.Line(line);
      fs_give(reinterpret_cast<void **>(&line));
   }
   if ( tooLong || n != expected.size() )
      __builtin_trap();
   return 0;
}
