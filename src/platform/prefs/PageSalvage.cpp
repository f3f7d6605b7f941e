/*
 * Reads preference rows straight from the pages of an SQLite file, without the SQLite library.
 * Pages loads the main file and lays the committed frames of its write-ahead log over it;
 * freePages then names the pages to leave out. ReadLeafPages walks the remaining table leaves, and
 * each cell passes through payload, which joins its overflow pages, and record, which accepts only
 * rows shaped like preferences. A page or cell that does not parse is skipped and the walk goes
 * on. Rows come out in page and cell order, with no sorting or removal of duplicates.
 */
#include "platform/prefs/PageSalvage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace hm::prefs {

namespace {

using Bytes = std::string;
constexpr std::size_t kMaxFileBytes = 256u << 20;  // far past any save; a bound on what is read

std::optional<Bytes> readFile(const std::filesystem::path& p) {
    // O_NONBLOCK keeps the open from hanging on a pipe, and O_NOFOLLOW refuses a symbolic link as
    // the last part of the path.
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Asks the open descriptor, not the path, so the file that is checked is the one that is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        return std::nullopt;
    }
    Bytes out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // A read error ends the loop just like the end of the file, so the bytes read so far are
        // still returned.
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        // The size was checked above, but the file may grow while it is being read.
        if (out.size() > kMaxFileBytes) break;
    }
    ::close(fd);
    return out;
}

// Reads a big-endian number, so 00 00 10 00 gives 4096. Past the end it gives 0, which callers
// treat as no page or no commit.
std::uint32_t be32(std::string_view b, std::size_t at) {
    if (at + 4 > b.size()) return 0;
    const auto* u = reinterpret_cast<const unsigned char*>(b.data() + at);
    return (std::uint32_t(u[0]) << 24) | (std::uint32_t(u[1]) << 16) | (std::uint32_t(u[2]) << 8) | u[3];
}
std::uint32_t be16(std::string_view b, std::size_t at) {
    if (at + 2 > b.size()) return 0;
    const auto* u = reinterpret_cast<const unsigned char*>(b.data() + at);
    return (std::uint32_t(u[0]) << 8) | u[1];
}

// An SQLite varint at `at` (1 to 9 bytes); false past the end.
bool varint(std::string_view b, std::size_t& at, std::uint64_t& out) {
    out = 0;
    // Seven bits come from each byte while its top bit is set: 81 00 gives 128. `at` ends up
    // behind the number, ready for the next read.
    for (int i = 0; i < 9; ++i) {
        if (at >= b.size()) return false;
        const auto c = static_cast<unsigned char>(b[at++]);
        // The ninth byte gives all its eight bits, which makes 8 * 7 + 8 = 64.
        if (i == 8) {
            out = (out << 8) | c;
            return true;
        }
        out = (out << 7) | (c & 0x7f);
        if (!(c & 0x80)) return true;
    }
    return true;
}

