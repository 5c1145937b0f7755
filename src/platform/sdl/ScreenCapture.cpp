/*
 * Copies a surface into bitmap data and encodes bitmap data as PNG. The two functions share no
 * state, so the result of one can be handed to the other or used alone. Saving goes in two stages:
 * the picture library encodes into a buffer in memory through a custom SDL stream, and only a
 * complete encoding is then written to disk in one call. An encoding that fails therefore never
 * touches the destination file.
 */
#include "platform/sdl/ScreenCapture.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/SdlImageLibrary.h"

namespace platform {

std::shared_ptr<BitmapData> captureSurface(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return nullptr;
    // A converted copy in one known layout, so the loop can read whole 32-bit values whatever the
    // source format was. The copy is owned here and freed below.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        debugTrace("capture", std::string("cannot read the screen: ") + SDL_GetError());
        return nullptr;
    }
    auto data = std::make_shared<BitmapData>(argb->w, argb->h, false, 0xFF000000);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        // Rows are stepped by the pitch in bytes, which may exceed width * 4 because of padding,
        // while the destination is packed at exactly `w` values per row.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * argb->pitch);
        // The screen has no transparency: whatever alpha the surface kept, the picture is what the player saw.
        for (int x = 0; x < argb->w; ++x)
            data->pixels()[static_cast<std::size_t>(y) * argb->w + x] = row[x] | 0xFF000000u;
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    data->touch();
    return data;
}

namespace {

// A growing buffer for SDL2_image to write a PNG into, so that the file itself is written by code that checks every
// byte: SDL's own file writer drops the error of its last flush.
struct PngBuffer {
    std::vector<std::uint8_t> bytes;
    // The position of the next write. It may lie before the end, after a seek back, or beyond it.
    std::size_t at = 0;

    static PngBuffer& of(SDL_RWops* rw) { return *static_cast<PngBuffer*>(rw->hidden.unknown.data1); }
};

// The stream keeps a bare pointer to `buffer`, which must outlive it. Returns null when SDL cannot
// allocate the stream.
SDL_RWops* bufferWriter(PngBuffer& buffer) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &buffer;
    rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(PngBuffer::of(c).bytes.size()); };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        PngBuffer& b = PngBuffer::of(c);
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? static_cast<Sint64>(b.at)
                                                    : static_cast<Sint64>(b.bytes.size());
        // Only positions before the start are refused. Seeking past the end succeeds, and the next
        // write fills the gap with zeros through its resize.
        if (base + offset < 0) return SDL_SetError("seek before the start");
        b.at = static_cast<std::size_t>(base + offset);
        return static_cast<Sint64>(b.at);
    };
    rw->read = [](SDL_RWops*, void*, std::size_t, std::size_t) -> std::size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* data, std::size_t size, std::size_t count) -> std::size_t {
        PngBuffer& b = PngBuffer::of(c);
        const std::size_t n = size * count;
        // Grows only when the write runs past the end, so rewriting earlier bytes keeps what
        // follows. With 100 bytes held and `at` 90, writing 20 grows the buffer to 110; at 10 it
        // stays at 100.
        if (b.bytes.size() < b.at + n) b.bytes.resize(b.at + n);
        std::memcpy(b.bytes.data() + b.at, data, n);
        b.at += n;
        return count;
    };
    // Frees the stream alone; the bytes stay with the caller, who reads them after the close.
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

}  // namespace

bool savePng(const BitmapData& pixels, const std::filesystem::path& file, std::string* why) {
    auto failed = [&](std::string reason) {
        debugTrace("capture", reason);
        if (why) *why = std::move(reason);
        return false;
    };
    const SdlImageLibrary& image = sdlImage();
    if (!image.ready) return failed("cannot encode the picture: the picture library is missing");
    // Wraps the pixels without copying them, so `pixels` must stay alive until the surface is
    // freed. The const is cast away only to suit SDL's signature, as encoding just reads.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels.pixels().data()), pixels.width(),
                                           pixels.height(), 32, pixels.width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return failed(std::string("cannot wrap the pixels: ") + SDL_GetError());
    PngBuffer png;
    SDL_RWops* rw = bufferWriter(png);
    // With `freedst` set the library closes the stream, so it is not closed again here.
    const bool encoded = rw && image.savePng(s, rw, /*freedst=*/1) == 0;
    SDL_FreeSurface(s);
    if (!encoded) return failed("cannot encode the picture: " + std::string(SDL_GetError()));
    if (IoStatus written = writeFileInPlace(file, png.bytes); !written) return failed(written.error);
    return true;
}

}  // namespace platform
