#pragma once
// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the test is done.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexilor-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // A fresh empty folder `name` inside; its path.
    std::string folder(const std::string& name) const
    {
        std::error_code ignored;
        std::filesystem::remove_all(file(name), ignored);
        std::filesystem::create_directories(file(name), ignored);
        return file(name);
    }

    // Writes `bytes` as the file `name` inside.
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::string path_;
};
