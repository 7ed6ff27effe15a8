#pragma once

// libexpat's verdict on a file beside the check's, so the check's own XML
// reader can be compared with a trusted parser. Test and fuzz builds only:
// the program never links libexpat.

#include <optional>
#include <string_view>

#include "core/dll_xml_check.h"

namespace tavlo::test {

// Whether libexpat finds the bytes well-formed, read as ISO-8859-1 (one byte
// to a character, as the check reads them) with a leading UTF-8 byte-order
// mark left off, as the check leaves it off. None when libexpat would take the
// bytes for UTF-16: it looks at the first bytes whatever encoding it is given,
// and the check reads only a file that begins so as UTF-16.
std::optional<bool> ExpatWellFormed(std::string_view bytes);

// Whether the check found the XML well-formed. None when the file has a
// document type declaration, which XML allows and the check refuses without
// reading it.
std::optional<bool> CheckWellFormed(const CheckResult& result);

}  // namespace tavlo::test
