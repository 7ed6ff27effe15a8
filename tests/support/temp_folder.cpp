#include "tests/support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace tavlo::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path p = fs::temp_directory_path() / ("tavlo-test-" + std::to_string(rd()));
        if (fs::create_directory(p)) {
            path_ = p.string();
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempFolder::file(const std::string& name) const {
    return (fs::path(path_) / name).string();
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
    const fs::path p = fs::path(path_) / name;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + p.string());
    }
}

std::string TempFolder::read(const std::string& name) const {
    std::ifstream in(fs::path(path_) / name, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + name);
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempFolder::exists(const std::string& name) const {
    return fs::is_regular_file(fs::path(path_) / name);
}

std::vector<std::string> TempFolder::names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(path_)) {
        out.push_back(entry.path().filename().string());
    }
    return out;
}

std::vector<std::string> SortedNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TemporaryFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& name : SortedNamesIn(folder)) {
        if (name.find("tavlo") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

std::string Fixture(const std::string& name) {
    std::ifstream in(fs::path(TAVLO_TEST_DATA) / name, std::ios::binary);
    if (!in) {
        throw std::runtime_error("missing fixture " + name);
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace tavlo::test
