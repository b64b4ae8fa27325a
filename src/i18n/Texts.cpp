/*
 * Composes the game's own sentences in Chinese or English and fills in their values. A call names
 * a sentence, the table gives its two forms by index, the language picks one, and the numbered
 * placeholders are replaced from the arguments. Unless the caller states the language,
 * LanguageManager is asked on each call. Lookup is by position, so the table has to follow the
 * order of the enumeration, which is checked while compiling.
 */
#include "i18n/Texts.h"

#include "i18n/LanguageManager.h"

#include <array>

namespace {

// Shared by the four EndlessNextGoal rows: their Chinese forms differ in spacing and line breaks,
// the English ones do not.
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
    {Say::GhostEven, "最佳成绩: 持平", "best run: even"},
    {Say::GhostAhead, "最佳成绩: 领先 {0}", "best run: {0} ahead"},
    {Say::GhostBehind, "最佳成绩: 落后 {0}", "best run: {0} behind"},
    {Say::ReplayKeys, "回放: 1-4 视角, F 快进, C 跳到撞车, Esc 返回", "replay: 1-4 camera view, F fast-forward, C skip to the crash, Esc back"},
    {Say::ReplayTitle, "● 回放", "● REPLAY"},
    {Say::ReplayCrash, "撞车", "crash"},
    {Say::ReplayBack, "返回", "back"},
    {Say::ReplaySkipping, "回放: 跳到撞车", "replay: skipping to the crash"},
    {Say::ReplayCrashAhead, "回放: 马上就撞车了", "replay: the crash is just ahead"},
    {Say::ReplayNoCrash, "回放: 这一局没有撞车", "replay: this run has no crash"},
    {Say::ReplayViewLine, "回放: {0}{1}", "replay: {0}{1}"},
    {Say::ReplayView, "视角 {0}", "view {0}"},
    {Say::ReplayOwnView, "原视角", "the run's own view"},
    {Say::ReplayFast, ", 快进 x{0}", ", fast-forward x{0}"},
    {Say::NoBrowser, "无法打开浏览器", "Could not open the browser"},
    {Say::NoFreeCoinsNow, "暂时没有可领取的免费金币", "No free coins on offer right now"},
    {Say::OnlyDaySunny, "目前只有白天晴天", "Daytime and sunny is all there is for now"},
    {Say::BikePagingHelp, "左右翻看车型, 用金库金币购买, 再点开始", "Page with < and >, buy with banked coins, then Play"},
    {Say::PurchasesSaved, "购买已保存", "Your purchases are saved"},
    {Say::SettingsNotSaved, "设置暂时无法保存（{0}），游戏会继续尝试。", "Your settings could not be saved ({0}); the game keeps trying."},
    {Say::ShortOfCoins, "金币不足,该物品需要{0}金币...", "Not enough coins: this costs {0} coins."},
    {Say::Purchased, "恭喜购买成功!!!", "Bought. Enjoy the ride!"},
    {Say::WatchWholeVideo, "观看完整视频可获得奖励", "Watch the whole video to get the reward"},
    {Say::RewardReceived, "成功获得奖励", "Reward received"},
    {Say::NoAdsNow, "暂时无广告", "No video is available right now"},
    {Say::VideoNotFinished, "未观看完整视频无法获得奖励", "The reward needs the whole video"},
    {Say::GameName, "车道飞驰", "Lane Splitter"},
    {Say::DailyRank, "每日挑战排名：第 {0} 名（共 {1} 人）", "Daily challenge: rank {0} of {1}"},
    {Say::LevelLocked, "完成第 {0} 关即可解锁第 {1} 关", "Win level {0} to unlock level {1}"},
    {Say::LoadingGoalTimed, "第 {0} 关: {2} 秒内收集 {1} 枚硬币", "Level {0}: collect {1} coins in {2} seconds"},
    {Say::LoadingGoalFuel, "第 {0} 关: 燃油耗尽前收集 {1} 枚硬币", "Level {0}: collect {1} coins before the fuel runs out"},
    {Say::TipSteerTilt, "倾斜手机转向, 按住氮气加速, 按住刹车减速", "Tilt the phone to steer; hold NITRO to speed up and BRAKE to slow down"},
    {Say::TipSteerButtons, "按住屏幕两侧的箭头转向, 按住氮气加速", "Hold the arrows at the screen's edges to steer; hold NITRO to speed up"},
    {Say::TipSteerKeys, "方向键转向, 上键氮气, 下键刹车, F 开火, M 发射导弹",
     "Arrow keys steer: Up for nitrous, Down to brake, F to fire, M for a missile"},
    {Say::TipCloseCalls, "贴着车辆驶过可获得擦身而过奖励: 每次 +10 金币", "Ride close past traffic for a close call: +10 coins each"},
}};

// say() indexes kTexts without looking at the row's own tag, so two swapped rows would show each
// other's sentence. A row left out of the middle moves the next one to its index and fails here
// too.
constexpr bool inOrder() {
    for (size_t k = 0; k < kTexts.size(); ++k)
        if (kTexts[k].what != Say(k)) return false;
    return true;
}
static_assert(inOrder(), "kTexts must list every Say once, in order");

}  // namespace

// The view points at static data, so it stays valid for the whole run.
std::span<const SayForms> sayTable() { return kTexts; }

bool playerReadsChinese() {
    // Without a language manager (a run started straight from the command line, a test) nothing is
    // translated and the scenes' texts stand as written, in Chinese: the composed texts keep to them.
    if (!LanguageManager::_instance.get()) return true;
    // Types 3 to 8 read English. The case without an instance has to be settled above, because
    // getLanguageType() would answer 2 for it.
    return LanguageManager::getLanguageType() == 1;
}

// Arguments are matched by number, so each language can order them its own way: LoadingGoalTimed
// with "3", "40", "60" gives "Level 3: collect 40 coins in 60 seconds", while its Chinese form
// puts {2} before {1}. `what` must name a row; Say::Count lies past the end.
std::string say(Say what, bool chinese, std::initializer_list<std::string_view> args) {
    const SayForms& forms = kTexts[size_t(what)];
    const std::string_view form = chinese ? forms.zh : forms.en;
    std::string out;
    out.reserve(form.size() + 16);
    // Only the form is scanned, not the output, so braces inside an argument stay as they are. A
    // lone brace or a two-digit "{12}" does not match and is copied as written.
    for (size_t k = 0; k < form.size(); ++k) {
        // {n} with one digit: the tables never need more than ten values in one text.
        if (form[k] == '{' && k + 2 < form.size() && form[k + 1] >= '0' && form[k + 1] <= '9' && form[k + 2] == '}') {
            const size_t n = size_t(form[k + 1] - '0');
            // A placeholder without an argument is dropped: Metres with none gives " m". Surplus
            // arguments are ignored.
            if (n < args.size()) out += *(args.begin() + n);
            // Together with the loop's ++k this passes the placeholder's three characters.
            k += 2;
        } else {
            out += form[k];
        }
    }
    return out;
}

// The language is read at the moment of the call, so a string kept from before a change stays in
// the old language until it is composed again.
std::string say(Say what, std::initializer_list<std::string_view> args) { return say(what, playerReadsChinese(), args); }
