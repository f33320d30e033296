// Chinese interface texts.
#include "tables/gui_texts.h"
#include "tables/build_settings.h"

namespace tables {
namespace {

// Gives 57 text keys their Chinese wording and offers the table through guiTextRowsZH. Different
// keys can carry the same words: jugar and iniciar are both "开始", so a text cannot be traced back
// to one key. The eventReminderDays text opens with a space that separates it from a number placed
// before it, as in "3 天后结束".
constexpr TextEntry kRows[] = {
    {"jugar", "开始"},
    {"vidasilimitadas", "无限生命"},
    {"masvidas", "更多生命"},
    {"completo", "已满"},
    {"comprarvid", "购买生命"},
    {"tiempovida", "下一条生命"},
    {"ajustes", "设置"},
    {"notificaciones", "通知"},
    {"nivel", "关卡"},
    {"objetivos", "目标"},
    {"comprar", "购买"},
    {"iniciar", "开始"},
    {"notif1", "你的生命已满！快回来玩吧。"},
    {"notif2", "Pomble在等你！"},
    {"videoAd", "观看视频"},
    {"continue", "继续"},
    {"tutRoulette", "转动轮盘赢取奖品！"},
    {"tutPowerUps", "使用强化道具通过难关！"},
    {"mundos", "Pomble世界"},
    {"enviarVida", "送出生命"},
    {"askMail", "索要生命"},
    {"nameMail", "名字"},
    {"sendMail", "发送至 " CORVALIN_SUPPORT_ADDRESS},
    {"exitApp", "退出游戏？"},
    {"inbox", "收件箱"},
    {"globalLeader", "全球排行榜"},
    {"followus", "关注我们"},
    {"txtLevels", "关卡"},
    {"notifTexto", "你可以继续玩Corvalin了！"},
    {"diasEvento", "活动天数"},
    {"regresarMapa", "返回地图"},
    {"abrirReg", "打开礼物"},
    {"recalamarReg", "领取礼物"},
    {"logro", "成就"},
    {"eventWin", "你赢得了活动！"},
    {"eventReminder", ""},
    {"eventReminderDays", " 天后结束"},
    {"miravideos", "观看视频"},
    {"vervideos", "看视频赢奖励"},
    {"social", "社交"},
    {"notif24", "我们想你了！快回来玩吧。"},
    {"notif48", "高塔在等你！"},
    {"notif144", "新的挑战在等着你！"},
    {"notif288", "Pomble想你了！早点回来哦。"},
    {"notif432", "好久不见！免费礼物在等你。"},
    {"newYearNot", "Corvalin团队祝你新年快乐！"},
    {"claimDLC", "领取奖励关卡奖品"},
    {"textDLC", "通过奖励关卡赢取奖品"},
    {"claimRward", "领取奖励"},
    {"textRward", "你获得了一份奖励！"},
    {"unlimitedRward", "无限生命奖励！"},
    {"monedas", "金币"},
    {"days", "天"},
    {"colect", "收集"},
    {"hereStars", "这是你的星星"},
    {"exchngStars", "兑换星星"},
    {"noFill", "还没装满"},
};

}  // namespace

// Rows come out in the written order, which is also the key order of the Japanese and Korean
// tables. Keeping that order makes a missing row easy to spot when the languages are compared.
TextList guiTextRowsZH() { return kRows; }

}  // namespace tables
