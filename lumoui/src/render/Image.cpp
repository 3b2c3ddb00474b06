/*
 * Loads images from files or memory into Cairo ARGB32 surfaces held by MImage, and converts
 * between the straight ARGB colours the API uses and the premultiplied pixels the surface stores.
 * A file goes through ReadImageFile, then LoadFromMemory, which may first unwrap an ICO with
 * IcoToPng and then decodes with stb; FromARGB premultiplies the decoded pixels into a surface
 * made by Create. Code that touches surface memory directly flushes before reading and marks the
 * surface dirty after writing, so memory and Cairo's drawing agree.
 */
#include "render/ImageData.h"

#include <lumoui/Types.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
// Bounds the pixels a damaged or hostile header can ask for.
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#    pragma GCC diagnostic push
#    pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#    pragma GCC diagnostic ignored "-Wunused-function"
#    pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#    pragma GCC diagnostic pop
#endif

namespace LumoUI {

namespace {

// Scales each colour channel by alpha/255, rounding to nearest. Example: 0x80FF0000 (a=128) gives
// (255*128+127)/255 = 128, so 0x80800000.
uint32_t Premultiply(ARGB c)
{
    uint32_t a = c >> 24;
    if (a == 255)
        return c;
    auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
    return (a << 24) | (mul((c >> 16) & 0xFF) << 16) | (mul((c >> 8) & 0xFF) << 8) | mul(c & 0xFF);
}

// Inverse of Premultiply, rounded and capped at 255. Example: 0x80800000 gives (128*255+64)/128 =
// 255, so 0x80FF0000 again. Fully transparent pixels come back as 0, so their colour is lost.
ARGB Unpremultiply(uint32_t p)
{
    uint32_t a = p >> 24;
    if (a == 255 || a == 0)
        return a == 0 ? 0 : p;
    auto div = [a](uint32_t v) { return std::min(255u, (v * 255 + a / 2) / a); };
    return (a << 24) | (div((p >> 16) & 0xFF) << 16) | (div((p >> 8) & 0xFF) << 8) | div(p & 0xFF);
}

// Skin images are at most a few megabytes; a larger file is not one of them.
constexpr size_t kMaxImageFileBytes = 64u * 1024 * 1024;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(FileDescriptor const&) = delete;
    FileDescriptor& operator=(FileDescriptor const&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Reads a whole image file without ever blocking: a folder, FIFO or device in
// an image's place is refused (O_NONBLOCK lets a FIFO without a writer open at
// once), and so is a file beyond the size limit. Returns null when read or
// missing (then `bytes` stays empty: many skin images are optional), else the
// reason for the log.
char const* ReadImageFile(std::string const& path, std::vector<uint8_t>& bytes)
{
    // O_CLOEXEC keeps the descriptor out of child processes, and O_NOCTTY stops a terminal device
    // from becoming the controlling terminal; the FileDescriptor wrapper closes it on every return
    // path.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? nullptr : "cannot be opened";
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        return "cannot be read";
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    if (static_cast<unsigned long long>(info.st_size) > kMaxImageFileBytes)
        return "too large";
    // The stat size is only a capacity hint; the loop below reads to end of file anyway and
    // enforces the limit again, in case the file grows while being read.
    bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return "cannot be read";
        if (got == 0)
            return nullptr;
        if (bytes.size() + static_cast<size_t>(got) > kMaxImageFileBytes)
            return "too large";
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

// ICO files carry PNG or BMP images; stb reads neither container, so take
// the largest PNG entry when there is one.
std::vector<uint8_t> IcoToPng(std::span<uint8_t const> bytes)
{
    // An ICO starts with reserved word 0 and type 1, both little-endian; anything else returns
    // empty, and the caller then decodes the original bytes.
    if (bytes.size() < 6 || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 1 || bytes[3] != 0)
        return {};
    size_t count = bytes[4] | (bytes[5] << 8);
    size_t bestSize = 0;
    std::vector<uint8_t> best;
    // Directory entries are 16 bytes each after the 6-byte header; the loop stops at the stated
    // count or at the first entry that would run past the data.
    for (size_t i = 0; i < count && 6 + 16 * (i + 1) <= bytes.size(); ++i) {
        auto const* e = bytes.data() + 6 + 16 * i;
        size_t size = e[8] | (e[9] << 8) | (e[10] << 16) | (size_t(e[11]) << 24);
        size_t offset = e[12] | (e[13] << 8) | (e[14] << 16) | (size_t(e[15]) << 24);
        // Only entries lying wholly inside the file, at least 8 bytes long and beginning with the
        // PNG signature's first byte 0x89 are candidates.
        if (offset + size > bytes.size() || size < 8 || bytes[offset] != 0x89)
            continue;
        // Picks by byte size, not by pixel size; on a tie the earlier entry is kept.
        if (size > bestSize) {
            bestSize = size;
            best.assign(bytes.begin() + offset, bytes.begin() + offset + size);
        }
    }
    return best;
}

}

MImage MImage::Create(int width, int height)
{
    // Non-positive sizes give a null image. On failure Cairo still returns an error surface
    // object, so it is destroyed here.
    if (width <= 0 || height <= 0)
        return {};
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return {};
    }
    MImage image;
    image.m_data = std::make_shared<Data>(s);
    return image;
}

MImage MImage::FromARGB(int width, int height, std::span<uint32_t const> pixels)
{
    // std::max keeps a negative height from turning into a huge required count, and a negative
    // width makes the requirement huge so the call fails. The input is tightly packed rows of
    // width pixels, while the surface rows are stride bytes apart.
    if (pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(std::max(height, 0)))
        return {};
    MImage image = Create(width, height);
    if (image.IsNull())
        return image;
    cairo_surface_t* s = image.m_data->surface;
    cairo_surface_flush(s);
    auto* base = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(base + y * stride);
        for (int x = 0; x < width; ++x)
            row[x] = Premultiply(pixels[static_cast<size_t>(y) * width + x]);
    }
    cairo_surface_mark_dirty(s);
    return image;
}

MImage MImage::LoadFromMemory(std::span<uint8_t const> bytes)
{
    if (bytes.empty())
        return {};
    std::vector<uint8_t> ico = IcoToPng(bytes);
    // The span now points into ico, which lives until the end of this function.
    if (!ico.empty())
        bytes = ico;
    int w = 0, h = 0, channels = 0;
    // Requesting 4 channels makes stb always return RGBA bytes; channels receives the file's own
    // count and is not used.
    stbi_uc* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!rgba)
        return {};
    std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < argb.size(); ++i) {
        stbi_uc const* p = rgba + i * 4;
        // stb's RGBA bytes are passed in the order alpha, red, green, blue.
        argb[i] = MakeARGB(p[3], p[0], p[1], p[2]);
    }
    stbi_image_free(rgba);
    return FromARGB(w, h, argb);
}

