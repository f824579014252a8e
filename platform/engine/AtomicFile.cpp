/*
 * Reads and replaces whole files through POSIX descriptors, and renames damaged ones out of the
 * way. The functions share no state, and reading and writing report failures as an Error that
 * names the path. The writer fills and flushes a sibling file before the rename makes it visible,
 * so the order of those steps is what protects the old content.
 */
#include "platform/engine/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
    // Appending to the full name keeps the temporary file in the same directory, as rename cannot
    // cross file systems.
    fs::path temp = path;
    temp += ".tmp";
    // O_TRUNC discards what an interrupted earlier write may have left; a newly created file is
    // open to its owner only.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Error{"cannot write " + temp.string() + ": " + std::strerror(errno)};
    }
    std::size_t written = 0;
    while (written < content.size()) {
        // A write may take only part of the data, so each pass continues from the count so far.
        ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // The reason is copied first because close and unlink may overwrite errno.
            std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return Error{"cannot write " + temp.string() + ": " + why};
        }
        written += static_cast<std::size_t>(n);
    }
    // The flush has to come before the rename; otherwise a crash could leave the final name on
    // content that never reached the disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        return Error{"cannot flush " + temp.string() + ": " + why};
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        return Error{"cannot replace " + path.string() + ": " + why};
    }
    return {};
}

Result<std::string> read_file(const fs::path& path, std::size_t limit) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Error{path.string() + ": " + (errno == ENOENT ? "no such file" : "cannot be read")};
    }
    struct stat info {};
    // Checking the open descriptor rather than the path means the file examined is the one read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Error{path.string() + ": not a file that can be read"};
    }
    auto too_large = [&] {
        ::close(fd);
        return Error{path.string() + ": larger than " + std::to_string(limit) + " bytes"};
    };
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        return too_large();
    }
    // One byte more than the limit tells a file that grew since its size was taken.
    std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        // With a limit of 33 and a 10-byte file, the buffer holds 11 and the second read finds the
        // end. If the file grew, the buffer becomes 34 bytes, and filling that proves it is over
        // the limit.
        if (size == text.size()) {
            if (size > limit) {
                return too_large();
            }
            text.resize(std::min(limit + 1, std::max<std::size_t>(size * 2, 4096)));
        }
        ssize_t n = ::read(fd, text.data() + size, text.size() - size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return Error{path.string() + ": read failed"};
        }
        if (n == 0) {
            break;
        }
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(size);
    return text;
}

fs::path keep_aside(const fs::path& path) {
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = path;
        aside += ".bad-" + std::to_string(n);
        // The lowest free number is taken, so files set aside earlier stay; with all 999 in use
        // the result is empty.
        if (!fs::exists(aside)) {
            std::error_code ec;
            fs::rename(path, aside, ec);
            return ec ? fs::path{} : aside;
        }
    }
    return {};
}

} // namespace engine
