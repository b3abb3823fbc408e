// A scratch folder that stands for a disc: files are written into it by
// their host names, and it is removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

class ScratchDisc {
public:
    ScratchDisc()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorvel-crt-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            root_ = pattern;
        }
    }
    ~ScratchDisc()
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ScratchDisc(const ScratchDisc &) = delete;
    ScratchDisc &operator=(const ScratchDisc &) = delete;

    const std::filesystem::path &root() const { return root_; }

    // Writes `bytes` as the file `relative` (folders made as needed).
    std::filesystem::path write(const std::filesystem::path &relative, std::string_view bytes)
    {
        std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return p;
    }

private:
    std::filesystem::path root_;
};