MImage MImage::LoadFromFile(CString const& path)
{
    std::string native = ToUtf8(path);
    std::vector<uint8_t> bytes;
    // Only real problems are logged; a missing file returns with empty bytes, and LoadFromMemory
    // then returns a null image without a message.
    if (char const* problem = ReadImageFile(native, bytes)) {
        std::fprintf(stderr, "lumoui: image %s not loaded: %s\n", native.c_str(), problem);
        return {};
    }
    return LoadFromMemory(bytes);
}

int MImage::Width() const { return m_data ? cairo_image_surface_get_width(m_data->surface) : 0; }
int MImage::Height() const { return m_data ? cairo_image_surface_get_height(m_data->surface) : 0; }

ARGB MImage::GetPixel(int x, int y) const
{
    // Out-of-range coordinates and null images read as 0.
    if (!m_data || x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    cairo_surface_flush(m_data->surface);
    auto* base = cairo_image_surface_get_data(m_data->surface);
    int stride = cairo_image_surface_get_stride(m_data->surface);
    // Because pixels are stored premultiplied, low alpha loses colour: SetPixel(0x01FF8040) stores
    // 0x01010100, which reads back as 0x01FFFF00.
    return Unpremultiply(reinterpret_cast<uint32_t const*>(base + y * stride)[x]);
}

void MImage::SetPixel(int x, int y, ARGB color)
{
    if (!m_data || x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    cairo_surface_flush(m_data->surface);
    auto* base = cairo_image_surface_get_data(m_data->surface);
    int stride = cairo_image_surface_get_stride(m_data->surface);
    reinterpret_cast<uint32_t*>(base + y * stride)[x] = Premultiply(color);
    cairo_surface_mark_dirty(m_data->surface);
}

MImage MImage::Clone() const
{
    if (!m_data)
        return {};
    MImage copy = Create(Width(), Height());
    if (copy.IsNull())
        return copy;
    cairo_t* cr = cairo_create(copy.m_data->surface);
    // SOURCE replaces the destination with the source pixels as they are, alpha included, instead
    // of compositing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_data->surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
}

bool MImage::SavePng(CString const& path) const
{
    if (!m_data)
        return false;
    // False for a null image or any Cairo write error; the path is handed to Cairo as UTF-8.
    return cairo_surface_write_to_png(m_data->surface, ToUtf8(path).c_str()) == CAIRO_STATUS_SUCCESS;
}

}
