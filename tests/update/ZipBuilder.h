#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace UpdateTest {

// Host systems of the "version made by" field.
inline constexpr std::uint16_t kMadeOnDos = 20;
inline constexpr std::uint16_t kMadeOnUnix = (3 << 8) | 20;
// Unix file types in the upper half of the external attributes.
inline constexpr std::uint32_t kUnixLink = 0120777u << 16;
inline constexpr std::uint32_t kUnixExecutable = 0100755u << 16;

// One entry of a test archive. By default the data is deflated and the
// header fields are the true ones; the overrides make damaged or hostile
// entries.
struct ZipEntry {
    std::string name;
    std::string data;
    bool deflate { true };
    std::uint16_t madeBy { kMadeOnDos };
    std::uint32_t externalAttributes { 0 };
    std::optional<std::uint32_t> crc;          // declared CRC instead of the true one
    std::optional<std::uint32_t> declaredSize; // declared unpacked size instead of the true one
    // Already deflated data with its true CRC and size (large inflations
    // without holding them in memory).
    std::optional<std::string> deflated;
    // The central directory points at the local header and data of an earlier
    // entry instead of this entry's own (overlapping entries, bombs).
    std::optional<std::size_t> shareDataOf;
};

inline std::string RawDeflate(std::string const& data)
{
    z_stream stream {};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// `size` zero bytes, deflated piece by piece: {deflated, crc}.
inline std::pair<std::string, std::uint32_t> DeflatedZeros(std::uint64_t size)
{
    z_stream stream {};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string const piece(1 << 20, '\0');
    std::string out;
    uLong crc = crc32(0L, Z_NULL, 0);
    std::vector<char> buffer(1 << 16);
    for (std::uint64_t left = size; left > 0 || stream.avail_in > 0;) {
        auto const take = static_cast<uInt>(std::min<std::uint64_t>(left, piece.size()));
        crc = crc32(crc, reinterpret_cast<Bytef const*>(piece.data()), take);
        left -= take;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = take;
        int const flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, flush);
            out.append(buffer.data(), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        if (left == 0)
            break;
    }
    deflateEnd(&stream);
    return { out, static_cast<std::uint32_t>(crc) };
}

// Builds a ZIP file byte for byte: local headers with their data, the
// central directory, the end record.
inline std::string BuildZip(std::vector<ZipEntry> const& entries)
{
    auto put16 = [](std::string& out, std::uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](std::string& out, std::uint32_t v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    };
    struct Written {
        std::uint32_t offset, crc, compressed, size;
        std::uint16_t method;
    };
    // The fields local and central headers share: version needed, flags,
    // method, time, date, CRC, sizes, name length, extra length.
    auto putFields = [&](std::string& out, Written const& w, std::string const& name) {
        put16(out, 20);
        put16(out, 0);
        put16(out, w.method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, w.crc);
        put32(out, w.compressed);
        put32(out, w.size);
        put16(out, static_cast<std::uint32_t>(name.size()));
        put16(out, 0);
    };
    std::string zip;
    std::vector<Written> written;
    for (auto const& entry : entries) {
        if (entry.shareDataOf) {
            written.push_back(written[*entry.shareDataOf]);
            continue;
        }
        Written w {};
        w.offset = static_cast<std::uint32_t>(zip.size());
        std::string data;
        if (entry.deflated) {
            data = *entry.deflated;
            w.method = Z_DEFLATED;
        } else {
            data = entry.deflate ? RawDeflate(entry.data) : entry.data;
            w.method = entry.deflate ? Z_DEFLATED : 0;
        }
        w.crc = entry.crc.value_or(static_cast<std::uint32_t>(
            crc32(0L, reinterpret_cast<Bytef const*>(entry.data.data()), static_cast<uInt>(entry.data.size()))));
        w.compressed = static_cast<std::uint32_t>(data.size());
        w.size = entry.declaredSize.value_or(static_cast<std::uint32_t>(entry.data.size()));
        put32(zip, 0x04034b50);
        putFields(zip, w, entry.name);
        zip += entry.name;
        zip += data;
        written.push_back(w);
    }
    std::uint32_t const directoryStart = static_cast<std::uint32_t>(zip.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto const& entry = entries[i];
        auto w = written[i];
        if (entry.shareDataOf) {
            w.crc = entry.crc.value_or(w.crc);
            w.size = entry.declaredSize.value_or(w.size);
        }
        put32(zip, 0x02014b50);
        put16(zip, entry.madeBy);
        putFields(zip, w, entry.name);
        put16(zip, 0);
        put16(zip, 0);
        put16(zip, 0);
        put32(zip, entry.externalAttributes);
        put32(zip, w.offset);
        zip += entry.name;
    }
    std::uint32_t const directorySize = static_cast<std::uint32_t>(zip.size()) - directoryStart;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, static_cast<std::uint32_t>(entries.size()));
    put16(zip, static_cast<std::uint32_t>(entries.size()));
    put32(zip, directorySize);
    put32(zip, directoryStart);
    put16(zip, 0);
    return zip;
}

}
