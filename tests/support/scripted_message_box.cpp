#include "tests/support/scripted_message_box.h"

#include <gtest/gtest.h>

namespace tavlo::test {

MessageAnswer ScriptedMessageBox::Show(const std::string& text, MessageButtons buttons) {
    shown_.push_back({text, buttons});
    if (buttons == MessageButtons::Ok) {
        return MessageAnswer::Ok;
    }
    if (answers_.empty()) {
        ADD_FAILURE() << "unscripted question: " << text;
        return buttons == MessageButtons::YesNoCancel ? MessageAnswer::Cancel : MessageAnswer::No;
    }
    const MessageAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::vector<std::string> ScriptedMessageBox::texts() const {
    std::vector<std::string> out;
    for (const auto& s : shown_) {
        out.push_back(s.text);
    }
    return out;
}

}  // namespace tavlo::test
