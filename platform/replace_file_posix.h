#pragma once

// The one safe way files are written on POSIX systems.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace tavlo {

// Writes bytes to a temporary file beside nativePath, syncs it, and renames it
// over nativePath, then syncs the folder so the rename lasts. A new file gets
// newFileMode less the umask; a replaced file keeps its own mode. Returns 0,
// or the errno of the step that failed; then the old file is as it was and
// the temporary file is gone.
int ReplaceFileContents(const std::string& nativePath, std::string_view bytes, mode_t newFileMode);

}  // namespace tavlo
