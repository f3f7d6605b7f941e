// The plain-file backend of the asset reader.
#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/base/FileRead.h"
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
        std::size_t size = 0;
        const int fd = OpenCheckedFile(file, maxBytes, &size, error);
        if (fd < 0) return false;
        if (size >= kMapFrom) {
            void* mem = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            ::close(fd);
            if (mem == MAP_FAILED) {
                if (error) *error = file.string() + ": cannot be mapped (" + std::strerror(errno) + ")";
                return false;
            }
            std::shared_ptr<const void> keeper(mem, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
            *out = AssetBytes(static_cast<const std::uint8_t*>(mem), size, std::move(keeper));
            return true;
        }
        std::vector<std::uint8_t> bytes;
        bytes.reserve(size);
        if (!ReadToEnd(fd, file, maxBytes, &bytes, error)) return false;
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
