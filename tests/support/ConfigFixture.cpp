#include "ConfigFixture.h"

#include "FixtureUtil.h"
#include "Password.h"

#include <ctime>
#include <functional>
#include <fstream>
#include <sys/stat.h>

namespace zmtest
{

namespace
{

// folder types as the configuration stores them
enum { Type_Inbox = 0, Type_File = 1, Type_Imap = 3, Type_Group = 32 };

std::string FolderGroup(const std::string& name)
{
   return "/Profiles/" + name;
}

} // anonymous namespace

ConfigFixture::ConfigFixture(const std::string& path)
   : m_path(path)
{
   // a configuration of this version: no first-run setup, no upgrade
   SetGlobal("Version", ZM_VERSION);
   SetGlobal("FirstRun", 0L);
   SetGlobal("ShowSplash", 0L);
   // no tip of the day in the way of what a test does at the start
   SetGlobal("ShowTips", 0L);
   // sessions end unasked, as for a user who switched the exit question off
   Set("/Settings/MessageBox", "ConfirmExit", 2L);
}

void ConfigFixture::Set(const std::string& group, const std::string& key,
                        const std::string& value)
{
   m_groups[group][key] = value;
}

void ConfigFixture::Remove(const std::string& group, const std::string& key)
{
   const auto it = m_groups.find(group);
   if ( it != m_groups.end() )
      it->second.erase(key);
}

void ConfigFixture::Set(const std::string& group, const std::string& key, long value)
{
   Set(group, key, std::to_string(value));
}

void ConfigFixture::Inbox()
{
   Set(FolderGroup("INBOX"), "Type", long(Type_Inbox));
}

void ConfigFixture::MboxFolder(const std::string& name, const std::string& file)
{
   // the groups above it
   for ( size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1) )
   {
      const std::string parent = FolderGroup(name.substr(0, slash));
      if ( !m_groups[parent].count("Type") )
         Set(parent, "Type", long(Type_Group));
   }

   Set(FolderGroup(name), "Type", long(Type_File));
   Set(FolderGroup(name), "Path", file);
}

void ConfigFixture::MboxTree(const std::string& dir, const std::vector<std::string>& names)
{
   for ( const std::string& name : names )
   {
      const std::string file = dir + "/" + name;
      const size_t slash = file.rfind('/');
      fixture::MakeDirs(file.substr(0, slash), 0700);
      struct stat st;
      if ( stat(file.c_str(), &st) != 0 )
         fixture::WriteFileMode(file, std::string(), 0600);
      MboxFolder(name, file);
   }
}

void ConfigFixture::ImapFolder(const std::string& name, const std::string& host,
                               const std::string& mailbox, const std::string& login,
                               const std::string& password, int useSSL)
{
   const std::string group = FolderGroup(name);
   Set(group, "Type", long(Type_Imap));
   Set(group, "Imap4Host", host);
   Set(group, "Path", mailbox);
   Set(group, "Login", login);
   Set(group, "UseSSL", long(useSSL));
   Set(group, "Password", std::string(strutil_encrypt(wxString::FromUTF8(password)).utf8_str()));
}

bool ConfigFixture::Write() const
{
   std::string text;
   for ( const auto& group : m_groups )
   {
      // the file lists groups relative to the root, without the leading slash
      text += "[" + group.first.substr(1) + "]\n";
      for ( const auto& entry : group.second )
         text += entry.first + "=" + entry.second + "\n";
   }
   return fixture::WriteFileMode(m_path, text, 0600);
}

std::string MboxMessage(const std::string& from, const std::string& subject,
                        const std::string& extraHeaders, const std::string& body)
{
   return "From: " + from + "\n"
          "To: someone@example.invalid\n"
          "Subject: " + subject + "\n"
          "Date: Mon, 7 Dec 2026 10:00:00 +0100\n"
          "Message-ID: <" + std::to_string(std::hash<std::string>()(from + subject)) +
          "@fixture.example.invalid>\n" +
          extraHeaders +
          "\n" + body;
}

bool WriteMbox(const std::string& path, const std::vector<std::string>& messages)
{
   // the fixture's messages have no line starting with "From " to quote
   std::string text;
   for ( const std::string& msg : messages )
      text += "From fixture@example.invalid Mon Dec  7 10:00:00 2026\n" + msg + "\n";
   return fixture::WriteFileMode(path, text, 0600);
}

} // namespace zmtest
