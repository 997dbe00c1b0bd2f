// What the c-client backend files share about c-client's address chains.
#ifndef MAIL_ADDRESSCC_H
#define MAIL_ADDRESSCC_H

struct mail_address;

/// Frees a chain element by element (c-client's own free recurses along it, which
/// overflows the stack on long lists) and leaves the pointer empty.
void FreeAddressChain(mail_address **adr);

#endif // MAIL_ADDRESSCC_H
