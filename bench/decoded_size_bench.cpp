// The decoded size of a big base64 attachment held in memory: the first
// count (one decoding), the counts after it (kept on the part), and decoding
// the content for a save as the yardstick. Prints milliseconds; asserts nothing.
//
//   decoded_size_bench [--megabytes N] [--repeat R] [--ctest]
#include "MimePartCC.h"

#include <wx/base64.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

typedef std::chrono::steady_clock Clock;

double Ms(Clock::time_point start)
{
   return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// a message of a short text and the attachment, in 76-character lines
std::string MakeMessage(size_t bytes)
{
   std::string data(bytes, '\0');
   for ( size_t i = 0; i < bytes; i++ )
      data[i] = char((i * 131 + 7) % 256);
   const std::string b64(wxBase64Encode(data.data(), data.size()).utf8_str());
   std::string text =
      "From: a@example.org\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n"
      "--B\r\nContent-Type: text/plain\r\n\r\nSee the file.\r\n"
      "--B\r\nContent-Type: application/octet-stream; name=\"big.bin\"\r\n"
      "Content-Transfer-Encoding: base64\r\n\r\n";
   text.reserve(text.size() + b64.size() * 79 / 76 + 16);
   for ( size_t at = 0; at < b64.size(); at += 76 )
   {
      if ( at )
         text += "\r\n";
      text.append(b64, at, 76);
   }
   return text + "\r\n--B--\r\n";
}

} // anonymous namespace

int main(int argc, char **argv)
{
   size_t megabytes = 10;
   int repeat = 1000;
   for ( int i = 1; i < argc; i++ )
   {
      if ( strcmp(argv[i], "--ctest") == 0 )
         megabytes = 1;
      else if ( i + 1 >= argc )
         break;
      else if ( strcmp(argv[i], "--megabytes") == 0 )
         megabytes = strtoul(argv[++i], nullptr, 10);
      else if ( strcmp(argv[i], "--repeat") == 0 )
         repeat = atoi(argv[++i]);
   }

   wxInitializer init;
   const size_t bytes = megabytes << 20;
   const std::string text = MakeMessage(bytes);
   wxMemoryBuffer buf;
   buf.AppendData(text.data(), text.size());
   MimePartVirtual top(buf);
   const MimePart *part = top.IsOk() && top.GetNested() ? top.GetNested()->GetNext() : nullptr;
   if ( !part )
   {
      fprintf(stderr, "the message did not parse\n");
      return 1;
   }

   Clock::time_point start = Clock::now();
   const unsigned long first = part->GetDecodedSize();
   const double firstMs = Ms(start);

   start = Clock::now();
   unsigned long again = 0;
   for ( int n = 0; n < repeat; n++ )
      again += part->GetDecodedSize() == first;
   const double repeatMs = Ms(start);

   start = Clock::now();
   unsigned long len = 0;
   part->GetContent(&len);
   const double contentMs = Ms(start);

   printf("attachment: %zu MiB decoded, %lu bytes as sent\n", megabytes, part->GetSize());
   printf("decoded size: %lu bytes (%s)\n", first, first == bytes && len == bytes ? "right" : "WRONG");
   printf("first count: %.2f ms\n", firstMs);
   printf("%d later counts: %.3f ms in all (%lu agreed)\n", repeat, repeatMs, again);
   printf("decoding for a save: %.2f ms\n", contentMs);
   return first == bytes && len == bytes ? 0 : 1;
}
