#pragma once

// What the preview window (Form2) shows. Its logic is PreviewWindow.

#include <string>
#include <vector>

namespace tavlo {

class PreviewView {
public:
    virtual ~PreviewView() = default;

    // The text to be saved (Text1). Lines end in CR LF.
    virtual void ShowText(const std::string& text) = 0;
    // What a repair changed, one line each; an empty list hides the list.
    virtual void ShowChanges(const std::vector<std::string>& changes) = 0;
    // Closes the window; the view's RunPreview then returns.
    virtual void Close() = 0;
};

}  // namespace tavlo
