/*
 * Gives a test a directory of its own for the object's lifetime; copying is disabled because a
 * copy's destructor would delete the same folder a second time.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.
#include <stdlib.h>

#include <filesystem>
#include <iterator>
#include <string>

class TempDir
{
public:
    TempDir()
    {
        // mkdtemp overwrites the six X's in place, so it needs this writable string.
        std::string name = (std::filesystem::temp_directory_path() / "folioproc-XXXXXX").string();
        m_path = mkdtemp(name.data());
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    std::string file(const std::string &name) const { return (m_path / name).string(); }
    size_t count() const
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(m_path),
                                                 std::filesystem::directory_iterator()));
    }

private:
    std::filesystem::path m_path;
};
