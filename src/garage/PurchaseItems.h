// The item shop: nitrous units (up to 100) and magnet levels (up to 4) bought with the wallet's
// coins and kept in the store, where runs read them.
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

class PurchaseItems : public ls::Behaviour {
    LS_COMPONENT(PurchaseItems)
public:
    ls::Ref<ls::Camera> Cam;
    std::string hitObjName;
    int NitrousCost = 200;
    int MagnetCost = 1000;
    ls::Ref<ls::Object> mainmenu;
    ls::Ref<ls::Object> Storemenu;
    ls::Ref<ls::TextMesh> NitrousCountTxt;
    ls::Ref<ls::Object> MagnetPower1, MagnetPower2, MagnetPower3, MagnetPower4;
    ls::Ref<ls::Renderer> BuyNitrousRender, BuyMagnetRender, BackRender;
    std::vector<std::shared_ptr<ls::Texture>> BuyNitrousTexture, BuyMagnetTexture, BackTexture;  // [0] normal, [1] pressed

    /// The shop sells no nitrous unit at exactly this count, and no magnet level above this one.
    static constexpr int kNitrousFull = 100;
    static constexpr int kMagnetTop = 4;

    void start() override;
    void onEnable() override;
    void update() override;

    /// Shows the first `level` magnet indicators and hides the rest; other levels change nothing.
    void showMagnetLevel(int level);

private:
    void released(ls::vec3 position);
    void pressed(ls::vec3 position);
    bool castAt(ls::vec3 position);
    objectpick::OpenedFrame opened_;
};
