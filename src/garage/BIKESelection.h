// The bike selection of the object menu: six bikes paged with wrap-around, each with its model,
// top speed and price texts, a buy button for a bike not yet bought and a play button for one
// owned. Its static BIKEIndex is the chosen bike, read in the run.
#pragma once

#include "garage/ObjectPick.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace ls {
class Camera;
class Renderer;
class TextMesh;
class Texture;
}  // namespace ls

class BIKESelection : public ls::Behaviour {
    LS_COMPONENT(BIKESelection)
public:
    /// The chosen bike, 0 to 5; lives for the process and is never stored.
    static int BIKEIndex;

    ls::Ref<ls::Camera> uiCamera;
    std::vector<ls::Ref<ls::Renderer>> buttonRenders;  // "next", "previous", "play", "buyBIKE", "wwq"
    std::vector<std::shared_ptr<ls::Texture>> buttonTexture;  // [0] normal, [1] pressed
    ls::RaycastHit hit;
    ls::Ref<ls::Object> buyButton;
    ls::Ref<ls::Object> playButton;
    ls::Ref<ls::Object> buyPopUp;
    ls::Ref<ls::Object> InAPPMenu;
    ls::Ref<ls::Object> loadingLevelObj;
    ls::Ref<ls::Object> menuObj;
    std::vector<ls::Ref<ls::Object>> BIKEMeshObjs;  // in table order
    ls::Ref<ls::TextMesh> BIKESpeedDisplayText;
    ls::Ref<ls::TextMesh> BIKEPriceDisplayText;
    ls::Ref<ls::TextMesh> headingText;

    /// One row of the bike table.
    struct Bike {
        const char* model;
        const char* topSpeed;
        const char* price;  // as shown; the last row shows more than it costs
        int cost;           // 0: always owned
    };
    static constexpr int kBikeCount = 6;
    static const Bike& bike(int index);
    /// "isBIKE" + n + "Purchased".
    static std::string purchaseKey(int index);

    void start() override;
    void onEnable() override;
    void update() override;

    void showNextBIKE();
    void showPreviousBIKE();
    void showBIKEINFO();
    void purchaseBIKEs();
    void MouseDown(ls::vec3 position);
    void MouseUp(ls::vec3 position);

private:
    void showModel();
    void showOwnedButtons(bool owned);
    objectpick::OpenedFrame opened_;
};
