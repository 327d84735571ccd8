#include "engine/resources/ImageFile.h"

#include <SDL_image.h>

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

}  // namespace engine
