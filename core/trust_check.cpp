#include "core/trust_check.h"

#include <exception>
#include <utility>

namespace tavlo {
namespace {

constexpr const char* kAskToCheck =
    "We will now check your registry for an invalid setting that could prevent you from "
    "giving permissions to custom FSX gauges. Are you ready to run this check now?";
constexpr const char* kKeyNotFound =
    "The registry key we were looking for could not be located. If you get a security window "
    "prompting you to allow a gauge to run in FSX when you first run the addon gauge, then "
    "everything is OK.";
constexpr const char* kCheckPassed = "Registry check passed! No modifications need to be made.";
constexpr const char* kAskToRepair =
    "Your registry has a setting that may prevent this product from operating in Flight "
    "Simulator. Would you like for this tool to try to correct this for you? If you select No, "
    "you will not likely be able to run this software.";
constexpr const char* kCannotWrite =
    "We could not write to your system registry. Check computer permissions or check for "
    "excessive security applications or settings";
constexpr const char* kRepaired = "Your registry has been successfully updated!";
constexpr const char* kCannotAccess =
    "There was an error accessing your system registry. Check computer permissions or check "
    "for excessive security applications or settings";

}  // namespace

void CheckTrustRegistry(RegistryAccess& registry, MessageBox& messages) {
    // The one key the check holds at a time. Taking it out of here before the
    // close means a close that fails is not tried a second time.
    RegistryKey key = kNoKey;
    const auto closeKey = [&] { registry.RegCloseKey(std::exchange(key, kNoKey)); };
    try {
        key = registry.RegOpenKeyAll(kHkeyCurrentUser, kTrustProvidersKey);
        if (key == kNoKey) {
            messages.Show(kKeyNotFound, MessageButtons::Ok);
            return;
        }
        const RegistryStatus readStatus = registry.RegQueryDword(key, kTrustStateValue);
        const DwordBytes state = registry.StateBytes();
        closeKey();
        if (readStatus != kErrorSuccess) {
            messages.Show(kKeyNotFound, MessageButtons::Ok);
            return;
        }
        if (state == kTrustStateBytes) {
            messages.Show(kCheckPassed, MessageButtons::Ok);
            return;
        }
        if (messages.Show(kAskToRepair, MessageButtons::YesNo) != MessageAnswer::Yes) {
            return;
        }
        key = registry.RegCreateKeyAll(kHkeyCurrentUser, kTrustProvidersKey);
        if (key == kNoKey) {
            messages.Show(kCannotWrite, MessageButtons::Ok);
            return;
        }
        const RegistryStatus writeStatus =
            registry.RegSetDword(key, kTrustStateValue, kTrustStateBytes);
        closeKey();
        messages.Show(writeStatus == kErrorSuccess ? kRepaired : kCannotWrite, MessageButtons::Ok);
    } catch (const std::exception&) {
        if (key != kNoKey) {
            try {
                closeKey();
            } catch (const std::exception&) {
                // The registry is failing already; the message below says so.
            }
        }
        messages.Show(kCannotAccess, MessageButtons::Ok);
    }
}

void RegistryCheckClick(RegistryAccess& registry, MessageBox& messages) {
    if (messages.Show(kAskToCheck, MessageButtons::YesNo) != MessageAnswer::Yes) {
        return;
    }
    CheckTrustRegistry(registry, messages);
}

}  // namespace tavlo
