// A configuration file for starting the program on known folders: the standard
// INBOX, a tree of local mbox files, a server folder with a stored password, and
// any other entries a test needs. Written as the program's file configuration
// reads it, with the version stamped so that no first-run setup happens.
#ifndef ZMTEST_CONFIGFIXTURE_H
#define ZMTEST_CONFIGFIXTURE_H

#include <map>
#include <string>
#include <vector>

namespace zmtest
{

class ConfigFixture
{
public:
   explicit ConfigFixture(const std::string& path);

   const std::string& Path() const { return m_path; }

   /// An entry, the group an absolute configuration path ("/Profiles/INBOX").
   void Set(const std::string& group, const std::string& key, const std::string& value);
   void Set(const std::string& group, const std::string& key, long value);
   /// Takes an entry out again (one the fixture presets, say).
   void Remove(const std::string& group, const std::string& key);
   /// An entry of the global settings ("/Profiles").
   void SetGlobal(const std::string& key, const std::string& value)
      { Set("/Profiles", key, value); }
   void SetGlobal(const std::string& key, long value) { Set("/Profiles", key, value); }

   /// The configured folder "INBOX" of the system's mailbox.
   void Inbox();
   /// Local mbox folders named as their files below dir ("Lists/Jobs" is the
   /// file dir/Lists/Jobs shown as folder "Lists/Jobs" under the group "Lists");
   /// the files are made, empty, unless they exist. dir must lie under HOME for
   /// the mail library to open them.
   void MboxTree(const std::string& dir, const std::vector<std::string>& names);
   /// One local mbox folder of that name on the file.
   void MboxFolder(const std::string& name, const std::string& file);
   /// A server folder on IMAP ("localhost:10143"), the password stored protected.
   void ImapFolder(const std::string& name, const std::string& host,
                   const std::string& mailbox, const std::string& login,
                   const std::string& password, int useSSL = 0);

   /// Writes the file (mode 0600); false on failure.
   bool Write() const;

private:
   std::string m_path;
   // group -> key -> value, in the order the file lists them
   std::map<std::string, std::map<std::string, std::string>> m_groups;
};

/// One message of an mbox file: the headers (without the "From " line) and
/// the body, which must have no line starting with "From ".
std::string MboxMessage(const std::string& from, const std::string& subject,
                        const std::string& extraHeaders = std::string(),
                        const std::string& body = "Text.\n");

/// Writes the messages as an mbox file (mode 0600); false on failure.
bool WriteMbox(const std::string& path, const std::vector<std::string>& messages);

} // namespace zmtest

#endif // ZMTEST_CONFIGFIXTURE_H
