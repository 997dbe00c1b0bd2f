// A message catalogue built in memory and installed as the process's translations
// for the lifetime of the object, so that tests can see what is translated and when.
#ifndef ZMTEST_MEMORYCATALOG_H
#define ZMTEST_MEMORYCATALOG_H

#include <wx/translation.h>

#include <cstdint>
#include <map>
#include <string>

namespace zmtest
{

// Packs a map of texts into the bytes of a gettext catalogue and makes wxWidgets translate from
// them. The constructor passes the output of BuildMo() to a Loader, which AddCatalog() then asks
// for the catalogue; IsOk() tells whether that worked. The destructor sets the global translations
// to null and does not bring back earlier ones, so lifetimes must not overlap.
class MemoryCatalog
{
public:
   /// Installs a catalogue with these translations (original -> translated, UTF-8).
   explicit MemoryCatalog(const std::map<std::string, std::string>& texts)
   {
      std::map<std::string, std::string> all(texts);
      // In a gettext catalogue the entry with the empty original is the header, and its charset
      // says how the texts are encoded.
      all[""] = "Content-Type: text/plain; charset=UTF-8\n";

      // wxTranslations owns its loader and Set() takes over trans, so neither is deleted here.
      wxTranslations *trans = new wxTranslations;
      trans->SetLoader(new Loader(BuildMo(all)));
      trans->SetLanguage("de");
      wxTranslations::Set(trans);
      m_ok = trans->AddCatalog("zmtest");
   }

   ~MemoryCatalog() { wxTranslations::Set(nullptr); }

   bool IsOk() const { return m_ok; }

private:
   // the binary form of a gettext catalogue
   static std::string BuildMo(const std::map<std::string, std::string>& texts)
   {
      const uint32_t n = static_cast<uint32_t>(texts.size());
      // The header is seven 4-byte words, and each table entry is a length and an offset. For n =
      // 2 the tables start at 28 and 44 and the strings at 60.
      const uint32_t origTable = 28, transTable = origTable + 8 * n;
      uint32_t offset = transTable + 8 * n;

      std::string head, origs, transs, strings;
      auto put = [](std::string& out, uint32_t v)
      {
         for ( int i = 0; i < 4; i++ )
            out += static_cast<char>((v >> (8 * i)) & 0xff);
      };

      put(head, 0x950412de);
      put(head, 0);
      put(head, n);
      put(head, origTable);
      put(head, transTable);
      put(head, 0);
      put(head, 0);

      for ( const auto& t : texts )
      {
         // The length leaves out the closing zero but the offset step includes it: "ab" at 60 has
         // length 2 and the next text starts at 63. The map's sorted order suits lookup by binary
         // search.
         put(origs, static_cast<uint32_t>(t.first.size()));
         put(origs, offset);
         strings += t.first + '\0';
         offset += static_cast<uint32_t>(t.first.size()) + 1;
      }
      for ( const auto& t : texts )
      {
         put(transs, static_cast<uint32_t>(t.second.size()));
         put(transs, offset);
         strings += t.second + '\0';
         offset += static_cast<uint32_t>(t.second.size()) + 1;
      }

      return head + origs + transs + strings;
   }

   class Loader : public wxTranslationsLoader
   {
   public:
      explicit Loader(const std::string& mo) : m_mo(mo) { }

      wxMsgCatalog *LoadCatalog(const wxString& domain, const wxString&) override
      {
         // The buffer only points into m_mo, which must outlive its use.
         wxScopedCharBuffer data = wxScopedCharBuffer::CreateNonOwned(m_mo.data(), m_mo.size());
         return wxMsgCatalog::CreateFromData(data, domain);
      }

      wxArrayString GetAvailableTranslations(const wxString&) const override
      {
         wxArrayString langs;
         langs.push_back("de");
         return langs;
      }

   private:
      std::string m_mo;
   };

   bool m_ok = false;
};

} // namespace zmtest

#endif // ZMTEST_MEMORYCATALOG_H
