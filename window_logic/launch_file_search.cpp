#include "window_logic/launch_file_search.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace tavlo {

// What the search's thread and the window hold together. The thread owns a
// share of it, so it outlives the window when the search does.
struct LaunchFileSearch::Shared {
    std::mutex mutex;
    std::condition_variable endedSignal;
    bool done = false;
    std::vector<FoundLaunchFile> found;
    // Both cleared when the window's search object goes.
    Post post;
    std::function<void()> ended;
};

// The lock is held while posting, so the window cannot go half-way through.
void LaunchFileSearch::Finish(const std::shared_ptr<Shared>& shared,
                              std::vector<FoundLaunchFile> found) {
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->found = std::move(found);
    shared->done = true;
    shared->endedSignal.notify_all();
    if (!shared->post) {
        return;
    }
    try {
        shared->post([shared] {
            // On the window's thread, where the window object also goes.
            std::function<void()> ended;
            {
                const std::lock_guard<std::mutex> again(shared->mutex);
                ended = shared->ended;
            }
            if (ended) {
                ended();
            }
        });
    } catch (const std::exception&) {
        // No memory to post it: the list stays as it is.
    }
}

LaunchFileSearch::LaunchFileSearch(Search search, Post post, std::function<void()> ended)
    : shared_(std::make_shared<Shared>()) {
    shared_->post = std::move(post);
    shared_->ended = std::move(ended);
    auto run = [shared = shared_, search = std::move(search)] {
        std::vector<FoundLaunchFile> found;
        try {
            found = search();
        } catch (...) {
            // A search that could not finish (no memory for it) offers nothing.
            found.clear();
        }
        Finish(shared, std::move(found));
    };
    try {
        std::thread(std::move(run)).detach();
    } catch (const std::exception&) {
        // No thread to be had: the search ends at once, having found nothing.
        Finish(shared_, {});
    }
}

LaunchFileSearch::~LaunchFileSearch() {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->post = nullptr;
    shared_->ended = nullptr;
}

bool LaunchFileSearch::WaitFor(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    return shared_->endedSignal.wait_for(lock, wait, [this] { return shared_->done; });
}

std::optional<std::vector<FoundLaunchFile>> LaunchFileSearch::Result() {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    if (!shared_->done) {
        return std::nullopt;
    }
    return shared_->found;
}

}  // namespace tavlo
