// Linked into every test and benchmark program: before main runs, the home, data, settings and
// cache folders point into a fresh temporary folder, removed at exit, so a run never writes
// into the user's own folders. A program started by such a program keeps its parent's folders.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct TemporaryHome
{
    std::string root;

    TemporaryHome()
    {
        if (std::getenv("LUMIFOLD_TEST_HOME"))
            return;
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error)
            base = "/tmp";
        std::string pattern = (base / "lumifold-home-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("temporary home");
            std::exit(1);
        }
        root = pattern;
        const char *const folders[][2] = {{"HOME", ""},
                                          {"XDG_DATA_HOME", "/data"},
                                          {"XDG_CONFIG_HOME", "/config"},
                                          {"XDG_CACHE_HOME", "/cache"}};
        for (const auto &folder : folders) {
            const std::string path = root + folder[1];
            std::filesystem::create_directories(path, error);
            setenv(folder[0], path.c_str(), 1);
        }
        setenv("LUMIFOLD_TEST_HOME", root.c_str(), 1);
    }

    ~TemporaryHome()
    {
        if (root.empty())
            return;
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
};

// Built before main and, being first, destroyed after every function-local static.
const TemporaryHome temporaryHome;

} // namespace
