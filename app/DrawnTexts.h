// The texts a frame puts in front of the player: every interface text that draws, every text in
// the world that a camera sees, the overlay line and the toasts the host was asked to show. For
// scenario checks that read the screen as a player would ("nothing here is in Chinese").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

class World;
class ScriptedHost;

struct DrawnText {
    std::string text;
    std::string where;  // the object's path, "overlay" or "toast"
};

/// Texts that draw now, in the interface's draw order, then the world's, the overlay and the
/// toasts asked for since call number `toastsFrom` of a scripted host (its calls' count goes to
/// `toastsSeen`, so the next look starts after them).
std::vector<DrawnText> drawnTexts(World& world, size_t toastsFrom = 0, size_t* toastsSeen = nullptr);

/// The scripted host answering for the world (also behind a recording session), or null.
ScriptedHost* scriptedHostOf(World& world);

/// Whether a text holds a Chinese character (the ideographs, their punctuation and full-width forms).
bool hasChinese(std::string_view utf8);
/// Whether a text is in Latin letters with no Chinese character: a word of two letters or more
/// ("fps", "MODEL"), not a number, a unit letter or a sign ("x4", "30", "−").
bool latinOnly(std::string_view utf8);

}  // namespace ls
