/*
 * Holds the Chinese and English wording of the game's texts and finds the row a given text belongs
 * to. The table is built once from literals and is constant from then on. findRow gives back a row
 * number, not a translation; LanguageManager then picks the cell for the device's language from
 * languageArray. Both text columns serve as search keys, which makes the spelling of each cell and
 * the order of the rows part of the behaviour.
 */
#include "i18n/LanguageConfig.h"

namespace {

// One row: the version tag, the Chinese text, the English text.
LanguageConfig::Row row(const char* chinese, const char* english) { return {"1.0", chinese, english}; }

// For lookups, a row's position matters only among rows that share a text. "帽子" stands in rows 135
// and 149, so from Chinese it gives "Work Hat", while from English "Hat" still finds row 149.
// "Pistol" stands in rows 17 and 39, so from English it gives "手枪", and "小手枪" is reached only from
// Chinese. Put a new row at the end unless it should win over an equal text. A spelling changed
// here but not in the scene stops that text from being found.
std::vector<LanguageConfig::Row> buildTable() {
    return {
        row("树叶伪装", "Leaf camouflage"),          // 0
        row("玩家", "Player"),
        row("会员", "VIP"),
        row("军人", "Soldier Man"),
        row("女战士", "Soldier Woman"),
        row("基层士兵", "Basic Soldier"),            // 5
        row("时尚女孩", "Top Girl"),
        row("简单", "Easy Room"),
        row("简单", "Easy Room 2"),
        row("中等", "Medium Room"),
        row("困难", "Hard Room"),                    // 10
        row("超级困难", "Super Hard Room"),
        row("疯狂的", "Insane"),
        row("城市", "City"),
        row("战场", "War"),
        row("100金币", "100 Gold Coins"),            // 15
        row("2倍", "2x"),
        row("手枪", "Pistol"),
        // Nicknames: 19 and 21 keep their Latin spelling, 23's Chinese renders another nickname.
        row("影子", "Shadow"),
        row("Rex", "Rex"),
        row("烈焰", "Blaze"),                        // 20
        row("Nova", "Nova"),
        row("幽灵", "Ghost"),
        row("猎鹰", "Viper"),
        row("雷霆", "Thunder"),
        row("暂停", "PAUSE"),                        // 25
        row("灵敏", "Sensibility"),
        row("击败", "KILLED"),
        row("升级", "LEVEL UP"),
        row("BG", "加载"),                           // the columns are the other way round in this row
        row("黄金左轮", "Golden Revolver"),          // 30
        row("迷你左轮", "Mini Revolver"),
        row("奶牛迷你左轮", "Cow Mini Revolver"),
        row("军用手枪", "Army Pistol"),
        row("手枪皮肤", "Pistol Skin"),
        row("粉色左轮", "Pink Revolver"),            // 35
        row("机甲手枪", "Mech Pistol"),
        row("警用手枪", "Police Pistol"),
        row("左轮手枪", "Revolver"),
        row("小手枪", "Pistol"),
        row("彩色左轮", "Color Revolver"),           // 40
        row("军用迷你左轮", "Army Mini Revolver"),
        row("男战士", "War Man"),
        row("基层士兵", "Basic Soldier"),
        row("女战士", "Soldier Woman"),
        row("商人", "Busines Man"),                  // 45
        row("运动男", "Athletic Man"),
        row("树叶伪装", "Leaf camouflage"),
        row("摩托女孩", "Moto Girl"),
        row("潮流女孩", "Top Girl"),
        row("运动女", "Athletic Woman"),             // 50
        row("休闲布", "Casual Cloth"),
        row("军人", "Soldier Man"),
        row("女战士", "War Woman"),
        row("摇滚", "Rock'in Roll"),
        row("休闲布", "Casual Cloth"),               // 55
        row("摩托男孩", "Moto Boy"),
        row("步枪", "Rifle"),
        row("史诗狙击枪", "Epic Sniper"),
        row("史诗冰霜狙击枪", "Epic Ice Sniper"),
        row("彩虹闪电狙击枪", "Rainbolt Sniper"),    // 60
        row("黄金重型步枪", "Golden Heavy Rifle"),
        row("奶牛步枪", "Cow Rifle"),
        row("警用自动步枪", "Police Automatic Rifle"),
        row("重型步枪", "Heavy Rifle"),
        row("稀有彩虹狙击枪", "Rare Rainbow Niper"), // 65
        row("机甲稀有狙击枪", "Mech Rare Sniper"),
        row("彩虹猎枪", "Rainbolt Shotgun"),
        row("狙击枪", "Sniper"),
        row("短步枪", "Short Rifle"),
        row("机甲自动步枪", "Mech Automatic Rifle"), // 70
        row("机甲猎枪", "Mech Shotgun"),
        row("机甲超级狙击枪", "Mech Super Sniper"),
        row("稀有狙击枪", "Rare Sniper"),
        row("军用步枪", "Army Rifle"),
        row("自动步枪", "Automatic Rifle"),          // 75
        row("彩虹超级狙击枪", "Rainbow Super Sniper"),
        row("黄金猎枪", "Golden Shotgun"),
        row("彩色重型步枪", "Color Heavy Rifle"),
        row("一击狙击枪", "One Hit Sniper"),
        row("彩虹闪电步枪", "RainBolt Rifle"),       // 80
        row("超级狙击枪", "Super Sniper"),
        row("超级警用狙击枪", "Super Police Sniper"),
        row("圣约翰狙击枪", "Saint John Sniper"),
        row("强力步枪", "Strong Rifle"),
        row("圣约翰步枪", "Saint John Rifle"),       // 85
        row("彩虹闪电", "RainBolt"),
        row("猎枪", "Shotgun"),
        row("彩虹猎枪", "Rainbow Shottgun"),
        row("机甲强力步枪", "Mech Strong Rifle"),
        row("球棒", "Bat"),                          // 90
        row("平底锅", "Pan"),
        row("剑", "Sword"),
        row("斧头", "Axe"),
        row("矿镐", "Mine Pick"),
        row("莫西干头", "Moicano"),                  // 95
        row("造型", "Style"),
        row("黑色力量", "Black Power"),
        row("中性", "Unisex"),
        row("橙色头发", "Orange Hair"),
        row("粉色挑染", "Pink Mesh"),                // 100
        row("刘海", "Fringe"),
        row("蓝色头发", "Blue Hair"),
        row("忍者", "Ninja"),
        row("经典女发", "Womam Classic"),
        row("长发女", "Woman Long"),                 // 105
        row("经典男发", "Man Classic"),
        row("飞机头", "Topete"),
        row("无", "None"),
        row("焊工头盔", "Welder helmet"),
        row("黑色头套", "Black Balaclava"),          // 110
        row("防毒面具", "Gas Mask"),
        row("头套", "Balaclava"),
        row("山羊胡", "Goatee"),
        row("黑色长须", "Long Black"),
        row("络腮胡", "Complete"),                   // 115
        row("小山羊胡", "Little Goatee"),
        row("无", "None"),
        row("骷髅头套", "Skull Balaclava"),
        row("马拉帽", "Mala Hat"),
        row("露营帽", "Camp Hat"),                   // 120
        row("球迷帽", "Supporter Hat"),
        row("警帽", "Police Hat"),
        row("飞行员头盔", "Pilot Helmet"),
        row("军用头盔", "Arm Helmet"),
        row("鱿鱼", "Squid"),                        // 125
        row("精灵帽", "Elf Hat"),
        row("布帽", "Cloth"),
        row("牛仔帽", "Cowboy Hat"),
        row("草绿帽", "Green Hat"),
        row("生日帽", "Birthday"),                   // 130
        row("冰淇淋……", "Ice Cream..."),
        row("平底锅", "Pan"),
        row("角斗士头盔", "Gladiator's Helmet"),
        row("沙滩帽", "Beach Hat"),
        row("帽子", "Work Hat"),                     // 135
        row("锥形帽", "Cone"),
        row("带电话的头盔", "Helmet with Phone"),
        row("粉色兔子", "Pink Bunny"),
        row("无", "None"),
        row("忍者头盔", "Ninja Helmet"),             // 140
        row("独角兽", "Unicorn"),
        row("幸运帽", "Lucky Hat"),
        row("冰淇淋", "Ice Cream"),
        row("橄榄球头盔", "Rugby Helmet"),
        row("海盗", "Pirate"),                       // 145
        row("国王王冠", "King's Crown"),
        row("飞行员电话", "Pilot Phone"),
        row("黄金头盔", "Golden Helmet"),
        row("帽子", "Hat"),
        row("魔术师", "Magician"),                   // 150
        row("鲨鱼宝宝", "BABY SHARK"),
        row("无", "None"),
        row("海盗", "Pirate"),
        row("太阳镜", "Sun Glasses"),                // 154
    };
}

}  // namespace

// Filled during static initialisation, so a static initialiser in another source file can't rely
// on finding it built. The size comes from the rows listed above, 155 of them, numbered 0 to 154;
// kRows repeats that count by hand and has to change along with the list.
const std::vector<LanguageConfig::Row> LanguageConfig::languageArray = buildTable();
// Stays empty, so indexing it with a row number from findRow would read out of bounds.
const std::vector<std::string> LanguageConfig::arlarr;

// Compares whole cells, so case and spaces count: "PAUSE" gives 25 in column 2, "Pause" gives -1.
// A text with no row costs a full pass over the table.
int LanguageConfig::findRow(const std::string& text, int column) {
    // Column 0 is refused because every row holds the same "1.0" there, so a match would say
    // nothing. The check also keeps a negative column, or one of 3 and above, from indexing
    // outside the three cells.
    if (column < 1 || column >= kColumns) return -1;
    for (int r = 0; r < int(languageArray.size()); ++r)
        if (languageArray[size_t(r)][size_t(column)] == text) return r;
    // Callers must test for -1 before indexing languageArray; getLanguageText hands back the text
    // it was given in that case.
    return -1;
}
