// The window's captions by control, from the generated table.
#include "cli/window_captions.h"

#include <algorithm>
#include <iterator>

namespace orvanta::cli {
namespace {

// The entries must be sorted by control name in byte order, because windowPlace finds them by
// binary search and could miss one out of place.
constexpr WindowPlace kPlaces[] = {
#include "cli/window_captions.inc"
};

std::string quotedWithEnglish(std::string_view text, std::string_view english) {
    std::string out = "\xE2\x80\x9C" + std::string(text) + "\xE2\x80\x9D";  // “…”
    if (!english.empty() && english != text)
        out += " (" + std::string(english) + ")";
    return out;
}

}  // namespace

const WindowPlace* windowPlace(std::string_view control) {
    // lower_bound gives the first entry not less than `control`, which for an unknown name is a
    // neighbour or the end. Hence the end test before the dereference, and then the equality test.
    const auto found = std::lower_bound(
        std::begin(kPlaces), std::end(kPlaces), control,
        [](const WindowPlace& place, std::string_view name) { return place.control < name; });
    return found != std::end(kPlaces) && found->control == control ? &*found : nullptr;
}

std::string placeText(std::string_view control, bool page) {
    const WindowPlace* place = windowPlace(control);
    if (place == nullptr)
        return {};
    const std::string onPage =
        place->page.empty() ? "" : "the page " + quotedWithEnglish(place->page, place->pageEnglish);
    // Here `page` is not consulted: without a caption the page title is the only lead. With
    // neither, the result is empty, as for an unknown control.
    if (place->caption.empty())  // a group without a title: its page says where
        return onPage.empty() ? std::string() : onPage + " [" + std::string(control) + "]";
    std::string out =
        quotedWithEnglish(place->caption, place->english) + " [" + std::string(control) + "]";
    if (page && !onPage.empty())
        out += " on " + onPage;
    return out;
}

}  // namespace orvanta::cli
