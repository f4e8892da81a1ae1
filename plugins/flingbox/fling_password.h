#pragma once
// The FTP password at rest, in the shared protected form: encrypted for the current user by the
// platform's data protection. A value stored in plain text by an older version still reads as
// itself (and is protected on the next write); a damaged protected value reads as empty.
#include <string>

namespace flingbox {

std::wstring ProtectPassword(const std::wstring& plain);
std::wstring UnprotectPassword(const std::wstring& stored);
// Whether a stored value is in protected form.
bool IsProtected(const std::wstring& stored);

}  // namespace flingbox
