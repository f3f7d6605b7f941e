// The plain-file backend of the asset reader.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/Assets.h"

namespace hm {

namespace {

// Past this size an asset is mapped: a font needs only the few tables and glyphs text touches,
// and copying a 700 kB face would cost the first frame that shows text milliseconds.
constexpr std::size_t kMapFrom = 256u << 10;

class FileAssetReader final : public AssetReader {
public:
    explicit FileAssetReader(std::filesystem::path root) : root_(std::move(root)) {}
    const char* kind() const override { return "files"; }
    std::string where(std::string_view name) const override { return (root_ / name).string(); }

    bool read(std::string_view name, std::size_t maxBytes, AssetBytes* out, std::string* error) override {
        const std::filesystem::path file = root_ / name;
        auto fail = [&](const std::string& why) {
            if (error) *error = file.string() + ": " + why;
            return false;
        };
        // O_NONBLOCK: opening a FIFO must not wait for a writer; the type check refuses it.
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return fail(S_ISDIR(st.st_mode) ? "is a directory, not a file" : "is not a regular file");
        }
        const auto size = static_cast<std::size_t>(st.st_size);
        if (size > maxBytes) {
            ::close(fd);
            return fail("is larger than " + std::to_string(maxBytes >> 10) + " KiB");
        }
        if (size >= kMapFrom) {
            void* mem = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            ::close(fd);
            if (mem == MAP_FAILED) return fail(std::string("cannot be mapped (") + std::strerror(errno) + ")");
            std::shared_ptr<const void> keeper(mem, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
            *out = AssetBytes(static_cast<const std::uint8_t*>(mem), size, std::move(keeper));
            return true;
        }
        std::vector<std::uint8_t> bytes;
        bytes.reserve(size);
        std::uint8_t buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR) continue;
                const std::string why = std::strerror(errno);
                ::close(fd);
                return fail("cannot be read (" + why + ")");
            }
            if (n == 0) break;
            if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {  // grew while being read
                ::close(fd);
                return fail("is larger than " + std::to_string(maxBytes >> 10) + " KiB");
            }
            bytes.insert(bytes.end(), buf, buf + n);
        }
        ::close(fd);
        *out = AssetBytes(std::move(bytes));
        return true;
    }

private:
    std::filesystem::path root_;
};

}  // namespace

std::unique_ptr<AssetReader> MakeFileAssetReader(std::filesystem::path root) {
    return std::make_unique<FileAssetReader>(std::move(root));
}

}  // namespace hm
