/*
 * Decodes image files through SDL_image, either just to test them or to fill a RenderTexture. The
 * reading path converts to RGB24, then copies the rows in reverse order. Each SDL surface is freed
 * by hand on the way out.
 */
#include "engine/resources/ImageFile.h"

#include <SDL_image.h>

#include <cstring>

#include "engine/render/RenderTexture.h"

namespace engine {

bool CheckImageFile(const std::filesystem::path& file, std::string& error) {
    SDL_Surface* surface = IMG_Load(file.string().c_str());
    if (!surface) {
        error = std::string("not a readable image (") + IMG_GetError() + ")";
        return false;
    }
    SDL_FreeSurface(surface);
    return true;
}

bool ReadImageFile(const std::filesystem::path& file, RenderTexture& out, std::string& error) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        error = file.string() + ": not a readable image (" + IMG_GetError() + ")";
        return false;
    }
    // Gives three bytes per pixel whatever the source format, which the row copy below depends on.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) {
        error = file.string() + ": " + SDL_GetError();
        return false;
    }
    RenderTexture picture(rgb->w, rgb->h);
    const std::size_t rowBytes = static_cast<std::size_t>(picture.Width()) * 3;
    // SDL stores the top row first, so with height 2 row 0 lands in row 1. Rows are copied singly
    // because pitch may include padding beyond rowBytes.
    for (int y = 0; y < picture.Height(); ++y)
        std::memcpy(picture.Pixels().data() + static_cast<std::size_t>(picture.Height() - 1 - y) * rowBytes,
                    static_cast<const uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch, rowBytes);
    SDL_FreeSurface(rgb);
    out = std::move(picture);
    return true;
}

}  // namespace engine
