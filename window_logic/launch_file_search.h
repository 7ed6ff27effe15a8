#pragma once

// The search for the launch files on this machine (FindLaunchFiles), on a
// thread of its own: a Steam library on a hung network drive can hold a
// stat for minutes, and the window must not wait with it. What the search
// finds comes back to the window's thread as work posted there
// (MainView::PostToWindow); nothing else is shared while it runs.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/launch_file_finder.h"

namespace tavlo {

// How long start-up waits for the files found when it needs them (the seed's
// own dll.xml is missing and the first file found is to be worked on). A
// search of local folders ends well within it; a slower one lets start-up go
// on as without any file found, and the list fills when the search ends.
inline constexpr std::chrono::milliseconds kStartUpSearchWait{300};

class LaunchFileSearch {
public:
    using Search = std::function<std::vector<FoundLaunchFile>()>;
    // Hands work to the window's thread; called on the search's thread.
    using Post = std::function<void(std::function<void()>)>;

    // Starts search on a thread of its own. When it has ended, post hands
    // the window's thread a work that runs ended there, unless this object
    // is gone by then. A search that throws has found nothing.
    LaunchFileSearch(Search search, Post post, std::function<void()> ended);
    LaunchFileSearch(const LaunchFileSearch&) = delete;
    LaunchFileSearch& operator=(const LaunchFileSearch&) = delete;
    // Does not wait for the search: what it finds later goes nowhere.
    ~LaunchFileSearch();

    // Waits at most wait for the search to end; true when it has.
    bool WaitFor(std::chrono::milliseconds wait);
    // The files found once the search has ended; nothing while it runs.
    std::optional<std::vector<FoundLaunchFile>> Result();

private:
    struct Shared;
    // On the search's thread: keeps what was found and, while the window is
    // there, posts it the work that tells it.
    static void Finish(const std::shared_ptr<Shared>& shared, std::vector<FoundLaunchFile> found);

    std::shared_ptr<Shared> shared_;
};

}  // namespace tavlo
