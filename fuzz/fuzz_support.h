#pragma once
// What the fuzz targets share: the engine, the input as text, and a private
// scratch folder (made once per process) to put it in where a loader reads files.
#include "platform/base/files.h"
#include "platform/engine/engine.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace orv::fuzz {

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The engine the targets run on: one for the whole fuzzing run, as one app
// has one. Each target asks for it first, so it is in use for every input.
inline Engine& engine() {
    static Engine e;
    return e;
}

// Removed when the process ends normally; libFuzzer ends it with exit().
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orv-fuzz-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    void write(const std::string& relative, const std::string& content) const {
        const auto p = path_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
    }

private:
    std::filesystem::path path_;
};

} // namespace orv::fuzz
