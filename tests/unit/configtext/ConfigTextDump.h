// The groups and entries of a configuration as one text, to compare two
// readers of the same settings text.
#ifndef CONFIGTEXTDUMP_H
#define CONFIGTEXTDUMP_H

#include <wx/arrstr.h>
#include <wx/confbase.h>

#include <set>
#include <string>

namespace configtexttest
{

inline std::string Shown(const wxString& s)
{
   std::string out;
   for ( wxUniChar c : s )
   {
      const unsigned v = c.GetValue();
      if ( v == '\n' )
         out += "\\n";
      else if ( v == '\r' )
         out += "\\r";
      else if ( v == '\t' )
         out += "\\t";
      else if ( v < 32 || v > 126 )
         out += "<" + std::to_string(v) + ">";
      else
         out += char(v);
   }
   return out;
}

/// The groups and entries as a reader asking by name finds them, in listing
/// order, leaving out names no one can ask for (empty, or with a "/") and
/// the paths in leaveOut. A name the configuration lists twice (the file
/// configuration does for two "!" lines) is shown once, its path put into
/// listedTwice.
inline std::string Dump(wxConfigBase& config, const wxString& path = "/",
                        std::set<std::string> *listedTwice = nullptr,
                        const std::set<std::string> *leaveOut = nullptr)
{
   config.SetPath(path);
   std::string out = "[" + Shown(path) + "]\n";
   wxString name;
   long cookie;
   wxArrayString seen;
   for ( bool more = config.GetFirstEntry(name, cookie); more;
         more = config.GetNextEntry(name, cookie) )
   {
      const std::string key = Shown(path.Lower()) + "/" + Shown(name.Lower());
      if ( name.empty() || name.Contains("/") || (leaveOut && leaveOut->count(key)) )
         continue;
      if ( seen.Index(name, false) != wxNOT_FOUND )
      {
         if ( listedTwice )
            listedTwice->insert(key);
         continue;
      }
      seen.Add(name);
      wxString value;
      const bool readable = config.Read(name, &value);
      out += Shown(name) + (readable ? "=" : " (unreadable)=") + Shown(value) + "\n";
   }
   wxArrayString groups;
   for ( bool more = config.GetFirstGroup(name, cookie); more;
         more = config.GetNextGroup(name, cookie) )
      groups.Add(name);
   for ( const wxString& g : groups )
   {
      out += Dump(config, path == "/" ? "/" + g : path + "/" + g, listedTwice, leaveOut);
      config.SetPath(path);
   }
   return out;
}

} // namespace configtexttest

#endif // CONFIGTEXTDUMP_H