// The pages as the last commit left them: the main file, with the log's committed frames over it.
class Pages {
public:
    bool Load(const std::filesystem::path& file) {
        auto main = readFile(file);
        if (!main || main->size() < 100 || main->compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return false;
        main_ = std::move(*main);
        std::uint32_t size = be16(main_, 16);
        // The field has two bytes and cannot hold 65536, so the format writes 1 for it.
        if (size == 1) size = 65536;
        // A power of two shares no bit with the number below it, so 4096 passes and 5000 does not.
        if (size < 512 || size > 65536 || (size & (size - 1)) != 0) return false;
        pageSize_ = size;
        const auto reserved = static_cast<unsigned char>(main_[20]);
        // Keeps usable_ above 480, so the subtractions in payload() cannot wrap below zero.
        if (reserved >= pageSize_ - 480) return false;
        usable_ = pageSize_ - reserved;
        // A partial page at the end is not counted. A commit in the log replaces this number with
        // its own.
        count_ = static_cast<std::uint32_t>(main_.size() / pageSize_);
        std::filesystem::path walName = file;
        walName += "-wal";
        if (auto wal = readFile(walName)) {
            // Stored before overlay() runs because wal_ keeps views into these bytes; they must
            // not change afterwards.
            walBytes_ = std::move(*wal);
            overlay(walBytes_);
        }
        return true;
    }
    std::uint32_t count() const { return count_; }
    std::uint32_t usable() const { return usable_; }
    // Page `n` (from 1), or empty when it is not there.
    std::string_view page(std::uint32_t n) const {
        if (n == 0 || n > count_) return {};
        if (auto it = wal_.find(n); it != wal_.end()) return it->second;
        const std::size_t at = std::size_t(n - 1) * pageSize_;
        // A count taken from the log can reach past the main file, so a page may be in range and
        // still absent.
        if (at + pageSize_ > main_.size()) return {};
        return std::string_view(main_).substr(at, pageSize_);
    }
    std::string_view header() const { return std::string_view(main_).substr(0, 100); }

private:
    // Frames up to the last commit whose checksums chain from the log's header (views into `w`,
    // which this object keeps).
    void overlay(std::string_view w) {
        const std::uint32_t magic = be32(w, 0);
        if (w.size() < 32 || (magic != 0x377f0682 && magic != 0x377f0683) || be32(w, 8) != pageSize_) return;
        // The low bit sets the byte order of the checksum words only; the log's other fields are
        // big-endian either way.
        const bool bigEndian = magic & 1;
        std::uint32_t s1 = 0, s2 = 0;
        auto sum = [&](std::string_view b) {
            for (std::size_t i = 0; i + 8 <= b.size(); i += 8) {
                std::uint32_t x0, x1;
                if (bigEndian) {
                    x0 = be32(b, i);
                    x1 = be32(b, i + 4);
                } else {
                    std::memcpy(&x0, b.data() + i, 4);
                    std::memcpy(&x1, b.data() + i + 4, 4);
                }
                // The order matters, since s2 adds the s1 just updated: from zero, the words 1 and
                // 2 give s1 = 1 and s2 = 3. The sums are not reset between calls, which is what
                // chains each frame to those before it.
                s1 += x0 + s2;
                s2 += x1 + s1;
            }
        };
        sum(w.substr(0, 24));
        if (s1 != be32(w, 24) || s2 != be32(w, 28)) return;
        const std::uint32_t salt1 = be32(w, 16), salt2 = be32(w, 20);
        std::map<std::uint32_t, std::string_view> pending;
        const std::size_t frame = 24 + std::size_t(pageSize_);
        // With 4096-byte pages a frame takes 4120 bytes, so frames start at 32, 4152 and so on.
        for (std::size_t at = 32; at + frame <= w.size(); at += frame) {
            const std::string_view f = w.substr(at, frame);
            // Other salts mark a frame left from before the log was restarted, so the current log
            // ends here.
            if (be32(f, 8) != salt1 || be32(f, 12) != salt2) break;
            // The sum covers the first 8 bytes of the frame header and the page, leaving out the
            // salts and the stored checksum.
            sum(f.substr(0, 8));
            sum(f.substr(24));
            if (s1 != be32(f, 16) || s2 != be32(f, 20)) break;
            const std::uint32_t pgno = be32(f, 0);
            if (pgno == 0) break;
            pending[pgno] = f.substr(24);
            // Nonzero only on a frame that ends a transaction, where it gives the database size in
            // pages. Frames wait in pending until then, so an unfinished transaction never reaches
            // wal_.
            if (const std::uint32_t commit = be32(f, 4); commit != 0) {
                for (auto& [n, data] : pending) wal_[n] = data;
                pending.clear();
                count_ = commit;
            }
        }
    }

    Bytes main_, walBytes_;
    std::map<std::uint32_t, std::string_view> wal_;
    std::uint32_t pageSize_ = 0, usable_ = 0, count_ = 0;
};

// The pages on the free list (which may hold rows deleted long ago), as far as it reads.
std::set<std::uint32_t> freePages(const Pages& pages) {
    std::set<std::uint32_t> out;
    std::uint32_t trunk = be32(pages.header(), 32);
    // A trunk that is already in the set would close a loop, so the walk stops there.
    for (int guard = 0; trunk != 0 && guard < 100000 && !out.count(trunk); ++guard) {
        const std::string_view t = pages.page(trunk);
        if (t.empty()) break;
        out.insert(trunk);
        // A trunk page holds the next trunk, then a count, then that many page numbers. The count
        // is not relied on: the loop also stops at the end of the page.
        const std::uint32_t n = be32(t, 4);
        for (std::uint32_t i = 0; i < n && 8 + 4 * std::size_t(i) + 4 <= t.size(); ++i) out.insert(be32(t, 8 + 4 * i));
        trunk = be32(t, 0);
    }
    return out;
}

// The whole payload of a cell whose local part starts at `at`, following its overflow pages.
std::optional<Bytes> payload(const Pages& pages, std::string_view page, std::size_t at, std::uint64_t total) {
    const std::uint64_t u = pages.usable();
    const std::uint64_t x = u - 35;
    std::uint64_t local = total;
    // A payload too big for the page keeps a part here and the rest in overflow pages. With u =
    // 4096, x is 4061 and m is 489; a total of 5000 gives k = 908, which stays local and leaves
    // 4092, exactly one overflow page. A total of 4500 gives k = 4500, above x, so only 489 stay.
    if (total > x) {
        const std::uint64_t m = ((u - 12) * 32 / 255) - 23;
        const std::uint64_t k = m + ((total - m) % (u - 4));
        local = k <= x ? k : m;
    }
    if (at + local > page.size() || total > (16u << 20)) return std::nullopt;
    Bytes out(page.substr(at, local));
    if (local == total) return out;
    std::uint32_t next = be32(page, at + local);
    std::set<std::uint32_t> seen;
    while (out.size() < total) {
        const std::string_view o = pages.page(next);
        // A missing page or one seen before drops the whole payload, so no cut-off value is
        // returned.
        if (o.empty() || !seen.insert(next).second) return std::nullopt;
        // The first 4 bytes of an overflow page hold the number of the next, which leaves u - 4
        // for data.
        const std::size_t take = std::min<std::uint64_t>(total - out.size(), u - 4);
        out.append(o.substr(4, take));
        next = be32(o, 0);
    }
    return out;
}

// One record of the prefs table, or nothing when the cell is not one.
std::optional<PageRow> record(std::string_view rec, std::int64_t rowid) {
    std::size_t at = 0;
    std::uint64_t headerSize = 0;
    // The header size counts its own varint, so it can never be less than `at`.
    if (!varint(rec, at, headerSize) || headerSize > rec.size() || headerSize < at) return std::nullopt;
    std::vector<std::uint64_t> types;
    // Stops at a fourth column, which is enough to know that the record does not have three.
    while (at < headerSize && types.size() < 4) {
        std::uint64_t t = 0;
        if (!varint(rec, at, t)) return std::nullopt;
        types.push_back(t);
    }
    if (types.size() != 3 || at != headerSize) return std::nullopt;
    std::size_t body = headerSize;
    using Stored = std::variant<std::monostate, std::int64_t, double, std::string>;
    std::vector<Stored> cols;
    for (std::uint64_t t : types) {
        static const int intBytes[] = {0, 1, 2, 3, 4, 6, 8};
        if (t == 0) {
            cols.emplace_back(std::monostate{});
        } else if (t <= 6) {
            const int n = intBytes[t];
            if (body + n > rec.size()) return std::nullopt;
            std::int64_t v = static_cast<signed char>(rec[body]);  // the sign comes from the first byte
            // Starting from a signed byte carries the sign through: FF FE gives -1, then -2.
            for (int i = 1; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(rec[body + i]);
            body += n;
            cols.emplace_back(v);
        } else if (t == 7) {
            if (body + 8 > rec.size()) return std::nullopt;
            std::uint64_t bits = (std::uint64_t(be32(rec, body)) << 32) | be32(rec, body + 4);
            double d;
            std::memcpy(&d, &bits, 8);
            body += 8;
            cols.emplace_back(d);
        } else if (t == 8 || t == 9) {
            // These two types stand for the constants 0 and 1 and take no bytes in the body.
            cols.emplace_back(std::int64_t(t - 8));
        } else if (t >= 12) {
            // Even types are blobs and odd ones text; the division drops the odd bit, so 18 and 19
            // both mean 3 bytes. Both are kept as strings.
            const std::uint64_t n = (t - 12) / 2;
            if (body + n > rec.size()) return std::nullopt;
            cols.emplace_back(std::string(rec.substr(body, n)));
            body += n;
        } else {
            return std::nullopt;  // 10 and 11 are reserved
        }
    }
    auto* key = std::get_if<std::string>(&cols[0]);
    auto* type = std::get_if<std::string>(&cols[1]);
    // Two text columns, the second naming a known type, are what tells a preference from another
    // table's row.
    if (!key || !type || (*type != "int" && *type != "float" && *type != "string")) return std::nullopt;
    PageRow r;
    r.rowid = rowid;
    r.key = *key;
    r.type = *type;
    // The value is not compared with the type, so a row may say "int" and still carry text or
    // null.
    r.value = std::move(cols[2]);
    return r;
}

}  // namespace

std::vector<PageRow> ReadLeafPages(const std::filesystem::path& file) {
    std::vector<PageRow> out;
    Pages pages;
    if (!pages.Load(file)) return out;
    const std::set<std::uint32_t> free = freePages(pages);
    for (std::uint32_t n = 2; n <= pages.count(); ++n) {  // page 1 holds the schema, not prefs rows
        // Free pages can still look like valid leaves, and reading them would bring deleted rows
        // back.
        if (free.count(n)) continue;
        const std::string_view page = pages.page(n).substr(0, pages.usable());
        if (page.size() < 8 || static_cast<unsigned char>(page[0]) != 0x0d) continue;  // a table leaf
        const std::uint32_t cells = be16(page, 3);
        // The page header takes 8 bytes and each cell pointer 2, so with 10 cells no cell can
        // start before byte 28.
        const std::size_t firstCell = 8 + 2 * std::size_t(cells);
        if (firstCell > page.size()) continue;
        for (std::uint32_t c = 0; c < cells; ++c) {
            std::size_t at = be16(page, 8 + 2 * c);
            if (at < firstCell || at >= page.size()) continue;
            std::uint64_t total = 0, rowid = 0;
            // A cell starts with its payload size and rowid; both reads move `at`, which then
            // points to the payload.
            if (!varint(page, at, total) || !varint(page, at, rowid)) continue;
            auto body = payload(pages, page, at, total);
            if (!body) continue;
            if (auto r = record(*body, static_cast<std::int64_t>(rowid))) out.push_back(std::move(*r));
        }
    }
    return out;
}

}  // namespace hm::prefs
