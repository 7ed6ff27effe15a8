#pragma once

// "Registry Check": the trust-provider setting that decides whether the user
// may allow custom gauges to run in the simulator.

#include "core/message_box.h"
#include "core/registry_access.h"

namespace tavlo {

// Under HKEY_CURRENT_USER.
inline constexpr const char* kTrustProvidersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\WinTrust\\Trust Providers\\Software "
    "Publishing";
inline constexpr const char* kTrustStateValue = "State";
// 0x00023C00, the value gauges need.
inline constexpr DwordBytes kTrustStateBytes = {0x00, 0x3C, 0x02, 0x00};

// Reads State, reports it, and writes the expected value when it differs and
// the user agrees. Every key it opens or creates is closed again before it
// returns; a registry that cannot be reached is reported, not thrown.
void CheckTrustRegistry(RegistryAccess& registry, MessageBox& messages);

// The Click of Command14: asks first, and touches the registry only on Yes.
void RegistryCheckClick(RegistryAccess& registry, MessageBox& messages);

}  // namespace tavlo
