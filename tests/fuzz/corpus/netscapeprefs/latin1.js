// Netscape 4 in Latin-1
user_pref("mail.identity.username", "André Müller");
user_pref("mail.identity.organization", "CafÃ©");
