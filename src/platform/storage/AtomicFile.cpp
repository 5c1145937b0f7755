/*
 * Reads and writes whole files through POSIX descriptors and returns failures as values carrying
 * the system's error text. The atomic write fills a temporary file beside the target, syncs and
 * closes it, renames it over the target and then syncs the folder, so a reader finds either the
 * old contents or the complete new ones. The temporary name is fixed for each target, so two
 * writes to the same file must not overlap. The in-place write works on the target itself and
 * gives no such guarantee.
 */
#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/core/Trace.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Reads errno, so it must be called before anything else that could change it; the callers below
// build their message before they unlink.
std::string errnoText(std::string_view what, const fs::path& file) {
    return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

// Closes the descriptor on every path out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Gives up ownership, so that the destructor does not close the descriptor a second time.
    int release() { return std::exchange(fd, -1); }
};

// write may take only part of the bytes, so the loop goes on from `done`: if 4096 of 10000 are
// taken, the next call offers the remaining 5904.
IoStatus writeAll(int fd, std::span<const std::uint8_t> bytes, const fs::path& file) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return IoStatus::failure(errnoText("cannot write", file));
        }
        // Without this a write that takes nothing would repeat for ever.
        if (n == 0) return IoStatus::failure("cannot write " + file.string() + ": nothing more was taken");
        done += static_cast<std::size_t>(n);
    }
    return IoStatus::success();
}

IoStatus syncFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    Fd dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) return IoStatus::failure(errnoText("cannot open folder", folder));
    if (::fsync(dir.fd) != 0) return IoStatus::failure(errnoText("cannot sync folder", folder));
    return IoStatus::success();
}

// Our temporary path holds nothing of value, but a folder or a link standing there (left by a user or a tool) would
// fail every later write, or send the bytes elsewhere. It is moved aside once, as an unreadable store is, and the
// write goes on.
IoStatus clearTemporaryPath(const fs::path& temp) {
    struct stat st {};
    // lstat looks at a link itself, where stat would report on its target and let the link pass as
    // a regular file.
    if (::lstat(temp.c_str(), &st) != 0) {
        if (errno == ENOENT) return IoStatus::success();
        return IoStatus::failure(errnoText("cannot inspect", temp));
    }
    // A regular file, such as one left by an interrupted write, can stay: the open that follows
    // truncates it.
    if (S_ISREG(st.st_mode)) return IoStatus::success();
    for (int n = 1; n < 10000; ++n) {
        fs::path aside = temp;
        aside += ".broken-" + std::to_string(n);
        struct stat taken {};
        // Takes the first free number, since rename could replace something set aside earlier:
        // with .broken-1 present, .broken-2 is used.
        if (::lstat(aside.c_str(), &taken) == 0) continue;
        if (::rename(temp.c_str(), aside.c_str()) != 0) break;
        debugTrace("storage", "something other than a file stood at " + temp.string() + "; moved aside to " +
                                  aside.filename().string());
        return IoStatus::success();
    }
    return IoStatus::failure(errnoText("cannot move aside what stands at", temp));
}

}  // namespace

// On failure `error` is set and `bytes` is empty; an empty file gives empty `bytes` and no error.
FileBytes readWholeFile(const fs::path& file, std::size_t maxBytes) {
    FileBytes out;
    Fd in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) {
        out.error = errnoText("cannot open", file);
        return out;
    }
    struct stat st {};
    // Inspects the open descriptor rather than the path, so the checks apply to the very file that
    // is read. A folder can be opened for reading too, and is turned away by the type check.
    if (::fstat(in.fd, &st) != 0) {
        out.error = errnoText("cannot inspect", file);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.error = "not a regular file: " + file.string();
        return out;
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        out.error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
        return out;
    }
    out.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (true) {
        if (done == out.bytes.size()) {
            // The file may have grown since fstat; read on until the end, within the limit.
            if (out.bytes.size() >= maxBytes) break;
            // For a 100-byte file and a limit of 1000, the first full read leads to a buffer of
            // min(1000, 4196) = 1000; the next read returns 0 and the final resize trims it back
            // to 100.
            out.bytes.resize(std::min(maxBytes, out.bytes.size() + 4096));
        }
        const ssize_t n = ::read(in.fd, out.bytes.data() + done, out.bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.error = errnoText("cannot read", file);
            out.bytes.clear();
            return out;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    out.bytes.resize(done);
    return out;
}

// A failure before the rename leaves the target as it was. If only the last folder sync fails, the
// new contents are already in place although a failure is returned.
IoStatus writeFileAtomically(const fs::path& file, std::span<const std::uint8_t> bytes) {
    if (file.filename().empty()) return IoStatus::failure("no file name in " + file.string());
    const fs::path folder = file.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) return IoStatus::failure("cannot create folder " + folder.string() + ": " + ec.message());
    }
    // The temporary file shares the target's folder because rename cannot cross file systems.
    fs::path temp = file;
    temp += ".tmp";

    if (IoStatus cleared = clearTemporaryPath(temp); !cleared) return cleared;
    Fd out{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644)};
    if (out.fd < 0) return IoStatus::failure(errnoText("cannot create", temp));
    if (IoStatus written = writeAll(out.fd, bytes, temp); !written) {
        ::unlink(temp.c_str());
        return written;
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(out.fd) != 0) {
        IoStatus failed = IoStatus::failure(errnoText("cannot sync", temp));
        ::unlink(temp.c_str());
        return failed;
    }
    // release comes first because the descriptor must not be closed again, even when close reports
    // an error.
    if (::close(out.release()) != 0) {
        IoStatus failed = IoStatus::failure(errnoText("cannot close", temp));
        ::unlink(temp.c_str());
        return failed;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        IoStatus failed = IoStatus::failure(errnoText("cannot rename onto", file));
        ::unlink(temp.c_str());
        return failed;
    }
    // The rename is durable only once the folder's entry is on the disk.
    return syncFolder(folder);
}

// Truncates the target at once, so a failure midway leaves it partly written. It creates no
// folders and does not sync.
IoStatus writeFileInPlace(const fs::path& file, std::span<const std::uint8_t> bytes) {
    Fd out{::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (out.fd < 0) return IoStatus::failure(errnoText("cannot open", file));
    if (IoStatus written = writeAll(out.fd, bytes, file); !written) return written;
    // A device or a network file system may report the failure of a buffered write only here.
    if (::close(out.release()) != 0) return IoStatus::failure(errnoText("cannot close", file));
    return IoStatus::success();
}

// Views the text's bytes without copying them; no terminating zero is written.
IoStatus writeFileAtomically(const fs::path& file, std::string_view text) {
    return writeFileAtomically(
        file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace platform
