/*
 * Replaces, reads and sets aside whole files. Writing and reading report I/O failures as a Result
 * error that names the path, while setting aside answers with an empty path. A failed write or
 * rename removes the temporary file and leaves the target as it was.
 */
#include "platform/engine/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

Result<void> write_file_atomically(const fs::path& path, std::string_view content) {
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            return Error{"cannot create " + path.parent_path().string() + ": " + ec.message()};
        }
    }
    fs::path temp = path;
    temp += ".tmp";
    // O_TRUNC drops what an interrupted earlier write may have left under the same temporary name.
    // Mode 0600 lets the owner alone read and write the file, and the rename carries that mode
    // over to the target.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Error{"cannot write " + temp.string() + ": " + std::strerror(errno)};
    }
    std::size_t written = 0;
    while (written < content.size()) {
        // write may take fewer bytes than asked. If 60 of 100 go out, the next pass asks for the
        // 40 that start at offset 60.
        ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // The reason is copied first because close and unlink can change errno.
            std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return Error{"cannot write " + temp.string() + ": " + why};
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        return Error{"cannot flush " + temp.string() + ": " + why};
    }
    // The flush has to come before this rename, or a power cut could leave the real name pointing
    // at incomplete data.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        return Error{"cannot replace " + path.string() + ": " + why};
    }
    return {};
}

Result<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Error{path.string() + ": " + (fs::exists(path) ? "cannot be read" : "no such file")};
    }
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) {
        return Error{path.string() + ": read failed"};
    }
    return out.str();
}

fs::path keep_aside(const fs::path& path) {
    // Takes the first free number: with ".bad-1" present the file becomes ".bad-2". Once 999 names
    // are taken it gives up and the file stays where it is.
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = path;
        aside += ".bad-" + std::to_string(n);
        if (!fs::exists(aside)) {
            std::error_code ec;
            fs::rename(path, aside, ec);
            return ec ? fs::path{} : aside;
        }
    }
    return {};
}

} // namespace engine
