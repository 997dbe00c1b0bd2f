// Netscape User Preferences
user_pref("mail.identity.username", "Doe, John");
user_pref("mail.identity.useremail", 'jd@x.org');
user_pref("mail.smtp_name", "jd");
user_pref("mail.default_fcc", "/home/jd/nsmail/Sent");
user_pref("mail.cc_self", true);
user_pref("mail.check_time", 10);
user_pref("mail.check_new_mail", false);
user_pref("print.print_command", "lpr $HOME/x \"q\" \u00e9");
user_pref("mail.identity.username", "x\");
mail.directory = "x";
