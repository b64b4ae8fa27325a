// The results screen on the game-end menu: banks the run's coins under "TotalCoins", counts the
// coins and then the distance up with a ticking coin sound, celebrates a new best record and then
// reveals the menu's buttons.
#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <vector>

namespace ls {
class Text;
class AudioSource;
}  // namespace ls

class EndScoreDisplayer : public ls::Behaviour {
    LS_COMPONENT(EndScoreDisplayer)
public:
    ls::Ref<ls::Text> coinsText;
    ls::Ref<ls::Text> distancetext;
    ls::Ref<ls::Text> bestDistanceText;
    float coins = 0;  // start value of the coin count-up
    ls::Ref<ls::Object> playAgainButton;
    ls::Ref<ls::Object> mainMenuButton;
    ls::Ref<ls::Object> FbButton;
    ls::Ref<ls::Object> NewSticker;
    std::vector<ls::Ref<ls::Object>> playagain;
    std::vector<ls::Ref<ls::Object>> mainmenu;
    std::vector<ls::Ref<ls::Object>> nextResume;
    ls::Ref<ls::AudioSource> Coinsound;
    bool isMusic = false;  // the ticking sound is running
    ls::Ref<ls::Text> combatText;  // helicopters and vehicles the rider brought down in the run

    /// Raised when the buttons are revealed: the place to attach a full-screen advertisement.
    static ls::Event<ls::Object*, const ls::EventArgs&> showFullScreenAd;

    void onEnable() override;

    void changeCoinText(float newValue);
    void startDistanceCount();
    void changeDistanceText(float newValue);
    void BestDistance();
    void showButtons();

private:
    ls::Routine coinTicks();
};
