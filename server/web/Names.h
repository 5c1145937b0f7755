#pragma once
// Display names and e-mail addresses as the services accept them. A name is 6 to 15 characters of valid UTF-8,
// without control characters or "&" (the app's join messages split on it), and never "Empty" or "null", which the
// tables read as a free seat and a missing nickname.

#include <string>
#include <string_view>

namespace web {

bool validName(std::string_view name);
// A social-network name made acceptable: control characters and "&" removed, cut to 15 characters, a short one or
// a reserved one prefixed with "Player ".
std::string cleanName(std::string_view name);
// One address of 3 to 254 bytes: a local part, "@", a domain with a dot; no blanks or control characters.
bool validEmail(std::string_view email);
// The number of UTF-8 characters, or -1 when the bytes are not valid UTF-8.
int utf8Length(std::string_view text);

}  // namespace web
