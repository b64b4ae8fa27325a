#include "i18n/Texts.h"

#include "i18n/LanguageManager.h"

#include <array>

namespace {

constexpr const char* kNextGoal = "Goal reached!\nNext goal:\n{0} coins and {1} close calls";

// Kept in the order of Say; the check below and the text tests hold it to that.
constexpr std::array<SayForms, size_t(Say::Count)> kTexts{{
    {Say::LevelGoal, "收集 {0} 完成此关卡所需的硬币", "Collect {0} coins to complete this level"},
    {Say::EndlessGoal, "收集 {0} 硬币和 {1} 比分接近的比赛", "Collect {0} coins and {1} close calls"},
    {Say::EndlessNextGoalHighway, "目标完成\n下一个标记收集\n{0} 硬币 {1} 比分接近的比赛.", kNextGoal},
    {Say::EndlessNextGoalSnow, "目标完成\n下一个标记收集\n {0} 硬币 \n{1} 比分接近的比赛", kNextGoal},
    {Say::EndlessNextGoalDesert, "目标完成\n下一个标记收集\n{0} 硬币 \n{1} 比分接近的比赛", kNextGoal},
    {Say::EndlessNextGoalCity, "目标完成\n下一个标记收集\n {0} 硬币 \n{1} 比分接近的比赛", kNextGoal},
    {Say::CombatResults, "击落直升机 {0}    击毁车辆 {1}", "Helicopters downed {0}    Vehicles wrecked {1}"},
    {Say::Metres, "{0} 米", "{0} m"},
    {Say::GameOver, "游戏结束 :(", "Game over :("},
    {Say::RewardLowersTarget, "奖励: 点\"再玩一次\"重玩本关, 目标减少 {0} 枚硬币",
     "Reward: tap \"PLAY AGAIN\" to ride this level again with a target {0} coins lower"},
    {Say::NoReplayKept, "这一局没有保存回放。", "No replay of this run is kept."},
    {Say::ShortOfCoins, "金币不足,该物品需要{0}金币...", "Not enough coins: this costs {0} coins."},
    {Say::Purchased, "恭喜购买成功!!!", "Bought. Enjoy the ride!"},
    {Say::WatchWholeVideo, "观看完整视频可获得奖励", "Watch the whole video to get the reward"},
    {Say::RewardReceived, "成功获得奖励", "Reward received"},
    {Say::NoAdsNow, "暂时无广告", "No video is available right now"},
    {Say::VideoNotFinished, "未观看完整视频无法获得奖励", "The reward needs the whole video"},
    {Say::GameName, "车道飞驰", "Lane Splitter"},
}};

constexpr bool inOrder() {
    for (size_t k = 0; k < kTexts.size(); ++k)
        if (kTexts[k].what != Say(k)) return false;
    return true;
}
static_assert(inOrder(), "kTexts must list every Say once, in order");

}  // namespace

std::span<const SayForms> sayTable() { return kTexts; }

bool playerReadsChinese() {
    // Without a language manager (a run started straight from the command line, a test) nothing is
    // translated and the scenes' texts stand as written, in Chinese: the composed texts keep to them.
    if (!LanguageManager::_instance.get()) return true;
    return LanguageManager::getLanguageType() == 1;
}

std::string say(Say what, bool chinese, std::initializer_list<std::string_view> args) {
    const SayForms& forms = kTexts[size_t(what)];
    const std::string_view form = chinese ? forms.zh : forms.en;
    std::string out;
    out.reserve(form.size() + 16);
    for (size_t k = 0; k < form.size(); ++k) {
        // {n} with one digit: the tables never need more than ten values in one text.
        if (form[k] == '{' && k + 2 < form.size() && form[k + 1] >= '0' && form[k + 1] <= '9' && form[k + 2] == '}') {
            const size_t n = size_t(form[k + 1] - '0');
            if (n < args.size()) out += *(args.begin() + n);
            k += 2;
        } else {
            out += form[k];
        }
    }
    return out;
}

std::string say(Say what, std::initializer_list<std::string_view> args) { return say(what, playerReadsChinese(), args); }
