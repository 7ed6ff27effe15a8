#pragma once

#include <string>
#include <vector>

namespace tavlo::test {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // path() + separator + name
    std::string file(const std::string& name) const;
    // Writes bytes to a file of the folder (creating sub-folders).
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The names of the folder's entries, in the order the file system gives them.
    std::vector<std::string> names() const;

private:
    std::string path_;
};

// The names of a folder's entries, sorted.
std::vector<std::string> SortedNamesIn(const std::string& folder);

// The sorted names of folder that look like the program's temporary files.
std::vector<std::string> TemporaryFilesIn(const std::string& folder);

// The bytes of a fixture under tests/data.
std::string Fixture(const std::string& name);

}  // namespace tavlo::test
