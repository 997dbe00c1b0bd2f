// What a part's size says about its content when the content is not at hand.
#include "MimePart.h"

unsigned long EstimateDecodedSize(MimeXferEncoding encoding, unsigned long sizeAsSent,
                                  MimeSizeAccuracy *accuracy)
{
   MimeSizeAccuracy kind = MIME_SIZE_EXACT;
   unsigned long size = sizeAsSent;

   if ( encoding == MIME_ENC_BASE64 )
   {
      // nearly every mailer writes 76 characters and CR LF a line, the last
      // line shorter and without the CR LF that belongs to the next boundary
      unsigned long chars = sizeAsSent - 2 * (sizeAsSent / 78);
      // whole base64 comes in groups of four: two over is a last CR LF
      if ( chars % 4 == 2 && chars >= 2 )
         chars -= 2;
      size = chars / 4 * 3 + (chars % 4 > 1 ? chars % 4 - 1 : 0);
      kind = MIME_SIZE_ABOUT;
   }
   else if ( encoding == MIME_ENC_QUOTEDPRINTABLE )
   {
      kind = MIME_SIZE_AT_MOST;
   }

   if ( accuracy )
      *accuracy = kind;
   return size;
}
