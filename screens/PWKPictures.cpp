/*
 * Serves the program's pictures from PNG bytes embedded by stem, keeping each decoded picture in a
 * name-keyed map for the rest of the run. Every accessor goes through kept, which looks in the map
 * first, then asks the test opener if one is set or else openResource, and stores only non-null
 * results. setResourceOpenerForTesting swaps the opener and empties the map, so the next call
 * loads anew.
 */
#include "screens/PWKPictures.h"

#include <cstdint>
#include <map>
#include <span>
#include <string_view>

#include "platform/Exceptions.h"

namespace PWKPictureData {
// The embedded bytes of a stem; openResource treats an empty span as no such resource.
std::span<const uint8_t> bytesOf(std::string_view stem);
}

namespace {

PWKPictures::ResourceOpener& opener() {
    // Empty until a test sets one, and an empty opener makes kept fall back to openResource.
    static PWKPictures::ResourceOpener current;
    return current;
}

std::map<std::string, std::shared_ptr<platform::Picture>, std::less<>>& keptPictures() {
    // Shared by all accessors; entries leave it only when setResourceOpenerForTesting clears it.
    static std::map<std::string, std::shared_ptr<platform::Picture>, std::less<>> kept;
    return kept;
}

// The kept picture of that resource, loaded when none is kept yet; a failed load keeps nothing.
std::shared_ptr<platform::Picture> kept(const std::string& name) {
    auto& pictures = keptPictures();
    if (auto found = pictures.find(name); found != pictures.end()) return found->second;
    auto picture = opener() ? opener()(name) : PWKPictures::openResource(name);
    if (picture) pictures.emplace(name, picture);
    return picture;
}

}  // namespace

namespace PWKPictures {

std::shared_ptr<platform::Picture> openResource(const std::string& name) {
    std::string_view stem = name;
    // Example: "prevNavPic.png" becomes the stem "prevNavPic", while "ToolbarDepositPicture" is
    // looked up unchanged.
    if (stem.ends_with(".png")) stem.remove_suffix(4);
    std::span<const uint8_t> bytes = PWKPictureData::bytesOf(stem);
    if (bytes.empty()) return nullptr;
    try {
        // A decode failure raised as RuntimeException answers null, the same as an unknown name.
        return platform::Picture::fromPNG(bytes);
    } catch (const platform::RuntimeException&) {
        return nullptr;
    }
}

void setResourceOpenerForTesting(ResourceOpener replacement) {
    opener() = std::move(replacement);
    // Cleared so pictures made by the previous opener are not served after the swap.
    keptPictures().clear();
}

}  // namespace PWKPictures

std::shared_ptr<platform::Picture> prevNavPic() { return kept("prevNavPic.png"); }
std::shared_ptr<platform::Picture> currentNavPic() { return kept("currentNavPic.png"); }
std::shared_ptr<platform::Picture> nextNavPic() { return kept("nextNavPic.png"); }
// Names without ".png" reach the same stem lookup as those with it.
std::shared_ptr<platform::Picture> ToolbarDepositPicture() { return kept("ToolbarDepositPicture"); }
std::shared_ptr<platform::Picture> ToolbarWithdrawalPicture() { return kept("ToolbarWithdrawalPicture"); }
std::shared_ptr<platform::Picture> ToolbarTransferPicture() { return kept("ToolbarTransferPicture"); }
std::shared_ptr<platform::Picture> AppIconPicture() { return kept("AppIconPicture"); }
