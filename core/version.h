#pragma once

namespace tavlo {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 6;

}  // namespace tavlo
